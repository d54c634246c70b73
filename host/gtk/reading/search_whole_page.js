// A new search: a big page is shown a part at a time, and a search covers all of it.
const page = document.querySelector("iframe.{{frame}}")?.contentDocument;
if (page) showWholePage(page);
return tavrokFind.search(text, limit);
