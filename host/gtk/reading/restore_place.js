// Once the new document of `path` has loaded in the frame, takes the reader back to the place
// noted in this web process before the frame was replaced, or else to `kept`, the place the host
// kept from an earlier one (empty when it has none): the same block at the top, as far into it.
// Without the block, to the same scroll position, or as near as the page's length allows. With
// `towards` "end" or "start" (End or Home pressed, the view maybe not there yet), to that end of
// the page. A new page the reader has scrolled already (a key pressed while it loaded) stays
// where the reader took it. A big page is shown a part at a time; the place needs all of it.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return false;
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
if (!loaded(frame.contentDocument)) {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
if (!frame.isConnected) return false;
const page = frame.contentDocument;
const view = frame.contentWindow;
// Or End or Home pressed since this document was sent, which met no document to scroll.
const edge = towards || globalThis.readingTowards;
globalThis.readingTowards = null;
const noted = globalThis.keptPlace?.path === path ? globalThis.keptPlace : kept ? JSON.parse(kept) : null;
const place = noted?.path === path ? noted : null;
if (edge) {
  // Also over a scroll the key began while the page was still coming in, and so fell short.
  showWholePage(page);
  view.scrollTo(place?.x ?? 0, edge === "end" ? page.documentElement.scrollHeight : 0);
} else if (!place || view.scrollX !== 0 || view.scrollY !== 0) {
  return false;
} else {
  // All of it: a page held back below the block may be too short to bring the block to the top.
  showWholePage(page);
  const block = findBlock(place, page);
  if (block) {
    scrollToBlock(view, block, place);
  } else {
    view.scrollTo(place.x, place.y);
  }
}
notePlace(path, frame);
return true;
