// The viewer wired to the host in the real window: the start-up open of a document named on the
// command line, on every load of the shell page, and the native open dialog.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { openSession, pageCall } from "./session.mjs";
import { answerOpenDialog } from "./viewer_support.mjs";

const run = promisify(execFile);
const examples = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../examples");

let dir;
let session;

async function shownLabel() {
  return session.driver.executeScript(
    "const meta = document.querySelector('.toolbar .meta'); return meta && meta.textContent",
  );
}

async function waitForLabel(prefix) {
  await session.driver.wait(async () => ((await shownLabel()) ?? "").startsWith(prefix), 30000);
}

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-viewer-"));
  await copyFile(path.join(examples, "rapor.mvd"), path.join(dir, "rapor.mvd"));
  await copyFile(path.join(examples, "duyuru.mvd"), path.join(dir, "duyuru.mvd"));
  session = await openSession({ args: [path.join(dir, "rapor.mvd"), path.join(dir, "duyuru.mvd")] });
});

after(async () => {
  await session?.close();
  await rm(dir, { recursive: true, force: true });
});

test("the first document of the command line is shown, again after a reload", async () => {
  await waitForLabel("rapor.mvd · ");
  await session.driver.navigate().refresh();
  await session.driver.wait(
    async () => (await session.driver.executeScript("return document.readyState")) === "complete",
    30000,
  );
  await waitForLabel("rapor.mvd · ");
  const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", "^Tavrok$"]);
  assert.equal(stdout.trim().split("\n").length, 1, "one window, still titled Tavrok");
});

test("the open dialog gives the chosen path, or null when cancelled", async () => {
  const request = { multiple: false, filters: [{ name: "Movra Document", extensions: ["mvd"] }] };
  const chosen = pageCall(session.driver, "dialog.open", request);
  await answerOpenDialog(path.join(dir, "duyuru.mvd"));
  const reply = await chosen;
  assert.deepEqual([reply.ok, reply.value], [true, path.join(dir, "duyuru.mvd")]);

  const cancelled = pageCall(session.driver, "dialog.open", request);
  await answerOpenDialog(null);
  const cancel = await cancelled;
  assert.deepEqual([cancel.ok, cancel.value], [true, null]);

  const multiple = await pageCall(session.driver, "dialog.open", { ...request, multiple: true });
  assert.equal(multiple.ok, false);
});
