// Bad input at the edges of the real program: malformed calls on the bridge, files that cannot be
// read (a directory, one gone before its read) or hold NUL bytes, an interrupted `mvd render -o`,
// and a hundred opens in quick succession.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, readdir, readFile, readlink, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { openSession, pageCall } from "./session.mjs";
import { clickButton, toClipboard, waitForWindow, windowNames } from "./viewer_support.mjs";

const MVD = process.env.TAVROK_MVD_PROGRAM;

let dir;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-edges-"));
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

function manifestDocument(title, blocks = []) {
  const manifest = { schema: "movra/mvd/1.0", lang: "tr", mode: "sealed", title, blocks };
  return `<script type="application/json" id="mvd-content">${JSON.stringify(manifest)}</script>`;
}

// A valid document of about `megabytes` MB: many markdown blocks with escapes and emphasis.
function largeDocument(title, megabytes) {
  const block = { type: "markdown", md: "## Başlık\n**kalın** <metin> & *eğik* ".repeat(20) };
  const count = Math.ceil((megabytes * 1e6) / JSON.stringify(block).length);
  return manifestDocument(title, Array(count).fill(block));
}

// Sends a "tavrok:call" event whose detail is `spec.object`, `spec.text`, or the text of a call
// of read_text_file whose path is `spec.hugePath` letters long, made in the page; gives the first
// reply that follows.
function rawCall(driver, spec) {
  return driver.executeAsyncScript((spec, done) => {
    const detail =
      spec.object ??
      spec.text ??
      JSON.stringify({ id: spec.id, name: "read_text_file", args: { path: "x".repeat(spec.hugePath) } });
    document.addEventListener("tavrok:reply", (event) => done(JSON.parse(event.detail)), {
      once: true,
    });
    document.dispatchEvent(new CustomEvent("tavrok:call", { detail }));
  }, spec);
}

test("the bridge answers malformed calls with failures and keeps working", async () => {
  const session = await openSession();
  const { driver } = session;
  try {
    await driver.manage().setTimeouts({ script: 120000 });
    const call = (id, name, args) => ({ text: JSON.stringify({ id, name, args }) });
    const cases = [
      ["not a text", { object: { id: 1, name: "cli_open_paths", args: {} } }, null],
      ["not JSON", { text: '{"id": 2, ' }, null],
      ["JSON null", { text: "null" }, null],
      ["not an object", { text: "[4]" }, null],
      ["no name", { text: JSON.stringify({ id: 5, args: {} }) }, 5],
      ["a name that is no text", call(6, 6, {}), 6],
      ["arguments that are no object", call(7, "read_text_file", []), 7],
      ["a path that is no text", call(8, "read_text_file", { path: 8 }), 8],
      ["no path", call(9, "read_text_file", {}), 9],
      ["a path with a lone surrogate", call(10, "read_text_file", { path: "/tmp/\ud800.mvd" }), 10],
      ["a path with NUL", call(11, "read_text_file", { path: "/etc/hostname\0.mvd" }), 11],
      ["an unknown command", call(12, "no_such_command", {}), 12],
      ["a refused facility", call(13, "window.close", {}), 13],
      ["a 100 MB argument", { id: 14, hugePath: 100e6 }, 14],
    ];
    for (const [what, detail, id] of cases) {
      const reply = await rawCall(driver, detail);
      assert.equal(reply.ok, false, what);
      assert.equal(reply.id, id, what);
      assert.equal(typeof reply.value, "string", what);
      assert.ok(reply.value.length < 1000, `${what}: a short failure text`);
      const control = await pageCall(driver, "cli_open_paths");
      assert.deepEqual([control.ok, control.value], [true, []], `working after ${what}`);
    }
    assert.equal(await driver.executeScript("return document.title"), "Tavrok");
  } finally {
    await session.close();
  }
});

// What the shell shows once the open of `file` at start-up has ended.
async function shownFor(file) {
  const session = await openSession({ args: [file] });
  const { driver } = session;
  try {
    await driver.wait(
      () => driver.executeScript("return document.querySelector('.error, iframe.viewer') !== null"),
      30000,
    );
    return await driver.executeScript(`return {
      error: document.querySelector(".error")?.textContent ?? null,
      meta: document.querySelector(".meta")?.textContent ?? null,
      url: location.href,
    }`);
  } finally {
    await session.close();
  }
}

test("files that cannot be read, or hold NUL bytes, end in the right state", async () => {
  const directory = path.join(dir, "klasör.mvd");
  await mkdir(directory);
  // A path given at start-up whose file is gone by the time it is read.
  const vanished = path.join(dir, "silindi.mvd");
  await writeFile(vanished, manifestDocument("Silinecek"));
  await rm(vanished);
  const notUtf8 = path.join(dir, "bozuk.mvd");
  await writeFile(notUtf8, Buffer.from([0x3c, 0xff, 0xfe, 0x3e]));
  const nulAround = path.join(dir, "nul-çevre.mvd");
  await writeFile(nulAround, `\0\0<html>\0${manifestDocument("NUL\u0000içinde")}\0`);
  const nulInside = path.join(dir, "nul-içeride.mvd");
  await writeFile(nulInside, manifestDocument("x").replace('"title"', '"ti\0tle"'));
  const onlyNul = path.join(dir, "sıfır.mvd");
  await writeFile(onlyNul, Buffer.alloc(4096));

  const cases = [
    [directory, { error: "Dosya açılamadı." }],
    [vanished, { error: "Dosya açılamadı." }],
    [notUtf8, { error: "Dosya açılamadı." }],
    [nulAround, { meta: "nul-çevre.mvd · NUL\u0000içinde" }],
    [nulInside, { error: "Geçerli MVD manifest bulunamadı." }],
    [onlyNul, { error: "Geçerli MVD manifest bulunamadı." }],
  ];
  for (const [file, expected] of cases) {
    const shown = await shownFor(file);
    assert.equal(shown.url, "tavrok://app/index.html", file);
    assert.equal(shown.error, expected.error ?? null, file);
    assert.equal(shown.meta, expected.meta ?? null, file);
  }
});

