// Once the new document of `path` has loaded in the frame, takes the reader back to the place
// noted in this web process before the frame was replaced, or else to `kept`, the place the host
// kept from an earlier one (empty when it has none): the same block at the top, as far into it.
// Without the block, to the same scroll position, or as near as the page's length allows. With
// `towards` "end" or "start", or End or Home pressed while the document loads (go_to_edge.js), to
// that end of the page. A big page is shown a part at a time; the place needs all of it.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return false;
// Sent after this one, a newer document's restore takes the keys over.
const coming = { frame, towards };
globalThis.placeComing = coming;
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
if (!loaded(frame.contentDocument)) {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
if (globalThis.placeComing === coming) globalThis.placeComing = null;
if (!frame.isConnected) return false;
const page = frame.contentDocument;
const view = frame.contentWindow;
const noted = globalThis.keptPlace?.path === path ? globalThis.keptPlace : kept ? JSON.parse(kept) : null;
const place = noted?.path === path ? noted : null;
// All of it: a page held back below the block may be too short to bring the block to the top.
showWholePage(page);
if (coming.towards) {
  view.scrollTo(place?.x ?? 0, coming.towards === "end" ? page.documentElement.scrollHeight : 0);
} else if (!place) {
  return false;
} else {
  const block = findBlock(place, page);
  if (!block) {
    view.scrollTo(place.x, place.y);
  } else {
    scrollToBlock(view, block, place);
    // Held as found until the reader moves the view (follow_place.js): the page's tables are
    // fitted to the frame after it has loaded, and what that moves comes back to the block.
    globalThis.readingPlace = { ...place, page, block };
    globalThis.placeHeld = true;
    return true;
  }
}
notePlace(path, frame);
return true;
