// Tab from the last button gives the keyboard to the frame, as an opened document has it: left
// to the web view, it would go to the frame's document without a word to a screen reader.
// The frame's ring follows the keyboard as the shell moves it: the frame's window is not told
// when the frame takes it from the shell or gives it back.
document.addEventListener("keydown", (event) => {
  if (event.key !== "Tab" || event.shiftKey || event.altKey || event.ctrlKey || event.metaKey) return;
  const frame = document.querySelector("iframe.{{frame}}");
  const buttons = document.querySelectorAll(".{{toolbar}} button");
  if (!frame || document.activeElement !== buttons[buttons.length - 1]) return;
  event.preventDefault();
  frame.focus();
}, true);
document.addEventListener("focusin", (event) => {
  const frame = document.querySelector("iframe.{{frame}}");
  frame?.contentDocument?.documentElement?.toggleAttribute("{{keyboard}}", event.target === frame);
});
