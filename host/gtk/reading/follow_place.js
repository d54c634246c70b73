// Follows the reader's place in the document of `path` that the frame shows, once it has loaded.
// The document runs no script, so no event of its own reaches the host's: the blocks around the
// top of the view are watched instead, and each step they move notes the place again; a while
// after the last one the place goes to the host, which keeps it for a web process that replaces
// this one. When the frame is made wider or narrower (a zoom, the window, the outline beside it),
// the page is laid out anew and every pixel below its top moves: the view goes back to the noted
// place, before the watched blocks report where the new layout left them, and stays there until
// the reader moves it (release_place.js).
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return false;
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
if (!loaded(frame.contentDocument)) {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
if (!frame.isConnected) return false;
const page = frame.contentDocument;
const view = frame.contentWindow;
globalThis.followedPage = { path, page };
const followed = () => frame.isConnected && frame.contentDocument === page;
const blocks = [...page.querySelectorAll(PAGE_BLOCKS)];
const indices = new Map(blocks.map((block, at) => [block, at]));
// A hundredth of a block's height or less goes by unseen.
const steps = Array.from({ length: 101 }, (_, step) => step / 100);
// The frame's width as the page was last laid out for it. Laid out anew for another width (a zoom
// changes it too), the page goes back to the place noted before; the frame's observer hears of it
// before the blocks report where the new layout moved them. A change of height alone (the search
// bar opening, as it finds a match) moves no line.
let width = frame.clientWidth;
// While the place is held, whatever moves the view or the lines above the place goes back to it:
// after a zoom the engine moves the view once more, to where the old scroll position lies in the
// new layout, and tables are fitted to the new width a frame or more later.
const goBack = () => {
  const place = globalThis.readingPlace;
  if (!globalThis.placeHeld || !followed() || place?.page !== page) return;
  if (place.block?.isConnected) scrollToBlock(view, place.block, place);
};
const relaidOut = () => {
  if (frame.clientWidth === width) return;
  width = frame.clientWidth;
  const place = globalThis.readingPlace;
  if (place?.page !== page || !place.block?.isConnected) {
    globalThis.placeHeld = false;
    return;
  }
  globalThis.placeHeld = true;
  goBack();
};
// Not held for the page shown before.
globalThis.placeHeld = false;
view.addEventListener("scroll", goBack, { passive: true });
let watched = [];
let reported = null;
const watch = (observer) => {
  // A place held since a zoom or a resize stands until the reader moves the view.
  if (globalThis.placeHeld) return;
  notePlace(path, frame);
  const place = globalThis.readingPlace;
  const at = indices.get(place.block) ?? -1;
  const around = at < 0 ? [] : blocks.slice(Math.max(0, at - 1), at + 2);
  for (const block of watched) if (!around.includes(block)) observer.unobserve(block);
  for (const block of around) if (!watched.includes(block)) observer.observe(block);
  watched = around;
  const where = `${at} ${place.x} ${place.y}`;
  if (reported === null) reported = where;
  if (where === reported) return;
  reported = where;
  clearTimeout(globalThis.placeReport);
  // A scroll moves the view many times a second; the host needs only where it came to rest.
  globalThis.placeReport = setTimeout(() => {
    if (followed() && globalThis.readingPlace?.page === page) {
      window.webkit.messageHandlers.tavrokPlace.postMessage(
        JSON.stringify(describePlace(globalThis.readingPlace)));
    }
  }, 250);
};
// End or Home that reaches the shell page itself or the frame, not a control, was meant for the
// document: the frame does not have the keyboard yet, which it gets once its document is shown.
if (!globalThis.shellKeysFollowed) {
  globalThis.shellKeysFollowed = true;
  document.addEventListener("keydown", (event) => {
    const towards = { End: "end", Home: "start" }[event.key];
    if (!towards || event.altKey || event.shiftKey || event.metaKey) return;
    const shown = document.querySelector("iframe.{{frame}}");
    const current = globalThis.followedPage;
    if (![document.body, document.documentElement, shown].includes(event.target)) return;
    if (!shown || current?.page !== shown.contentDocument) return;
    showWholePage(current.page);
    shown.contentWindow.scrollTo(0, towards === "end" ? current.page.documentElement.scrollHeight : 0);
  }, true);
}
// End and Home in the document take it to its very ends, at once: the engine's own scroll there
// is animated, stops at the end of what gradual showing has shown so far, and falls short when
// the page is laid out anew under it.
page.addEventListener("keydown", (event) => {
  const towards = { End: "end", Home: "start" }[event.key];
  if (!towards || event.altKey || event.shiftKey || event.metaKey || event.defaultPrevented) return;
  if (event.target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(event.target.tagName)) return;
  event.preventDefault();
  showWholePage(page);
  view.scrollTo(view.scrollX, towards === "end" ? page.documentElement.scrollHeight : 0);
}, true);
const moved = new IntersectionObserver((_, observer) => {
  if (!followed()) {
    observer.disconnect();
    return;
  }
  watch(observer);
}, { root: page, threshold: steps });
watch(moved);
new ResizeObserver((_, observer) => {
  if (followed()) relaidOut();
  else observer.disconnect();
}).observe(frame);
new ResizeObserver((_, observer) => {
  if (followed()) goBack();
  else observer.disconnect();
}).observe(page.documentElement);
return true;
