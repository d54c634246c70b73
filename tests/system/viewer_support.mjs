// What the viewer's end-to-end tests share: documents written to disk, the shell's element tree
// as the page holds it, the native dialogs driven through xdotool, and `mvd render` for the page
// the frame must hold.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdir, mkdtemp, readFile, readdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { createInterface } from "node:readline";
import { isDeepStrictEqual, promisify } from "node:util";
import { openSession, pageCall } from "./session.mjs";
import { eventually } from "./wait.mjs";

const run = promisify(execFile);

export const IDLE_TEXT =
  "Tavrok — Movra Document (.mvd) görüntüleyici. Dosya açın veya .mvd dosyasına çift tıklayın.";
export const OPEN_FAILED = "Dosya açılamadı.";
export const NO_MANIFEST = "Geçerli MVD manifest bulunamadı.";

// The manifest sits in a script element, which "</" would end early: JSON writes it "<\/".
function documentText(manifest) {
  manifest = manifest.replaceAll("</", "<\\/");
  return (
    '<!doctype html>\n<html lang="tr"><body>\n<p>Gövde metni, gösterilmez.</p>\n' +
    `<script type="application/json" id="mvd-content">${manifest}</script>\n</body></html>\n`
  );
}

export function manifestDocument(fields) {
  return documentText(
    JSON.stringify({
      schema: "movra/mvd/1.0",
      lang: "tr",
      mode: "sealed",
      title: "Başlık",
      blocks: [{ type: "markdown", md: "Merhaba" }],
      ...fields,
    }),
  );
}

// Writes each [name, content] into `dir` and gives their paths by name.
export async function writeDocuments(dir, entries) {
  await mkdir(dir, { recursive: true });
  const paths = {};
  for (const [name, content] of entries) {
    paths[name] = path.join(dir, name);
    await writeFile(paths[name], content);
  }
  return paths;
}

// The page the viewer must put into its frame for `file`, and the message of its error state
// when it has none.
export async function mvdRender(file) {
  const program = process.env.TAVROK_MVD_PROGRAM;
  assert.ok(program, "TAVROK_MVD_PROGRAM names the mvd tool");
  try {
    const { stdout } = await run(program, ["render", file], { maxBuffer: 1 << 28 });
    return { ok: true, page: stdout };
  } catch (error) {
    return { ok: false, message: String(error.stderr).split("\n")[0] };
  }
}

// The element tree inside "root": tag, attributes, children, and the text of leaf elements.
export async function shellTree(driver) {
  return driver.executeScript(() => {
    const describe = (element) => ({
      tag: element.tagName.toLowerCase(),
      attributes: Object.fromEntries([...element.attributes].map((a) => [a.name, a.value])),
      ...(element.children.length === 0 ? { text: element.textContent } : {}),
      children: [...element.children].map(describe),
    });
    return [...document.getElementById("root").children].map(describe);
  });
}

const openButton = {
  tag: "button",
  attributes: { type: "button", class: "primary" },
  text: ".mvd aç",
  children: [],
};

export function idleTree() {
  return [
    {
      tag: "div",
      attributes: { class: "shell" },
      children: [
        { tag: "header", attributes: { class: "toolbar" }, children: [openButton] },
        {
          tag: "p",
          attributes: { style: "padding: 1rem; color: var(--muted)" },
          text: IDLE_TEXT,
          children: [],
        },
      ],
    },
  ];
}

export function errorTree(message) {
  return [
    {
      tag: "div",
      attributes: { class: "shell" },
      children: [
        { tag: "header", attributes: { class: "toolbar" }, children: [openButton] },
        { tag: "p", attributes: { class: "error", role: "alert" }, text: message, children: [] },
      ],
    },
  ];
}

export function readyTree({ label, title, page }) {
  return [
    {
      tag: "div",
      attributes: { class: "shell" },
      children: [
        {
          tag: "header",
          attributes: { class: "toolbar" },
          children: [
            openButton,
            { tag: "button", attributes: { type: "button" }, text: "Yazdır / PDF", children: [] },
            {
              tag: "span",
              attributes: { class: "meta", role: "status", title: `${label} · ${title}` },
              text: `${label} · ${title}`,
              children: [],
            },
          ],
        },
        {
          tag: "iframe",
          attributes: {
            class: "viewer",
            title,
            sandbox: "allow-same-origin allow-modals",
            srcdoc: page,
          },
          text: "",
          children: [],
        },
      ],
    },
  ];
}

// Waits until the shell shows `expected`, then checks it whole.
export async function expectShell(driver, expected, what) {
  let last;
  await eventually(what, async () => {
    last = await shellTree(driver);
    return isDeepStrictEqual(last, expected);
  }).catch(() => {});
  // The whole difference, when the shell never came to show it.
  assert.deepEqual(last, expected, what);
}

// One round trip through the host: every completion the host had queued before it has run.
export async function settle(driver) {
  for (let i = 0; i < 3; i += 1) {
    const reply = await pageCall(driver, "app.info");
    assert.equal(reply.ok, true);
  }
}

