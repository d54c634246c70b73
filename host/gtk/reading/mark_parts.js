// Marks the parts of the frame's page in document order: its first 16 blocks, more than a screen
// holds, as soon as the parser has them (it lets timers run between its slices, and this
// measured a quarter to a half second sooner than waiting for the load), then, once loaded, in
// each frame a part sized to be laid out in about 300 ms, so that the web process answers the
// reader between parts while the whole page comes in not much later than in one go. A part
// marked already by another of the host's scripts is passed over. Ends when the frame holds
// another page.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return false;
const PARTS = ":is(.{{wrap}}, .{{section}}) > *";
const loaded = (page) => page?.URL === "about:srcdoc" && page.readyState === "complete";
while (frame.isConnected && !loaded(frame.contentDocument)) {
  const early = frame.contentDocument;
  if (early?.URL === "about:srcdoc") {
    for (const part of [...early.querySelectorAll(PARTS)].slice(0, 16)) {
      part.setAttribute("{{shown}}", "");
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 16));
}
if (!frame.isConnected) return false;
const page = frame.contentDocument;
const parts = page.querySelectorAll(PARTS);
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
let size = 16;
let at = 0;
while (at < parts.length) {
  if (!frame.isConnected || frame.contentDocument !== page) return false;
  const started = performance.now();
  for (const end = Math.min(parts.length, at + size); at < end; ++at) {
    if (!parts[at].hasAttribute("{{shown}}")) parts[at].setAttribute("{{shown}}", "");
  }
  await nextFrame();
  // The next part is sized to take about 300 ms by the pace of this one.
  const took = Math.max(1, performance.now() - started);
  size = Math.max(16, Math.min(size * 4, Math.round((size * 300) / took)));
}
return true;
