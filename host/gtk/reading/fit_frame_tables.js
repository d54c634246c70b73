// Before the frame's document prints: once it is all there, every part of it is shown and its
// tables are fitted to the page. Sent before the print itself, so that a document still loading
// is fitted before it prints.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return;
const fit = () => {
  showWholePage(frame.contentDocument);
  fitPrintTables(frame.contentDocument);
};
const page = frame.contentDocument;
if (page?.URL === "about:srcdoc" && page.readyState === "complete") {
  fit();
} else {
  frame.addEventListener("load", fit, { once: true });
}
