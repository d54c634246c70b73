// Once the new document has loaded in the frame, scrolls it to the noted place, or as near as
// its length allows. A big page is shown a part at a time; the place needs all of it.
const place = globalThis.keptPlace;
const frame = document.querySelector("iframe.{{frame}}");
if (!place || !frame) return;
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
showWholePage(frame.contentDocument);
frame.contentWindow.scrollTo(place[0], place[1]);
