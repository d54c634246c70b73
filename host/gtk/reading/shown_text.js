// What the page shows of its state, as it has drawn it: the document's label or the error's
// message, the latter with what its tooltip adds; the idle state says nothing.
(() => {
  const shown = document.querySelector(".{{toolbar}} .{{file_label}}, .{{error}}");
  if (!shown) return "";
  return shown.matches(".{{error}}") && shown.title ? `${shown.textContent} ${shown.title}` : shown.textContent;
})()
