// After the shell page has drawn a state: the keyboard goes into the frame's document, or to the
// first button when no document is shown. The frame is there at once, its document a little
// later. While the document has the keyboard, its root carries the host's keyboard mark, which
// keyboard_ring.css draws.
(() => {
  const frame = document.querySelector("iframe.{{frame}}");
  if (!frame) {
    document.querySelector(".{{toolbar}} button")?.focus();
    return;
  }
  const watch = () => {
    const root = frame.contentDocument.documentElement;
    frame.contentWindow.addEventListener("focus", () => root.setAttribute("{{keyboard}}", ""));
    frame.contentWindow.addEventListener("blur", () => root.removeAttribute("{{keyboard}}"));
    if (frame.contentDocument.hasFocus()) root.setAttribute("{{keyboard}}", "");
  };
  const loaded = () =>
    frame.contentDocument?.URL === "about:srcdoc" && frame.contentDocument.readyState === "complete";
  if (loaded()) {
    watch();
  } else {
    frame.addEventListener("load", watch, { once: true });
  }
  frame.focus();
})();
