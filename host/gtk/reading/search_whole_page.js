// A new search over the whole page, also while a big page is still shown a part at a time: only
// what lies before the match put on screen is shown for it.
const page = document.querySelector("iframe.{{frame}}")?.contentDocument;
return tavrokFind.search(text, limit, (node) => {
  if (page) showPageThrough(page, node);
});
