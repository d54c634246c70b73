// The shell page script: a thin view of the viewer's state. It draws the shell inside "root"
// for the state the viewer sends, and passes the toolbar's buttons on to the viewer. Texts are
// always set as text; only the frame's srcdoc carries markup, the rendered document.

const IDLE_TEXT =
  "Tavrok — Movra Document (.mvd) görüntüleyici. Dosya açın veya .mvd dosyasına çift tıklayın.";

let lastCallId = 0;

// Calls reach the host as DOM events: the page has no other handle on it.
function call(name, args = {}) {
  lastCallId += 1;
  const detail = JSON.stringify({ id: lastCallId, name, args });
  document.dispatchEvent(new CustomEvent("tavrok:call", { detail }));
}

function element(tag, attributes, text) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text !== undefined) node.textContent = text;
  return node;
}

function toolbarButton(attributes, text, event) {
  const button = element("button", { type: "button", ...attributes }, text);
  button.addEventListener("click", () => call(event));
  return button;
}

function documentFrame(state) {
  // The sandbox is set before the frame joins the page, so that even its first document runs
  // no script.
  return element("iframe", {
    class: "viewer",
    title: state.title,
    sandbox: "allow-same-origin allow-modals",
    srcdoc: state.html,
  });
}

function draw(state) {
  const toolbar = element("header", { class: "toolbar" });
  toolbar.append(toolbarButton({ class: "primary" }, ".mvd aç", "viewer.open"));
  const shell = element("div", { class: "shell" });
  shell.append(toolbar);
  if (state.status === "ready") {
    // The label is a polite live region, so that the document shown is announced; on one line,
    // a long one is cut short on screen, and its title attribute gives the whole text.
    const label = `${state.label} · ${state.title}`;
    toolbar.append(
      toolbarButton({}, "Yazdır / PDF", "viewer.print"),
      element("span", { class: "meta", role: "status", title: label }, label),
    );
    shell.append(documentFrame(state));
  } else if (state.status === "error") {
    shell.append(element("p", { class: "error", role: "alert" }, state.message));
  } else {
    shell.append(element("p", { style: "padding: 1rem; color: var(--muted)" }, IDLE_TEXT));
  }
  document.getElementById("root").replaceChildren(shell);
}

document.addEventListener("tavrok:state", (event) => {
  let state;
  try {
    state = JSON.parse(event.detail);
  } catch {
    return;
  }
  if (state !== null && typeof state === "object") draw(state);
});

draw({ status: "idle" });
call("viewer.drawn");
