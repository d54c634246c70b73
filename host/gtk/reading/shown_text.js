// What the page shows of its state, as it has drawn it: the document's label or the error's
// message; the idle state says nothing.
document.querySelector(".{{toolbar}} .{{file_label}}, .{{error}}")?.textContent ?? ""
