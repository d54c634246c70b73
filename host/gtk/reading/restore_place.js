// Once the new document of `path` has loaded in the frame, scrolls it to the place noted for that
// file, or as near as its length allows. A big page is shown a part at a time; the place needs
// all of it.
const place = globalThis.keptPlace;
const frame = document.querySelector("iframe.{{frame}}");
if (!place || place.path !== path || !frame) return;
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
showWholePage(frame.contentDocument);
frame.contentWindow.scrollTo(place.x, place.y);
