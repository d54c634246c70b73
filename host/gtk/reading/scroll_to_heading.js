// Scrolls heading `index` to the frame's top. A big page may not show the heading yet; it shows
// everything up to it first.
const page = document.querySelector("iframe.{{frame}}")?.contentDocument;
const target = page?.querySelectorAll(".{{wrap}} :is(h1, h2, h3, h4, h5, h6)")[index];
if (!target) return;
showPageThrough(page, target);
target.scrollIntoView({ block: "start" });
