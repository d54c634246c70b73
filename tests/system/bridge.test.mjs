// Calls from the shell page: the host commands, and the shell facilities the access grant allows
// or refuses.
import assert from "node:assert/strict";
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { openSession, pageCall } from "./session.mjs";

let dir;
let opened; // every URI handed to the system's default application lands here
let session;

// A default application for web links, mail, phone numbers and folders that only records what
// it was given, so that the tests see what the opener really handed over.
async function installRecordingOpener() {
  const data = path.join(dir, "data");
  const config = path.join(dir, "config");
  await mkdir(path.join(data, "applications"), { recursive: true });
  await mkdir(config, { recursive: true });
  const recorder = path.join(dir, "record-opened");
  await writeFile(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  await chmod(recorder, 0o755);
  const types = [
    "x-scheme-handler/http",
    "x-scheme-handler/https",
    "x-scheme-handler/mailto",
    "x-scheme-handler/tel",
    "x-scheme-handler/file",
    "inode/directory",
  ];
  await writeFile(
    path.join(data, "applications", "tavrok-test-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Recorder",
      `Exec=${recorder} %u`,
      `MimeType=${types.join(";")};`,
      "",
    ].join("\n"),
  );
  await writeFile(
    path.join(config, "mimeapps.list"),
    ["[Default Applications]", ...types.map((t) => `${t}=tavrok-test-recorder.desktop`), ""].join(
      "\n",
    ),
  );
  return { XDG_DATA_HOME: data, XDG_CONFIG_HOME: config };
}

async function openedUris() {
  try {
    return (await readFile(opened, "utf8")).split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-bridge-"));
  opened = path.join(dir, "opened.txt");
  await writeFile(path.join(dir, "rapor.mvd"), "\uFEFFMerhaba <dünya>\r\n");
  await writeFile(path.join(dir, "bozuk.mvd"), Buffer.from([0x61, 0xff, 0x62]));
  const env = await installRecordingOpener();
  session = await openSession({
    args: [path.join(dir, "a.mvd"), "notes.txt", "b.MVD", "c.Mvd", "d.mvd.bak", path.join(dir, "a.mvd")],
    env,
  });
});

after(async () => {
  await session?.close();
  await rm(dir, { recursive: true, force: true });
});

test("cli_open_paths gives the document arguments in order", async () => {
  const reply = await pageCall(session.driver, "cli_open_paths", { ignored: true });
  assert.deepEqual(reply.ok, true);
  assert.deepEqual(reply.value, [path.join(dir, "a.mvd"), "b.MVD", path.join(dir, "a.mvd")]);
});

test("read_text_file gives the whole text, or fails", async () => {
  const read = (args) => pageCall(session.driver, "read_text_file", args);
  const text = await read({ path: path.join(dir, "rapor.mvd") });
  assert.deepEqual([text.ok, text.value], [true, "\uFEFFMerhaba <dünya>\r\n"]);
  for (const args of [{ path: path.join(dir, "bozuk.mvd") }, { path: path.join(dir, "yok.mvd") }, { path: dir }, {}, { path: 1 }]) {
    const reply = await read(args);
    assert.equal(reply.ok, false, JSON.stringify(args));
    assert.equal(typeof reply.value, "string");
  }
});

test("the application information names the product and version 0.1.0", async () => {
  const reply = await pageCall(session.driver, "app.info");
  assert.equal(reply.ok, true);
  assert.equal(reply.value.name, "Tavrok");
  assert.equal(reply.value.version, "0.1.0");
});

test("changing, moving, resizing or closing the window is refused", async () => {
  for (const [name, args] of [
    ["window.set_title", { title: "Başka" }],
    ["window.set_size", { width: 100, height: 100 }],
    ["window.set_position", { x: 0, y: 0 }],
    ["window.close", {}],
  ]) {
    const reply = await pageCall(session.driver, name, args);
    assert.equal(reply.ok, false, name);
  }
  assert.equal(await session.driver.getTitle(), "Tavrok");
  const { width, height } = await session.driver.manage().window().getRect();
  assert.deepEqual([width, height], [960, 720]);
});

test("a name that is no command fails", async () => {
  for (const name of ["nope", "READ_TEXT_FILE", ""]) {
    const reply = await pageCall(session.driver, name);
    assert.equal(reply.ok, false, name);
  }
});

test("the facilities the shell page never asks for are refused and hand nothing over", async () => {
  for (const [name, args] of [
    ["opener.open_url", { url: "https://example.org/a?b=1" }],
    ["opener.open_url", { url: "mailto:ali@example.org" }],
    ["opener.reveal", { path: path.join(dir, "rapor.mvd") }],
    ["dialog.save", {}],
    ["dialog.message", { message: "Merhaba" }],
  ]) {
    const reply = await pageCall(session.driver, name, args);
    assert.equal(reply.ok, false, name);
  }
  // A refused call answers at once; nothing reached the system's default application.
  assert.deepEqual(await openedUris(), []);
});

test("the viewer's page events are answered", async () => {
  const reply = await pageCall(session.driver, "viewer.drawn");
  assert.equal(reply.ok, true);
  assert.equal(reply.value, null);
});
