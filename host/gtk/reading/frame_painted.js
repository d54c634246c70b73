// Resolves once the frame's document has loaded and the frame after it has been painted: a task
// queued from an animation frame callback runs after that paint.
const frame = document.querySelector("iframe.{{frame}}");
if (!frame) return false;
const doc = frame.contentDocument;
if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") {
  await new Promise((resolve) => frame.addEventListener("load", resolve, { once: true }));
}
await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
return true;
