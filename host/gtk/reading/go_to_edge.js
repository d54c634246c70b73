// End or Home for the document: `towards` is "end" or "start". The page's very end, not the end of
// what gradual showing has shown so far, and at once: the engine's own End is animated, and falls
// short when the page is laid out anew under it. A document still on its way, whose place is yet
// to be restored (restore_place.js), goes to that end instead once it has loaded.
const coming = globalThis.placeComing;
if (coming?.frame.isConnected) {
  coming.towards = towards;
  return;
}
const frame = document.querySelector("iframe.{{frame}}");
const page = frame?.contentDocument;
if (page?.URL !== "about:srcdoc" || page.readyState !== "complete") return;
showWholePage(page);
const view = frame.contentWindow;
view.scrollTo(view.scrollX, towards === "end" ? page.documentElement.scrollHeight : 0);
