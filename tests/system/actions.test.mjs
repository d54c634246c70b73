// The window's keys as its actions: the keys README lists reach their commands, Ctrl+? and F1
// show the keyboard shortcuts window in Turkish, and F11 puts the window into full screen and
// takes it back, as Escape also does. Full screen is the window manager's to grant, so this suite
// runs one in its X session. The test build reports what the window's native parts show.
import { execFile, spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import {
  manifestDocument,
  pressKeys,
  reportingSession as startReporting,
  waitForWindow,
  writeDocuments,
  xdotool,
} from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const SHORTCUTS_TITLE = "Klavye kısayolları";

let dir;
let docs;
let windowManager;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-actions-"));
  docs = await writeDocuments(dir, [
    ["meyve.mvd", manifestDocument({ title: "Meyve", blocks: [{ type: "markdown", md: "# Elma\n\nElma ağacı." }] })],
  ]);
  windowManager = spawn("openbox", ["--sm-disable"], { stdio: "ignore" });
  // A window manager announces itself on the root window once it manages the screen.
  await eventually("the window manager", async () => {
    const { stdout } = await promisify(execFile)("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"]);
    return stdout.includes("window id");
  });
});

after(async () => {
  windowManager?.kill();
  await rm(dir, { recursive: true, force: true });
});

// The test build showing the document, with `expectLine` waiting for a line of its report.
async function reportingSession() {
  const session = await startReporting(dir, [docs["meyve.mvd"]]);
  await eventually("the document shown", () =>
    session.driver.executeScript(
      () => document.querySelector("iframe.viewer")?.contentDocument?.body?.textContent.includes("Elma ağacı") ?? false,
    ),
  );
  return {
    ...session,
    // Waits for `line` among the lines reported from index `from` on; gives its index.
    async expectLine(from, line) {
      const at = await eventually(`"${line}" from line ${from} of the report`, async () => {
        const found = (await session.lines()).indexOf(line, from);
        return found >= 0 ? { found } : null;
      });
      return at.found;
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
        await eventually("the window the size of the screen", async () => (await size()) === "1280x1024");
      }
    }
    // Out of full screen the window has its own size again.
    await eventually("the window its own size again", async () => (await size()) !== "1280x1024");
  } finally {
    await session.close();
  }
});
