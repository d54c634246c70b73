// Notes the reader's place in the frame's document before the document at `path` is read again.
// The place noted before stays while a new document is still loading (its place is not the
// reader's yet), and while the same file is in the error state: a file read half written, then
// whole, must come back where the reader was. A place noted for another file goes.
const frame = document.querySelector("iframe.{{frame}}");
const doc = frame?.contentDocument;
if (globalThis.keptPlace?.path !== path) globalThis.keptPlace = null;
if (frame && doc && doc.URL === "about:srcdoc" && doc.readyState === "complete") {
  globalThis.keptPlace = { path, x: frame.contentWindow.scrollX, y: frame.contentWindow.scrollY };
}
