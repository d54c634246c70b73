// Follows the reader's place in the document of `path` that the frame shows, once it has loaded.
// The document runs no script, so no event of its own reaches the host's: the blocks around the
// top of the view are watched instead, and each step they move notes the place again; a while
// after the last one the place goes to the host, which keeps it for a web process that replaces
// this one. A zoom lays the page out anew and moves every pixel below its top: from just before
// it (hold_place.js) until the reader moves the view (release_place.js), the view goes back to the
// noted place whenever the engine or a new layout moves it.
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
// While the place is held, whatever moves the view or the lines above the place goes back to it:
// after a zoom the engine moves the view once more, to where the old scroll position lies in the
// new layout, and tables are fitted to the new width a frame or more later.
const goBack = () => {
  const place = globalThis.readingPlace;
  if (!globalThis.placeHeld || !followed() || place?.page !== page) return;
  if (place.block?.isConnected) scrollToBlock(view, place.block, place);
};
// Not held for the page shown before.
globalThis.placeHeld = false;
view.addEventListener("scroll", goBack, { passive: true });
let watched = [];
let reported = null;
const watch = (observer) => {
  // A place held (since a zoom, or as the document read again found it) stands until the reader
  // moves the view; its blocks are watched meanwhile, for the first move after.
  const held = globalThis.placeHeld && globalThis.readingPlace?.page === page;
  if (!held) notePlace(path, frame);
  const place = globalThis.readingPlace;
  const at = indices.get(place.block) ?? -1;
  const around = at < 0 ? [] : blocks.slice(Math.max(0, at - 1), at + 2);
  for (const block of watched) if (!around.includes(block)) observer.unobserve(block);
  for (const block of around) if (!watched.includes(block)) observer.observe(block);
  watched = around;
  if (held) return;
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
const moved = new IntersectionObserver((_, observer) => {
  if (!followed()) {
    observer.disconnect();
    return;
  }
  watch(observer);
}, { root: page, threshold: steps });
watch(moved);
// The frame laid out for the new zoom, and the page growing or shrinking as its tables are
// fitted to the new width.
for (const box of [frame, page.documentElement]) {
  new ResizeObserver((_, observer) => {
    if (followed()) goBack();
    else observer.disconnect();
  }).observe(box);
}
return true;
