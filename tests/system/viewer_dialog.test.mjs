// The Open button with the real native dialog, driven through xdotool: opening, cancelling and
// failing while a document or an error is shown; and what a reload of the shell page does.
import assert from "node:assert/strict";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { openSession, pageCall } from "./session.mjs";
import {
  OPEN_FAILED,
  answerOpenDialog,
  clickButton,
  errorTree,
  expectShell,
  manifestDocument,
  mvdRender,
  readyTree,
  settle,
  writeDocuments,
} from "./viewer_support.mjs";

let dir;
let docs;
let session;
const shown = {};

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-dialog-"));
  docs = await writeDocuments(dir, [
    ["ilk.mvd", manifestDocument({ title: "İlk belge" })],
    ["sonraki.mvd", manifestDocument({ title: "Sonraki belge", subtitle: "alt başlık" })],
    ["bozuk.mvd", Buffer.concat([Buffer.from(manifestDocument({})), Buffer.from([0xc3, 0x28])])],
  ]);
  for (const [name, title] of [
    ["ilk.mvd", "İlk belge"],
    ["sonraki.mvd", "Sonraki belge"],
  ]) {
    shown[name] = readyTree({ label: name, title, page: (await mvdRender(docs[name])).page });
  }
  session = await openSession({ args: [docs["ilk.mvd"]] });
  await expectShell(session.driver, shown["ilk.mvd"], "the start-up document");
});
after(async () => {
  await session?.close();
  await rm(dir, { recursive: true, force: true });
});

async function openThroughDialog(file) {
  await clickButton(session.driver, ".mvd aç");
  await answerOpenDialog(file);
  await settle(session.driver);
}

test("a document opened through the dialog replaces the shown one", async () => {
  await openThroughDialog(docs["sonraki.mvd"]);
  await expectShell(session.driver, shown["sonraki.mvd"]);
});

test("cancelling the dialog while a document is shown keeps the document and its label", async () => {
  const frame = await session.driver.findElement({ css: "iframe.viewer" });
  await openThroughDialog(null);
  await expectShell(session.driver, shown["sonraki.mvd"]);
  // The very same frame: the page was not even redrawn.
  assert.equal(await frame.getAttribute("class"), "viewer");
});

test("the start-up open does not run again while the page stays loaded", async () => {
  assert.equal((await pageCall(session.driver, "viewer.drawn")).ok, true);
  await settle(session.driver);
  await expectShell(session.driver, shown["sonraki.mvd"]);
});

test("a failed open replaces the document with its message", async () => {
  await openThroughDialog(docs["bozuk.mvd"]);
  await expectShell(session.driver, errorTree(OPEN_FAILED));
});

test("cancelling the dialog while an error is shown keeps the error", async () => {
  const message = await session.driver.findElement({ css: "p.error" });
  await openThroughDialog(null);
  await expectShell(session.driver, errorTree(OPEN_FAILED));
  assert.equal(await message.getText(), OPEN_FAILED);
});

test("a reload of the shell page starts again and opens the command line's document", async () => {
  await session.driver.navigate().refresh();
  await expectShell(session.driver, shown["ilk.mvd"]);
});
