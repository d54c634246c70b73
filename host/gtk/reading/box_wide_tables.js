// Boxes the tables of the frame's document that are wider than their column, and only those: such
// a table scrolls sideways in a box of its own, while every other table is set as a table across
// its column, so that the page keys scroll the page through all of its rows and its header band
// and row lines fill its width. Whether a table is wider is looked at again when the frame is
// resized.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return;
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
if (!loaded(frame.contentDocument)) {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
if (!frame.isConnected) return;
const page = frame.contentDocument;
const check = (table) => {
  if (table.hasAttribute("{{wide}}")) {
    if (table.scrollWidth <= table.clientWidth) table.removeAttribute("{{wide}}");
  } else if (table.offsetWidth > (table.parentElement?.clientWidth ?? 0) + 1) {
    table.setAttribute("{{wide}}", "");
  }
};
const checkAll = () => {
  for (const table of page.querySelectorAll(".{{table}}")) check(table);
};
checkAll();
frame.contentWindow.addEventListener("resize", checkAll);
