// The ring shows only while the web view itself has the keyboard, not while the search bar has.
(() => {
  const frame = document.querySelector("iframe.{{frame}}");
  frame?.contentDocument?.documentElement?.toggleAttribute("{{keyboard}}", document.activeElement === frame);
})();