const xdotool = (...args) => promisify(execFile)("xdotool", args);

test("a file that vanishes between the dialog and the read ends in the error state", async () => {
  const file = path.join(dir, "gidecek.mvd");
  const session = await openSession();
  const { driver } = session;
  try {
    await driver.wait(
      () => driver.executeScript("return document.querySelector('.primary') !== null"),
      30000,
    );
    await clickButton(driver, ".mvd aç");
    const dialog = await waitForWindow("Aç");
    // The dialog takes the file while it is there; it is gone when the Return key hands the path
    // over. A dialog that has just been mapped may drop keys: then the whole answer is repeated.
    await toClipboard(file);
    for (let attempt = 0; attempt < 10 && (await windowNames()).includes("Aç"); attempt += 1) {
      await writeFile(file, manifestDocument("Gidecek"));
      await xdotool("windowfocus", "--sync", dialog);
      await xdotool("key", "ctrl+l");
      await xdotool("key", "ctrl+a");
      await xdotool("key", "ctrl+v");
      await rm(file);
      await xdotool("key", "Return");
      await driver.wait(async () => !(await windowNames()).includes("Aç"), 3000).catch(() => {});
    }
    await driver.wait(
      () => driver.executeScript("return document.querySelector('.error') !== null"),
      30000,
    );
    assert.equal(
      await driver.executeScript("return document.querySelector('.error').textContent"),
      "Dosya açılamadı.",
    );
  } finally {
    await session.close();
  }
});

// The files a process has open inside `folder`.
async function openFilesIn(pid, folder) {
  const fds = await readdir(`/proc/${pid}/fd`).catch(() => []);
  const targets = await Promise.all(
    fds.map((fd) => readlink(`/proc/${pid}/fd/${fd}`).catch(() => "")),
  );
  return targets.filter((target) => target.startsWith(folder + "/"));
}

test("an interrupted mvd render -o leaves no partial output", { skip: !MVD }, async () => {
  const folder = path.join(dir, "render");
  await mkdir(folder);
  const input = path.join(dir, "büyük.mvd");
  await writeFile(input, largeDocument("Büyük", 100));
  for (const signal of ["SIGINT", "SIGTERM", "SIGKILL"]) {
    const output = path.join(folder, "sayfa.html");
    const child = spawn(MVD, ["render", input, "-o", output], { stdio: "ignore" });
    const exited = once(child, "exit");
    // Interrupt it while it writes: once it holds a file open in the output folder.
    let writing = [];
    while (writing.length === 0 && child.exitCode === null) {
      writing = await openFilesIn(child.pid, folder);
    }
    assert.ok(writing.length > 0, `${signal}: caught mvd while it wrote`);
    child.kill(signal);
    await exited;
    assert.deepEqual(await readdir(folder), [], `${signal}: nothing left in the output folder`);
  }
});

// The resident memory of the process whose command line names `file`, in kB.
async function residentKb(file) {
  for (const pid of await readdir("/proc")) {
    if (!/^\d+$/.test(pid)) continue;
    const cmdline = await readFile(`/proc/${pid}/cmdline`, "utf8").catch(() => "");
    if (!cmdline.split("\0").includes(file)) continue;
    const status = await readFile(`/proc/${pid}/status`, "utf8");
    return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
  }
  throw new Error(`no process for ${file}`);
}

test("a hundred opens in quick succession: the last is shown, memory settles", async (t) => {
  const file = path.join(dir, "sırayla.mvd");
  const large = largeDocument("Büyük", 4);
  const broken = large.slice(0, large.length / 2);
  await writeFile(file, manifestDocument("Başlangıç"));
  const session = await openSession({ args: [file] });
  const { driver } = session;
  const metaIs = (text) =>
    driver.wait(
      () => driver.executeScript(`return document.querySelector(".meta")?.textContent === ${JSON.stringify(text)}`),
      60000,
    );
  try {
    // Every load of the shell page opens the start-up document afresh.
    await metaIs("sırayla.mvd · Başlangıç");
    const idle = await residentKb(file);
    // Each reload waits for the shell page only: the open it starts is still under way when the
    // next one comes.
    const reload = () => driver.navigate().refresh();
    for (let i = 0; i < 100; i += 1) {
      await writeFile(file, i % 2 === 0 ? large : broken);
      await reload();
    }
    await writeFile(file, manifestDocument("Son"));
    await reload();
    await metaIs("sırayla.mvd · Son");
    assert.equal(await driver.executeScript("return document.querySelector('.error')"), null);
    const settled = await residentKb(file);
    t.diagnostic(`resident memory: ${idle} kB at first, ${settled} kB after the hundred opens`);
    // The sanitizer keeps freed memory in quarantine: there, memory does not settle by design.
    if (!process.env.TAVROK_SANITIZED) {
      assert.ok(settled < idle + 64 * 1024, `resident ${settled} kB after, ${idle} kB before`);
    }
  } finally {
    await session.close();
  }
});
