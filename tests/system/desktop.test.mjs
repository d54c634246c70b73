// Tavrok as a desktop application: it follows the desktop's dark preference while a document is
// shown, is known to the desktop by its entry's id, lists what it opens among the recently used
// files, starts the open dialog beside the shown document, and ends cleanly on the signals that
// ask a program to stop. The preference is switched as a desktop does, through GSettings with
// the dconf backend on the test's session bus (the suite's HOME is a directory of its own).
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, readFile, rm } from "node:fs/promises";
import { homedir, tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { openSession } from "./session.mjs";
import {
  WEB_PROCESS,
  answerOpenDialog,
  clickButton,
  descendants,
  manifestDocument,
  watchWindowGreys,
  writeDocuments,
} from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const run = promisify(execFile);
const PROGRAM = process.env.TAVROK_PROGRAM;
const ENTRY = path.resolve(import.meta.dirname, "../../packaging/org.movra.Tavrok.desktop");

// The background the shell's and the document's stylesheets give each appearance.
const BACKGROUND = { light: "rgb(246, 247, 249)", dark: "rgb(18, 20, 24)" };

// Long enough to scroll: forty paragraphs.
const LONG = manifestDocument({
  title: "Uzun belge",
  blocks: Array.from({ length: 40 }, (_, i) => ({ type: "markdown", md: `Paragraf ${i + 1}. ${"Metin ".repeat(40)}` })),
});

let dir;
let docs;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-desktop-"));
  docs = await writeDocuments(path.join(dir, "belgeler"), [
    ["uzun.mvd", LONG],
    ["Aylık rapor.mvd", manifestDocument({ title: "Aylık rapor" })],
    ["ikinci.mvd", manifestDocument({ title: "İkinci belge" })],
  ]);
  await mkdir(homedir(), { recursive: true });
  await gsettings("reset", "org.gnome.desktop.interface", "color-scheme");
});
after(async () => {
  await gsettings("reset", "org.gnome.desktop.interface", "color-scheme").catch(() => {});
  await rm(dir, { recursive: true, force: true });
});

function gsettings(...args) {
  return run("gsettings", args);
}

// What the preference decides, read from the page: the shell's and the frame's appearance and
// background, where the frame is scrolled, and whether either document was loaded anew (a mark
// left in each window survives only as long as its document).
function appearance(driver) {
  return driver.executeScript(() => {
    const frame = document.querySelector("iframe.viewer");
    const framed = frame?.contentWindow;
    return {
      shellDark: matchMedia("(prefers-color-scheme: dark)").matches,
      shell: getComputedStyle(document.body).backgroundColor,
      frameDark: framed?.matchMedia("(prefers-color-scheme: dark)").matches ?? null,
      frame: framed ? framed.getComputedStyle(framed.document.body).backgroundColor : null,
      scrollY: framed?.scrollY ?? null,
      marked: window.tavrokTestMark === 1 && framed?.tavrokTestMark === 1,
    };
  });
}

test("the desktop's dark preference restyles the shell and the document at once, and keeps the scroll", async () => {
  const session = await openSession({ args: [docs["uzun.mvd"]] });
  try {
    const { driver } = session;
    await eventually("the document is shown", () => driver.executeScript(() => document.querySelector("iframe.viewer")?.contentDocument?.readyState === "complete"));
    await driver.executeScript(() => {
      const framed = document.querySelector("iframe.viewer").contentWindow;
      window.tavrokTestMark = 1;
      framed.tavrokTestMark = 1;
      framed.scrollTo(0, 900);
    });
    const start = await appearance(driver);
    assert.deepEqual(
      { ...start, scrollY: start.scrollY > 0 },
      { shellDark: false, shell: BACKGROUND.light, frameDark: false, frame: BACKGROUND.light, scrollY: true, marked: true },
    );

    for (const [scheme, dark] of [["prefer-dark", true], ["prefer-light", false], ["prefer-dark", true], ["default", false]]) {
      await gsettings("set", "org.gnome.desktop.interface", "color-scheme", scheme);
      const now = await eventually(`${scheme} reaches the page`, async () => {
        const seen = await appearance(driver);
        return seen.shellDark === dark && seen.frameDark === dark ? seen : null;
      });
      const background = dark ? BACKGROUND.dark : BACKGROUND.light;
      assert.deepEqual(
        now,
        { shellDark: dark, shell: background, frameDark: dark, frame: background, scrollY: start.scrollY, marked: true },
        scheme,
      );
    }
  } finally {
    await session.close();
  }
});

// Whether `pid` still runs: a process that has ended but is not yet reaped (state Z) does not.
async function running(pid) {
  const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => null);
  return status !== null && !/^State:\s+Z/m.test(status);
}

function launch(args, env = {}) {
  assert.ok(PROGRAM, "TAVROK_PROGRAM names the shipped program");
  const child = spawn(PROGRAM, args, { cwd: dir, env: { ...process.env, ...env }, stdio: "ignore" });
  return { child, exited: once(child, "exit") };
}

async function windowsOf(pid) {
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--pid", String(pid)]).catch(() => ({ stdout: "" }));
  return stdout.split("\n").filter(Boolean);
}

