// Waits for the frame's document, lists its headings with their depth along with the one whose
// part is in view, and from then on reports the heading in view whenever it changes. Only a
// change is reported: a relayout (the panel opening narrows the frame) that leaves the same
// heading in view must not move the list's cursor away from where the reader has taken it. The
// depth: 0 for the page title, the number of sections around a section's title, one more for a
// table's title, and a text heading below the titles around it by its level.
const frame = document.querySelector("iframe.{{frame}}");
const loaded = () =>
  frame.contentDocument?.URL === "about:srcdoc" && frame.contentDocument.readyState === "complete";
while (frame?.isConnected && !loaded()) await new Promise((resolve) => setTimeout(resolve, 50));
if (!frame?.isConnected) return null;
const page = frame.contentDocument;
const headings = [...page.querySelectorAll(".{{wrap}} :is(h1, h2, h3, h4, h5, h6)")];
const depth = (heading) => {
  if (heading.classList.contains("{{title}}")) return 0;
  let sections = 0;
  for (let node = heading.parentElement; node; node = node.parentElement) {
    if (node.matches("section.{{section}}")) sections += 1;
  }
  const parent = heading.parentElement;
  if (parent.matches("section.{{section}}") && parent.firstElementChild === heading) return sections;
  if (heading.tagName === "H2" && heading.nextElementSibling?.matches("table.{{table}}")) {
    return sections + 1;
  }
  return sections + Math.max(1, Number(heading.tagName[1]) - 1);
};
const inView = () => {
  let current = 0;
  headings.forEach((heading, index) => {
    // A heading of a part not shown yet has no box.
    if (heading.getClientRects().length > 0 && heading.getBoundingClientRect().top <= 1) {
      current = index;
    }
  });
  return current;
};
let last = inView();
const report = () => {
  const current = inView();
  if (current === last) return;
  last = current;
  window.webkit.messageHandlers.tavrokOutline.postMessage(JSON.stringify({ shown, current }));
};
if (headings.length > 0) {
  const observer = new IntersectionObserver(report, { root: page });
  for (const heading of headings) observer.observe(heading);
}
return JSON.stringify({
  current: last,
  headings: headings.map((heading) => [depth(heading), heading.textContent]),
});
