// Prints the frame's document. A large document may still be loading into the frame; it prints
// once it is all there.
(() => {
  const frame = document.querySelector("iframe.{{frame}}");
  if (!frame) return;
  // Before its document the frame holds an empty one, complete at once.
  const page = frame.contentDocument;
  if (page?.URL === "about:srcdoc" && page.readyState === "complete") {
    frame.contentWindow.print();
  } else if (!frame.tavrokPrintsWhenLoaded) {
    // Asked again meanwhile, it still prints once.
    frame.tavrokPrintsWhenLoaded = true;
    frame.addEventListener("load", () => frame.contentWindow.print(), { once: true });
  }
})();