// The page has drawn twice since now: a navigation, refresh or request that a document starts as
// it loads has begun by then.
export async function pageDrawn(driver) {
  await driver.executeAsyncScript((done) => {
    requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 0)));
  });
}

// The sign that what the page started before now has been handled: it has drawn twice, and the
// host has answered calls sent after that, which it takes in order with the page's requests.
export async function pageSettled(driver) {
  await pageDrawn(driver);
  await settle(driver);
}

// Runs xdotool with `args`; its output without the closing newline.
export async function xdotool(...args) {
  const { stdout } = await run("xdotool", args);
  return stdout.trim();
}

// The visible windows named exactly `name` now.
export async function visibleWindows(name) {
  try {
    return (await xdotool("search", "--onlyvisible", "--name", `^${name}$`)).split("\n").filter(Boolean);
  } catch {
    return []; // xdotool fails when nothing matches
  }
}

// The main window of the program `pid`, or of the program started below it (the driver's
// child), if it shows yet: the window whose owner says it is that process. A window is not told
// apart from the ones there before by its id: X hands a new client the ids of one that has just
// gone, so a program started while the one before it was still ending gets that one's window id.
export async function mainWindowOf(pid) {
  const windows = await visibleWindows("Tavrok");
  // The process table is read only once there is a window to match against it.
  if (windows.length === 0) return undefined;
  const owners = new Set([pid, ...(await descendants(pid)).map((process) => process.pid)]);
  for (const id of windows) {
    const owner = Number(await xdotool("getwindowpid", id).catch(() => "0"));
    if (owners.has(owner)) return id;
  }
  return undefined;
}

// The main window of the program `pid`, waiting for it to show.
export async function newMainWindow(pid) {
  return eventually(`the Tavrok window of process ${pid}`, () => mainWindowOf(pid));
}

// The darkest, lightest and mean grey, 0 (black) to 1 (white), of a box in the window.
export async function windowGrey(window, { x, y, width, height }) {
  const { stdout } = await run("sh", [
    "-c",
    `import -silent -window ${window} -crop ${width}x${height}+${x}+${y} +repage -colorspace Gray -format '%[fx:minima] %[fx:maxima] %[fx:mean]' info:`,
  ]);
  const [darkest, lightest, mean] = stdout.trim().split(" ").map(Number);
  return { darkest, lightest, mean };
}

// The grey of every pixel of a box in the window, 0 (black) to 255 (white), row by row.
export async function windowPixels(window, { x, y, width, height }) {
  const { stdout } = await run(
    "import",
    ["-silent", "-window", window, "-crop", `${width}x${height}+${x}+${y}`, "+repage", "-colorspace", "Gray", "-depth", "8", "gray:-"],
    { encoding: "buffer", maxBuffer: 1 << 24 },
  );
  return stdout;
}

// How many pixels of `after` differ from those of `before` (both rows of `width` greys, from
// windowPixels) by more than an eighth of the scale, `before` moved down by `shift` rows, over the
// rows both cover.
export function differingPixels(before, after, width, shift = 0) {
  let count = 0;
  for (let at = Math.max(0, shift) * width; at < Math.min(after.length, before.length + shift * width); at += 1) {
    if (Math.abs(after[at] - before[at - shift * width]) > 32) count += 1;
  }
  return count;
}

// Samples a box of `window` as fast as the X server answers, until `stop()`: `latest()` is the
// newest sample ({ darkest, lightest, mean }, 0 black to 1 white), `all()` every one so far.
export function watchWindowGreys(window, { x, y, width, height }) {
  const sampler = path.resolve(import.meta.dirname, "../support/window_greys.py");
  const child = spawn("/usr/bin/python3", [sampler, window, x, y, width, height].map(String), {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const samples = [];
  createInterface({ input: child.stdout }).on("line", (line) => {
    const [darkest, lightest, mean] = line.split(" ").map(Number);
    samples.push({ darkest, lightest, mean });
  });
  return { latest: () => samples.at(-1) ?? null, all: () => samples, stop: () => child.kill() };
}

// The kernel keeps the first 15 bytes of a process's name.
export const WEB_PROCESS = "WebKitWebProces";

// Every process running now, from /proc: { pid, ppid, name }. One that has ended and only waits
// to be reaped (a zombie) is not running: an orphan is reaped by whatever adopted it, and where
// that is a container's first process, which may never reap, it would stay listed for good.
export async function processes() {
  const found = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = await readFile(`/proc/${entry}/status`, "utf8");
      if (/^State:\s*[ZX]/m.test(status)) continue;
      found.push({
        pid: Number(entry),
        ppid: Number(status.match(/^PPid:\s*(\d+)/m)[1]),
        name: status.match(/^Name:\s*(.*)$/m)[1],
      });
    } catch {
      // ended meanwhile
    }
  }
  return found;
}

