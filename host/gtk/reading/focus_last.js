(() => {
  const controls = document.querySelectorAll(".{{toolbar}} button, iframe.{{frame}}");
  controls[controls.length - 1]?.focus();
})();
