// Where the keyboard is, and that it shows: after an open the frame holds it, Tab goes round the
// toolbar's buttons and the frame, and each shows a ring of at least 3:1 against the page, in the
// light and the dark appearance. The frame's page text stays what `mvd render` writes.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { openSession } from "./session.mjs";
import {
  manifestDocument,
  mvdRender,
  newMainWindow,
  pressKeys,
  reportingSession,
  webProcesses,
  writeDocuments,
  xdotool,
} from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const SCHEMES = {
  light: { theme: "Adwaita", ring: "rgb(11, 92, 171)" },
  dark: { theme: "Adwaita:dark", ring: "rgb(47, 111, 208)" },
};

let dir;
let docs;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-keyboard-"));
  docs = await writeDocuments(dir, [
    ["belge.mvd", manifestDocument({ title: "Klavye belgesi" })],
    [
      "uzun.mvd",
      manifestDocument({
        title: "Uzun belge",
        blocks: Array.from({ length: 60 }, (_, i) => ({ type: "markdown", md: `Paragraf ${i + 1}. ${"Metin ".repeat(40)}` })),
      }),
    ],
  ]);
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

async function press(window, ...keys) {
  await pressKeys(window, "--delay", "100", ...keys);
}

// Which control has the keyboard, and the ring it shows: the frame's is drawn inside its
// document, over its edges; a button's is its outline.
function keyboardPlace() {
  const frame = document.querySelector("iframe.viewer");
  const root = frame?.contentDocument?.documentElement;
  const ring = root && getComputedStyle(root, "::after");
  const active = document.activeElement;
  const button = active?.tagName === "BUTTON" ? getComputedStyle(active) : null;
  return {
    active: active === frame ? "frame" : active?.tagName === "BUTTON" ? active.textContent : null,
    frameHasKeyboard: frame?.contentDocument?.hasFocus() ?? false,
    frameRing: root?.hasAttribute("data-tavrok-keyboard")
      ? { position: ring.position, width: ring.borderTopWidth, style: ring.borderTopStyle, colour: ring.borderTopColor }
      : null,
    buttonRing: button && { width: button.outlineWidth, style: button.outlineStyle, colour: button.outlineColor },
    srcdoc: frame?.getAttribute("srcdoc") ?? null,
  };
}

for (const [scheme, { theme, ring }] of Object.entries(SCHEMES)) {
  test(`the keyboard goes to the document and round the controls, with a ring, in ${scheme} appearance`, async () => {
    const session = await openSession({ args: [docs["belge.mvd"]], env: { GTK_THEME: theme } });
    try {
      const { driver } = session;
      // This session's window: the one of the test before may still be going, under the same id.
      const window = await newMainWindow(session.driverPid);
      const place = async () => driver.executeScript(keyboardPlace);
      await driver.wait(async () => (await place()).frameHasKeyboard, 30000, "the opened document has the keyboard");
      const opened = await place();
      assert.equal(opened.active, "frame");
      assert.deepEqual(opened.frameRing, { position: "fixed", width: "3px", style: "solid", colour: ring });
      assert.equal(opened.srcdoc, (await mvdRender(docs["belge.mvd"])).page);

      const seen = [];
      for (let step = 0; step < 3; step += 1) {
        const before = (await place()).active;
        await press(window, "Tab");
        await driver.wait(async () => (await place()).active !== before, 10000, `Tab ${step + 1}`);
        seen.push(await place());
      }
      assert.deepEqual(seen.map((p) => p.active), [".mvd aç", "Yazdır / PDF", "frame"]);
      for (const p of seen.slice(0, 2)) {
        assert.equal(p.frameRing, null, "the document's ring goes with the keyboard");
        assert.deepEqual(p.buttonRing, { width: "3px", style: "solid", colour: ring });
      }
      assert.deepEqual(seen[2].frameRing, { position: "fixed", width: "3px", style: "solid", colour: ring });

      // Shift+Tab goes the other way round, past the first button back to the frame.
      const back = [];
      for (let step = 0; step < 3; step += 1) {
        const before = (await place()).active;
        await press(window, "shift+Tab");
        await driver.wait(async () => (await place()).active !== before, 10000, `Shift+Tab ${step + 1}`);
        back.push((await place()).active);
      }
      assert.deepEqual(back, ["Yazdır / PDF", ".mvd aç", "frame"]);
    } finally {
      await session.close();
    }
  });
}

// The view hands a key to the web process and, when the page leaves it unhandled, gets it back
// through the window. Ctrl+F moves the keyboard to the search bar between the two: the Ctrl key
// that went to the page then comes back after the keyboard has left. With the web process held
// stopped, that is certain. The next key meant for the page must still reach it.
test("a key the page left unhandled after the keyboard moved on does not take the next key from the page", async () => {
  const session = await reportingSession(dir, [docs["uzun.mvd"]]);
  const stopped = [];
  try {
    const { driver, window } = session;
    const frameState = () =>
      driver.executeScript(() => {
        const frame = document.querySelector("iframe.viewer");
        return { keyboard: frame?.contentDocument?.hasFocus() ?? false, scrollY: frame?.contentWindow.scrollY ?? null };
      });
    await eventually("the opened document has the keyboard", async () => (await frameState()).keyboard);
    const pid = Number(await xdotool("getwindowpid", window));
    stopped.push(...(await webProcesses(pid)));
    assert.ok(stopped.length > 0, "a web process");
    for (const engine of stopped) process.kill(engine, "SIGSTOP");
    await pressKeys(window, "ctrl+f");
    // The search bar opens while the page has not answered for Ctrl yet.
    await eventually("the search bar", async () => (await session.lines()).includes("find-bar shown"));
    const before = (await session.lines()).length;
    for (const engine of stopped.splice(0)) process.kill(engine, "SIGCONT");
    // The page leaves Ctrl unhandled, and its second pass comes back after the keyboard moved on:
    // the race this test is about. Without it, the test has not tested anything.
    await eventually("Ctrl's second pass coming back to the view after the keyboard moved on", async () =>
      (await session.lines()).slice(before).includes("view key returned"),
    );
    await pressKeys(window, "Escape");
    await eventually("the document has the keyboard again", async () => (await frameState()).keyboard);
    // A key the page itself takes (End and Home go through the window's own handling).
    await pressKeys(window, "Page_Down");
    await eventually("Page Down scrolls the document", async () => (await frameState()).scrollY > 0);
  } finally {
    for (const engine of stopped) process.kill(engine, "SIGCONT");
    await session.close();
  }
});
