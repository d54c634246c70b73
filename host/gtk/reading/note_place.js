// Notes the place of a loaded document; the one noted before stays while a new document is still
// loading (its place is not the reader's yet), and none is kept without a frame.
(() => {
  const frame = document.querySelector("iframe.{{frame}}");
  const doc = frame?.contentDocument;
  if (!frame) globalThis.keptPlace = null;
  else if (doc && doc.URL === "about:srcdoc" && doc.readyState === "complete")
    globalThis.keptPlace = [frame.contentWindow.scrollX, frame.contentWindow.scrollY];
})();
