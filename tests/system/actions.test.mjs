// The window's keys as its actions: the keys README lists reach their commands, Ctrl+? and F1
// show the keyboard shortcuts window in Turkish, and F11 puts the window into full screen and
// takes it back, as Escape also does. Full screen is the window manager's to grant, so this suite
// runs one in its X session. The test build reports what the window's native parts show.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  manifestDocument,
  pressKeys,
  reportingSession as startReporting,
  waitForWindow,
  writeDocuments,
  xdotool,
} from "./viewer_support.mjs";

const SHORTCUTS_TITLE = "Klavye kısayolları";

let dir;
let docs;
let windowManager;

// Waits, within a bound, until `ready` holds.
async function waitUntil(ready, what) {
  const deadline = Date.now() + 30000;
  while (!(await ready())) {
    if (Date.now() > deadline) assert.fail(what);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-actions-"));
  docs = await writeDocuments(dir, [
    ["meyve.mvd", manifestDocument({ title: "Meyve", blocks: [{ type: "markdown", md: "# Elma\n\nElma ağacı." }] })],
  ]);
  windowManager = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
  // A window manager announces itself on the root window once it manages the screen.
  await waitUntil(
    () => xdotool("search", "--maxdepth", "1", "--name", "Openbox").then(Boolean, () => false),
    "the window manager did not start",
  );
});

after(async () => {
  windowManager?.kill();
  await rm(dir, { recursive: true, force: true });
});

// The test build showing the document, with `expectLine` waiting for a line of its report.
async function reportingSession() {
  const session = await startReporting(dir, [docs["meyve.mvd"]]);
  await session.driver.wait(
    () =>
      session.driver.executeScript(
        () => document.querySelector("iframe.viewer")?.contentDocument?.body?.textContent.includes("Elma ağacı") ?? false,
      ),
    30000,
    "the document was never shown",
  );
  return {
    ...session,
    // Waits for `line` among the lines reported from index `from` on; gives its index.
    async expectLine(from, line) {
      let at = -1;
      await waitUntil(
        async () => (at = (await session.lines()).indexOf(line, from)) >= 0,
        `no "${line}" from line ${from}: ${JSON.stringify(await session.lines())}`,
      );
      return at;
    },
  };
}

test("the reading keys reach their commands, the keypad's and Shift's variants too", async () => {
  const session = await reportingSession();
  try {
    const { window } = session;
    let at = 0;
    for (const [key, line] of [
      ["ctrl+f", "find-bar shown"],
      ["Escape", "find-bar hidden"],
      ["F3", "find-bar shown"],
      ["Escape", "find-bar hidden"],
      ["F9", "outline shown"],
      ["F9", "outline hidden"],
      ["ctrl+KP_Add", "zoom 1.10"],
      ["ctrl+underscore", "zoom 1.00"],
      ["ctrl+KP_Subtract", "zoom 0.90"],
      ["ctrl+0", "zoom 1.00"],
    ]) {
      await pressKeys(window, key);
      at = (await session.expectLine(at, line)) + 1;
    }
  } finally {
    await session.close();
  }
});

test("Ctrl+? and F1 show the keyboard shortcuts window, titled in Turkish", async () => {
  const session = await reportingSession();
  try {
    const { window } = session;
    let at = 0;
    for (const key of ["ctrl+question", "F1"]) {
      await pressKeys(window, key);
      at = (await session.expectLine(at, `shortcuts shown ${SHORTCUTS_TITLE}`)) + 1;
      // The X window itself carries the title, as the desktop shows it.
      const shortcuts = await waitForWindow(SHORTCUTS_TITLE);
      await pressKeys(shortcuts, "Escape");
      at = (await session.expectLine(at, "shortcuts hidden")) + 1;
    }
  } finally {
    await session.close();
  }
});

test("F11 puts the window into full screen and takes it back; Escape leaves it too", async () => {
  const session = await reportingSession();
  try {
    const { window } = session;
    const size = async () => (await xdotool("getwindowgeometry", "--shell", window)).match(/WIDTH=(\d+)\nHEIGHT=(\d+)/).slice(1).join("x");
    let at = 0;
    for (const [key, line] of [
      ["F11", "fullscreen on"],
      ["F11", "fullscreen off"],
      ["F11", "fullscreen on"],
      ["Escape", "fullscreen off"],
    ]) {
      await pressKeys(window, key);
      at = (await session.expectLine(at, line)) + 1;
      if (line === "fullscreen on") {
        // The whole screen of the X session (tests/support/in_x_session).
        await waitUntil(async () => (await size()) === "1280x1024", `full screen is ${await size()}`);
      }
    }
    // Out of full screen the window has its own size again.
    await waitUntil(async () => (await size()) !== "1280x1024", "the window stayed the screen's size");
  } finally {
    await session.close();
  }
});
