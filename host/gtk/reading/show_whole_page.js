// For the host's scripts that reach into the framed document `page`: shows at once every part
// that gradual showing still holds back, so that searching or scrolling meets the whole page.
const showWholePage = (page) => {
  for (const part of page.querySelectorAll(":is(.{{wrap}}, .{{section}}) > :not([{{shown}}])")) {
    part.setAttribute("{{shown}}", "");
  }
};