for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
  test(`${signal} closes the window and ends the program and its web processes, with status 0`, async () => {
    const { child, exited } = launch([docs["uzun.mvd"]]);
    try {
      await eventually("the window", async () => (await windowsOf(child.pid)).length > 0);
      const helpers = await eventually("a web process", async () => {
        const found = await descendants(child.pid);
        return found.some(({ name }) => name === WEB_PROCESS) ? found : null;
      });
      child.kill(signal);
      const [code, killedBy] = await exited;
      assert.deepEqual({ code, killedBy }, { code: 0, killedBy: null });
      // Ended with it: none of them is left running. The program waits for them a few seconds at
      // most, and a web process that is still starting up may take about that long.
      const left = async () => {
        const still = [];
        for (const { pid, name } of helpers) if (await running(pid)) still.push(`${pid} ${name}`);
        return still;
      };
      await eventually("the web processes end", async () => (await left()).length === 0).catch(() => {});
      assert.deepEqual(await left(), []);
    } finally {
      child.kill("SIGKILL");
    }
  });
}

// Until the shell page's style sheet applies, the web view paints the page on its own background:
// in the dark appearance that must not be white. A box inside the view is watched from the
// window's mapping until the document shows, on three launches: where a flash happens, it lasts
// a tenth of a second or more, but it does not happen on every launch.
for (const [how, env, scheme] of [
  ["named in GTK_THEME", { GTK_THEME: "Adwaita:dark" }, "default"],
  ["chosen by the desktop's preference", {}, "prefer-dark"],
]) {
  test(`in the dark appearance ${how}, the window never flashes white as it opens`, async () => {
    await gsettings("set", "org.gnome.desktop.interface", "color-scheme", scheme);
    try {
      for (let launchNumber = 1; launchNumber <= 3; launchNumber += 1) {
        const { child } = launch([docs["uzun.mvd"]], env);
        let greys = null;
        try {
          const window = await eventually("a window", async () => (await windowsOf(child.pid))[0]);
          greys = watchWindowGreys(window, { x: 40, y: 120, width: 200, height: 100 });
          // Light type on the dark background: the document (or, for a moment, the busy indication).
          await eventually("the document", () => {
            const grey = greys.latest();
            return grey !== null && grey.lightest - grey.darkest > 0.4;
          });
          const samples = greys.all();
          const light = samples.filter(({ mean }) => mean > 0.5).length;
          assert.equal(light, 0, `launch ${launchNumber}: ${light} of ${samples.length} samples light`);
        } finally {
          greys?.stop();
          child.kill("SIGKILL");
        }
      }
    } finally {
      await gsettings("reset", "org.gnome.desktop.interface", "color-scheme");
    }
  });
}

test("every launch keeps a window of its own, known to the desktop by its entry's id", async () => {
  const first = launch([docs["uzun.mvd"]]);
  const second = launch([docs["ikinci.mvd"]]);
  try {
    const windows = await Promise.all(
      [first, second].map(({ child }) => eventually("a window", async () => (await windowsOf(child.pid))[0])),
    );
    assert.notEqual(windows[0], windows[1]);
    const id = path.basename(ENTRY, ".desktop");
    for (const window of windows) {
      const { stdout } = await run("xprop", ["-id", window, "_GTK_APPLICATION_ID"]);
      assert.equal(stdout.trim(), `_GTK_APPLICATION_ID(UTF8_STRING) = "${id}"`);
    }
  } finally {
    for (const { child } of [first, second]) child.kill("SIGKILL");
  }
});

// The desktop's list: ~/.local/share/recently-used.xbel of a home of the test's own.
test("an opened document goes into the recently used files with its file type", async () => {
  const home = path.join(dir, "ev");
  await mkdir(home, { recursive: true });
  const document = docs["Aylık rapor.mvd"];
  const { child, exited } = launch([document], { HOME: home, XDG_DATA_HOME: "" });
  try {
    const list = path.join(home, ".local/share/recently-used.xbel");
    const entry = await eventually("the document in the list", async () => {
      const xbel = await readFile(list, "utf8").catch(() => "");
      return xbel.match(/<bookmark href="([^"]*)"[\s\S]*?<\/bookmark>/g)?.find((b) => b.includes(pathToFileURL(document).href));
    });
    assert.match(entry, /<mime:mime-type type="application\/x-movra-document"\/>/);
    assert.match(entry, /<bookmark:application name="Tavrok" exec="&apos;tavrok %f&apos;"/);
    child.kill("SIGTERM");
    assert.deepEqual(await exited, [0, null]);
  } finally {
    child.kill("SIGKILL");
  }
});

// A name typed into the dialog is taken relative to the folder it shows.
test("the open dialog starts in the shown document's folder", async () => {
  const session = await openSession({ args: [docs["uzun.mvd"]] });
  try {
    const { driver } = session;
    const label = () => driver.executeScript(() => document.querySelector(".meta")?.textContent ?? null);
    await eventually("the first document", async () => (await label()) === "uzun.mvd · Uzun belge");
    await clickButton(driver, ".mvd aç");
    await answerOpenDialog("ikinci.mvd");
    await eventually("the document beside it", async () => (await label()) === "ikinci.mvd · İkinci belge");
  } finally {
    await session.close();
  }
});
