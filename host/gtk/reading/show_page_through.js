// For the host's scripts that reach into the framed document `page`: shows at once every part
// still held back up to and including the node `target`, so that scrolling to it meets it.
const showPageThrough = (page, target) => {
  for (const part of page.querySelectorAll(":is(.{{wrap}}, .{{section}}) > :not([{{shown}}])")) {
    if (part !== target && part.compareDocumentPosition(target) & Node.DOCUMENT_POSITION_PRECEDING) break;
    part.setAttribute("{{shown}}", "");
  }
};