// The processes that `pid` started, and theirs.
export async function descendants(pid) {
  const all = await processes();
  const found = [];
  const parents = new Set([pid]);
  for (let grown = true; grown; ) {
    grown = false;
    for (const process of all) {
      if (parents.has(process.ppid) && !parents.has(process.pid)) {
        parents.add(process.pid);
        found.push(process);
        grown = true;
      }
    }
  }
  return found;
}

// The web processes under `pid`.
export async function webProcesses(pid) {
  return (await descendants(pid)).filter((process) => process.name === WEB_PROCESS).map((p) => p.pid);
}

// Sends key strokes (xdotool key's arguments) to `window`. Focusing a window that is being
// mapped can fail; the keys then go where the pointer is.
export async function pressKeys(window, ...keys) {
  await xdotool("windowfocus", "--sync", window).catch(() => {});
  await xdotool("key", ...keys);
}

export async function typeText(window, text) {
  await xdotool("windowfocus", "--sync", window).catch(() => {});
  await xdotool("type", "--delay", "20", text);
}

// The test build started with `args` and a report file of its own in `dir`: its session, its
// main window, and `lines()`, what it has reported so far.
export async function reportingSession(dir, args = []) {
  const report = path.join(await mkdtemp(path.join(dir, "report-")), "report.txt");
  await writeFile(report, "");
  const session = await openSession({ args: [...args, `--automation-report=${report}`] });
  const lines = async () => (await readFile(report, "utf8")).split("\n").filter(Boolean);
  try {
    return { ...session, window: await newMainWindow(session.driverPid), lines };
  } catch (error) {
    await session.close();
    throw error;
  }
}

// The visible top-level window named exactly `name`, waiting for it to appear.
export async function waitForWindow(name) {
  const pattern = `^${name.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}$`;
  // xdotool exits 1 while nothing matches.
  const ids = await eventually(`a window named ${name}`, () =>
    xdotool("search", "--onlyvisible", "--name", pattern),
  );
  return ids.split("\n")[0];
}

async function isVisible(id) {
  try {
    return (await xdotool("search", "--onlyvisible", "--name", ".")).split("\n").includes(id);
  } catch {
    return false;
  }
}

async function waitForWindowGone(id, milliseconds) {
  return eventually(`window ${id} gone`, async () => !(await isVisible(id)), {
    timeout: milliseconds,
  }).then(
    () => true,
    () => false,
  );
}

export async function windowNames() {
  const ids = (await xdotool("search", "--onlyvisible", "--name", ".")).split("\n");
  return Promise.all(ids.map((id) => xdotool("getwindowname", id).catch(() => "")));
}

// Sends each key stroke of `strokes` to the dialog `id`, again until it closes: a dialog that
// has just been mapped may still drop keys.
export async function pressUntilClosed(id, strokes) {
  for (let attempt = 0; attempt < 10; attempt += 1) {
    // A dialog still being mapped refuses the focus, and keys sent then would land in the window
    // under it: they go only to a dialog that has the focus, else the next attempt tries again.
    await xdotool("windowfocus", "--sync", id).catch(() => {});
    if ((await xdotool("getwindowfocus").catch(() => "")) === id) {
      for (const stroke of strokes) await xdotool(...(stroke.length === 1 ? ["key"] : []), ...stroke);
    }
    if (await waitForWindowGone(id, 3000)) return;
  }
  throw new Error(`dialog ${id} stayed open`);
}

// Puts `text` on the clipboard. xclip stays behind to serve it until another owner takes over
// (or the display ends), holding none of the test's output open; its first process returns
// before the second owns the clipboard, so the text is read back until it is there.
export async function toClipboard(text) {
  await new Promise((resolve, reject) => {
    const xclip = spawn("xclip", ["-selection", "clipboard", "-in"], { stdio: ["pipe", "ignore", "ignore"] });
    xclip.on("error", reject);
    xclip.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(`xclip exited with ${code}`))));
    xclip.stdin.end(text);
  });
  await eventually(`the clipboard holding ${text}`, async () => {
    const { stdout } = await run("xclip", ["-selection", "clipboard", "-out"]).catch(() => ({ stdout: "" }));
    return stdout === text;
  });
}

// The open dialog, titled "Aç": puts `file` into its location field, or cancels it. The path is
// pasted in one piece: typed key by key, it races the field's completion, which under load
// inserts the rest of a name it has found between two keys and so takes some of them.
export async function answerOpenDialog(file) {
  const dialog = await waitForWindow("Aç");
  if (file !== null) await toClipboard(file);
  const strokes = file === null ? [["Escape"]] : [["ctrl+l"], ["ctrl+a"], ["ctrl+v"], ["Return"]];
  await pressUntilClosed(dialog, strokes);
}

// The toolbar's buttons by their text.
export async function clickButton(driver, text) {
  const buttons = await driver.findElements({ css: "header.toolbar button" });
  for (const button of buttons) {
    if ((await button.getText()) === text) {
      await button.click();
      return;
    }
  }
  throw new Error(`no button ${text}`);
}
