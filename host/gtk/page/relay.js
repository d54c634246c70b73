// The relay between the shell page's "tavrok:call" and "tavrok:reply" events and the host's
// message handler, in a script world of its own. Called with the app's origin and the handler's
// name.
(origin, handlerName) => {
  "use strict";
  if (location.origin !== origin) return;
  const handler = window.webkit.messageHandlers[handlerName];
  const reply = (id, ok, value) =>
    document.dispatchEvent(
      new CustomEvent("tavrok:reply", { detail: JSON.stringify({ id, ok, value }) }));
  document.addEventListener("tavrok:call", (event) => {
    const text = event.detail;
    // A call that is no JSON text still gets its failure, without an id to match.
    let id;
    try {
      if (typeof text !== "string") throw new TypeError();
      id = JSON.parse(text)?.id ?? null;
    } catch {
      reply(null, false, "a call must be a JSON text");
      return;
    }
    handler.postMessage(text).then(
      (answer) => {
        const outcome = JSON.parse(answer);
        reply(id, outcome.ok, outcome.value);
      },
      (error) => reply(id, false, String(error)));
  });
}
