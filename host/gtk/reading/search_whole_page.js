// A new search over the whole page, also while a big page is still shown a part at a time: only
// what lies before the match put on screen is shown for it. A page still being parsed is waited
// for, or the search would miss what has not arrived yet.
const frame = document.querySelector("iframe.{{frame}}");
const loaded = (doc) => doc?.URL === "about:srcdoc" && doc.readyState === "complete";
if (frame && !loaded(frame.contentDocument)) {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
const page = frame?.isConnected ? frame.contentDocument : null;
return tavrokFind.search(text, limit, (node) => {
  if (page) showPageThrough(page, node);
});
