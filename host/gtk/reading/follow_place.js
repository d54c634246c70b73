// Follows the reader's place in the document of `path` that the frame shows, once it has loaded:
// every scroll notes it, and a while after the last one it goes to the host, which keeps it for a
// web process that replaces this one. When the frame is resized (a zoom, the window, the outline
// beside it), the page is laid out anew and every pixel below the top moves: the view goes back to
// the noted place.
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
const report = () => {
  clearTimeout(globalThis.placeReport);
  // A scroll moves the view many times a second; the host needs only where it came to rest.
  globalThis.placeReport = setTimeout(() => {
    const place = globalThis.readingPlace;
    if (!followed() || place?.page !== page) return;
    window.webkit.messageHandlers.tavrokPlace.postMessage(JSON.stringify(describePlace(place)));
  }, 250);
};
// Keys reach the shell page while no document is followed: between a document and the one that
// replaces it.
if (!globalThis.shellKeysFollowed) {
  followKeys(document, () => !globalThis.followedPage);
  globalThis.shellKeysFollowed = true;
}
followKeys(view, followed);
let scrolledFrom = view.scrollY;
view.addEventListener("scroll", () => {
  if (!followed()) return;
  if (arrived(page, scrolledFrom)) globalThis.readingTowards = null;
  scrolledFrom = view.scrollY;
  notePlace(path, frame);
  report();
});
view.addEventListener("resize", () => {
  const place = globalThis.readingPlace;
  if (followed() && place?.page === page && place.block?.isConnected) {
    scrollToBlock(view, place.block, place);
  }
});
return true;
