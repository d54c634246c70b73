// Opening documents in the real window while the window stays usable: a big document is read
// and processed off the main loop, a busy indication shows
// while an open takes long, and F5 or a change on disk shows the new content at the reader's
// place. The test build reports its native parts to a file ("--automation-report"); the page is
// read through WebDriver; keys go through xdotool.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { createWriteStream } from "node:fs";
import { appendFile, mkdtemp, readFile, rename, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  NO_MANIFEST,
  errorTree,
  expectShell,
  manifestDocument,
  mvdRender,
  newMainWindow,
  pressKeys,
  readyTree,
  reportingSession,
  settle,
  typeText,
  webProcesses,
  xdotool,
} from "./viewer_support.mjs";
import { PATIENCE, eventually, within } from "./wait.mjs";

const AUTOMATION_PROGRAM = process.env.TAVROK_AUTOMATION_PROGRAM;

let dir;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-open-flow-"));
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

// A document of about `bytes` whose bulk is one long table, written once per size.
const reportsMade = new Map();
function bigReport(bytes) {
  if (!reportsMade.has(bytes)) reportsMade.set(bytes, writeBigReport(bytes));
  return reportsMade.get(bytes);
}

async function writeBigReport(bytes) {
  const file = path.join(dir, `rapor-${bytes}.mvd`);
  const out = createWriteStream(file);
  const write = (text) => (out.write(text) ? Promise.resolve() : once(out, "drain"));
  await write(
    '<!doctype html>\n<html lang="tr"><body>\n<script type="application/json" id="mvd-content">' +
      '{"schema":"movra/mvd/1.0","lang":"tr","mode":"sealed","title":"Büyük rapor","blocks":' +
      '[{"type":"table","columns":["Şube","Sayı","Tutar"],"rows":[',
  );
  let written = 0;
  for (let row = 0; written < bytes; row += 1000) {
    const rows = Array.from({ length: 1000 }, (_, i) => `["Şube ${row + i}: uzun bir açıklama",${row + i},"${i},50"]`);
    const chunk = (row === 0 ? "" : ",") + rows.join(",");
    written += Buffer.byteLength(chunk);
    await write(chunk);
  }
  out.end("]}]}</script>\n</body></html>\n");
  await once(out, "finish");
  return file;
}

const frameState = (driver) =>
  driver.executeScript(() => {
    const frame = document.querySelector("iframe.viewer");
    const doc = frame?.contentDocument;
    return {
      meta: document.querySelector(".meta")?.textContent ?? null,
      loaded: !!doc && doc.URL === "about:srcdoc" && doc.readyState === "complete",
      text: doc?.body?.textContent ?? "",
      scrollY: frame?.contentWindow.scrollY ?? null,
    };
  });

test("a window asked to close while a 100 MB document loads ends without waiting for it", async () => {
  const big = await bigReport(100_000_000);
  const report = path.join(await mkdtemp(path.join(dir, "report-")), "report.txt");
  await writeFile(report, "");
  const lines = async () => (await readFile(report, "utf8")).split("\n").filter(Boolean);
  const child = spawn(AUTOMATION_PROGRAM, [big, `--automation-report=${report}`], { cwd: dir, stdio: "ignore" });
  const exited = once(child, "exit");
  try {
    const window = await newMainWindow(child.pid);
    await eventually("the open under way", async () => (await lines()).includes("open started"));
    await pressKeys(window, "ctrl+w");
    assert.deepEqual(await within(PATIENCE, exited), [0, null], "the program ended after Ctrl+W");
    // Reading and showing 100 MB takes many seconds: a close that waited for it would have
    // seen it end first.
    assert.ok(!(await lines()).includes("open ended"), "the close waited for the document");
  } finally {
    child.kill("SIGKILL");
  }
});

test("the busy indication shows while a big document opens and goes once the frame has painted it", async () => {
  const file = await bigReport(1_000_000);
  const session = await reportingSession(dir, [file]);
  try {
    const { driver } = session;
    await eventually("the busy indication", async () => (await session.lines()).includes("busy shown"));
    await eventually("the busy indication to go", async () => (await session.lines()).includes("busy hidden"));
    // Gone only once the frame holds the loaded document.
    const state = await frameState(driver);
    assert.equal(state.loaded, true, "the frame's document had loaded when the indication went");
    assert.deepEqual(
      (await session.lines()).filter((line) => line.startsWith("busy")),
      ["busy shown", "busy hidden"],
    );
    const { page } = await mvdRender(file);
    const label = path.basename(file);
    const title = state.meta.slice(`${label} · `.length);
    await expectShell(driver, readyTree({ label, title, page }), "the page is mvd render's, byte for byte");
  } finally {
    await session.close();
  }
});

// A document longer than the window, so that its place can be kept.
function longDocument(heading) {
  const paragraphs = Array.from({ length: 150 }, (_, i) => `Paragraf ${i + 1}: ${"uzun bir satır ".repeat(12)}`);
  return manifestDocument({
    title: "Uzun belge",
    blocks: [{ type: "markdown", md: [`# ${heading}`, ...paragraphs].join("\n\n") }],
  });
}

test("F5 and a change on disk show the new content at the reader's place", async () => {
  const file = path.join(dir, "uzun.mvd");
  await writeFile(file, longDocument("Birinci hali"));
  const session = await reportingSession(dir, [file]);
  try {
    const { driver, window } = session;
    await eventually("the document loaded", async () => (await frameState(driver)).loaded);
    await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.scrollTo(0, 1500));
    assert.equal((await frameState(driver)).scrollY, 1500);

    for (const [change, heading] of [
      ["F5", "İkinci hali"],
      ["ctrl+r", "Üçüncü hali"],
      ["disk", "Dördüncü hali"],
    ]) {
      await writeFile(file, longDocument(heading));
      if (change !== "disk") await pressKeys(window, change);
      await eventually(`${change}: ${heading}`, async () => {
        const now = await frameState(driver);
        return now.loaded && now.text.includes(heading);
      });
      let scrollY;
      await eventually(() => `${change}: the place 1500 px down (scrolled to ${scrollY})`, async () => {
        scrollY = (await frameState(driver)).scrollY;
        return scrollY === 1500;
      }, { timeout: 10000 });
      const { page } = await mvdRender(file);
      await expectShell(driver, readyTree({ label: "uzun.mvd", title: "Uzun belge", page }), change);
    }

    // A file that disappears leaves the document in place.
    const seen = (await session.lines()).length;
    await rm(file);
    await eventually("the watch seeing the file go", async () =>
      (await session.lines()).slice(seen).includes("watch gone"),
    );
    await settle(driver);
    const state = await frameState(driver);
    assert.equal(state.meta, "uzun.mvd · Uzun belge");
    assert.ok(state.text.includes("Dördüncü hali"));
  } finally {
    await session.close();
  }
});

// The reloads the reader asks for with the file unchanged on disk, so that only the key reloads.
test("Ctrl+R alone keeps the place, and of two reloads at once the last one's place is kept", async () => {
  const file = path.join(dir, "yeniden.mvd");
  await writeFile(file, longDocument("Birinci hali"));
  const session = await reportingSession(dir, [file]);
  const stopped = [];
  try {
    const { driver, window } = session;
    const ended = async () => (await session.lines()).filter((line) => line === "open ended").length;
    // A mark in the frame's window lives only as long as its document.
    const mark = () => driver.executeScript(() => (document.querySelector("iframe.viewer").contentWindow.kept = true));
    const reloaded = async () => {
      const now = await frameState(driver);
      return now.loaded && !(await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.kept));
    };
    await eventually("the document loaded", async () => (await frameState(driver)).loaded);
    await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.scrollTo(0, 1500));
    assert.equal((await frameState(driver)).scrollY, 1500);

    await mark();
    await pressKeys(window, "ctrl+r");
    await eventually("Ctrl+R reading the document again", reloaded);
    let scrollY;
    await eventually(() => `the place 1500 px down after Ctrl+R (scrolled to ${scrollY})`, async () => {
      scrollY = (await frameState(driver)).scrollY;
      return scrollY === 1500;
    });

    // Two reloads under way at once: the web process is held stopped until both have been
    // read, the first while the file is half written (an editor saving in parts), the second
    // once it is whole. The page gets the two results together.
    await mark();
    const pid = Number(await xdotool("getwindowpid", window));
    stopped.push(...(await webProcesses(pid)));
    for (const engine of stopped) process.kill(engine, "SIGSTOP");
    const whole = longDocument("İkinci hali");
    await writeFile(file, whole.slice(0, whole.length / 2));
    let count = await ended();
    await pressKeys(window, "F5");
    await eventually("F5's open ending", async () => (await ended()) > count);
    await writeFile(file, whole);
    count = await ended();
    await pressKeys(window, "ctrl+r");
    await eventually("Ctrl+R's open ending", async () => (await ended()) > count);
    for (const engine of stopped.splice(0)) process.kill(engine, "SIGCONT");
    await eventually("the whole file shown", async () => (await reloaded()) && (await frameState(driver)).text.includes("İkinci hali"));
    await eventually(() => `the place 1500 px down after two reloads (scrolled to ${scrollY})`, async () => {
      scrollY = (await frameState(driver)).scrollY;
      return scrollY === 1500;
    });
  } finally {
    for (const engine of stopped) process.kill(engine, "SIGCONT");
    await session.close();
  }
});

// An editor that writes the file in parts with pauses between them: the watch reads it half
// written, more than once. Whatever the file holds once the writes are done shows, at the place.
test("a file saved in parts comes back whole at the reader's place after the watch read it half written", async () => {
  const file = path.join(dir, "parcali.mvd");
  await writeFile(file, longDocument("Birinci hali"));
  const session = await reportingSession(dir, [file]);
  try {
    const { driver } = session;
    const ended = async () => (await session.lines()).filter((line) => line === "open ended").length;
    await eventually("the document loaded", async () => (await frameState(driver)).loaded);
    await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.scrollTo(0, 1500));
    const whole = longDocument("Kaydedilmiş hali");
    const parts = [whole.slice(0, whole.length / 3), whole.slice(whole.length / 3, (2 * whole.length) / 3)];
    await writeFile(file, "");
    for (const part of parts) {
      const count = await ended();
      await appendFile(file, part);
      // The pause is long enough for the watch to read the half-written file.
      await eventually("the watch reading the half-written file", async () => (await ended()) > count);
      await expectShell(driver, errorTree(NO_MANIFEST), "the half-written file");
    }
    await appendFile(file, whole.slice((2 * whole.length) / 3));
    await eventually("the whole file shown", async () => (await frameState(driver)).text.includes("Kaydedilmiş hali"));
    let scrollY;
    await eventually(() => `the place 1500 px down (scrolled to ${scrollY})`, async () => {
      scrollY = (await frameState(driver)).scrollY;
      return scrollY === 1500;
    });
    const { page } = await mvdRender(file);
    await expectShell(driver, readyTree({ label: "parcali.mvd", title: "Uzun belge", page }), "the saved document");
  } finally {
    await session.close();
  }
});

// A document with `added` paragraphs ("Eklenen 1" ...) after its heading, above 150 of its own
// ("Paragraf 1" ...) of different lengths, so that the same distance down the page meets another
// paragraph once text is added above it or the lines wrap anew.
function growingDocument(added) {
  const paragraphs = Array.from({ length: 150 }, (_, i) => `Paragraf ${i + 1}: ${"değişen uzunlukta bir satır ".repeat(4 + (i % 7) * 3)}`);
  const inserted = Array.from({ length: added }, (_, i) => `Eklenen ${i + 1}: ${"yeni bir satır ".repeat(10)}`);
  return manifestDocument({
    title: "Büyüyen belge",
    blocks: [{ type: "markdown", md: ["# Başlangıç", ...inserted, ...paragraphs].join("\n\n") }],
  });
}

// The paragraph at the frame's top, by its first two words, and how far into it the view starts,
// as a share of its height; null while the top is between paragraphs or no document is loaded.
const paragraphAtTop = (driver) =>
  driver.executeScript(() => {
    const frame = document.querySelector("iframe.viewer");
    const doc = frame?.contentDocument;
    if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") return null;
    for (const p of doc.querySelectorAll("p")) {
      const box = p.getBoundingClientRect();
      if (box.top <= 0 && box.bottom > 0) {
        return { text: p.textContent.split(":")[0], share: -box.top / box.height, width: frame.contentWindow.innerWidth };
      }
    }
    return null;
  });

// The reader's place is the paragraph at the top: text added above it on disk, read by the watch
// or by F5, a zoom in or out and back all leave the same paragraph at the top, as far into it.
test("the paragraph at the top stays there when text is added above it and through zoom", async () => {
  const file = path.join(dir, "buyuyen.mvd");
  await writeFile(file, growingDocument(0));
  const session = await reportingSession(dir, [file]);
  try {
    const { driver, window } = session;
    const kept = async () => (await session.lines()).filter((line) => line === "place kept").length;
    await eventually("the document loaded", async () => (await frameState(driver)).loaded);
    // Paragraph 80 at the top, the view 40% into it; the page has noted the place once the
    // window hears of it.
    const before = await kept();
    await driver.executeScript(() => {
      const view = document.querySelector("iframe.viewer").contentWindow;
      const paragraph = [...view.document.querySelectorAll("p")].find((p) => p.textContent.startsWith("Paragraf 80:"));
      const box = paragraph.getBoundingClientRect();
      view.scrollTo(0, view.scrollY + box.top + box.height * 0.4);
    });
    await eventually("the place noted", async () => (await kept()) > before);
    const reader = await paragraphAtTop(driver);
    assert.equal(reader.text, "Paragraf 80");

    const shows = (text) => async () => (await frameState(driver)).text.includes(text);
    // A zoom shows as the frame's width in the page's pixels: at 125% it holds a fifth fewer.
    const zoomed = (level) => async () => {
      const width = await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.innerWidth);
      return Math.abs(width - reader.width / level) <= 3;
    };
    for (const [change, act, done] of [
      ["text added above, read by the watch", () => writeFile(file, growingDocument(6)), shows("Eklenen 6")],
      ["text added above, read by F5", async () => {
        await writeFile(file, growingDocument(20));
        await pressKeys(window, "F5");
      }, shows("Eklenen 20")],
      ["zoom in", () => pressKeys(window, "ctrl+plus", "ctrl+plus"), zoomed(1.25)],
      ["zoom out", () => pressKeys(window, "ctrl+0", "ctrl+minus", "ctrl+minus"), zoomed(0.8)],
      ["text taken away above", () => writeFile(file, growingDocument(2)), async () => !(await shows("Eklenen 3")()) && (await shows("Eklenen 2")())],
    ]) {
      await act();
      await eventually(change, done);
      let top;
      await eventually(() => `${change}: paragraph 80 at the top, 40% into it (seen ${JSON.stringify(top)})`, async () => {
        top = await paragraphAtTop(driver);
        return top?.text === "Paragraf 80" && Math.abs(top.share - 0.4) < 0.05;
      }, { timeout: 10000 });
    }
    const { page } = await mvdRender(file);
    await expectShell(driver, readyTree({ label: "buyuyen.mvd", title: "Büyüyen belge", page }), "the page is mvd render's, byte for byte");
  } finally {
    await session.close();
  }
});

// End pressed right after F5, while the file is still being read, is the reader's last word on
// where to be: the document read again shows its end.
test("End pressed right after F5 shows the end of the document read again", async () => {
  const file = path.join(dir, "sona.mvd");
  await writeFile(file, longDocument("Birinci hali"));
  const session = await reportingSession(dir, [file]);
  try {
    const { driver, window } = session;
    await eventually("the document loaded", async () => (await frameState(driver)).loaded);
    await driver.executeScript(() => document.querySelector("iframe.viewer").contentWindow.scrollTo(0, 1500));
    await eventually("the place noted", async () => (await session.lines()).includes("place kept"));
    await driver.executeScript(() => { document.querySelector("iframe.viewer").beforeReload = true; });
    await pressKeys(window, "F5", "End");
    let seen;
    await eventually(() => `the end of the document read again (seen ${JSON.stringify(seen)})`, async () => {
      seen = await driver.executeScript(() => {
        const frame = document.querySelector("iframe.viewer");
        const doc = frame?.contentDocument;
        if (!doc || frame.beforeReload || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") return null;
        return { y: frame.contentWindow.scrollY, end: doc.documentElement.scrollHeight - frame.contentWindow.innerHeight };
      });
      return seen !== null && seen.end > 1500 && Math.abs(seen.y - seen.end) <= 1;
    }, { timeout: 10000 });
  } finally {
    await session.close();
  }
});

// A document opened through a symbolic link, whose file lives in another folder: a save of that
// file shows, and so does the link pointed at another file.
test("a document opened through a symbolic link reloads when its file is saved or the link moves", async () => {
  const folder = await mkdtemp(path.join(dir, "hedef-"));
  const [first, second] = [path.join(folder, "birinci.mvd"), path.join(folder, "ikinci.mvd")];
  await writeFile(first, longDocument("Birinci hali"));
  await writeFile(second, longDocument("Başka dosya"));
  const link = path.join(dir, "baglanti.mvd");
  await symlink(first, link);
  const session = await reportingSession(dir, [link]);
  try {
    const { driver } = session;
    const shows = (heading) => async () => {
      const now = await frameState(driver);
      return now.loaded && now.text.includes(heading);
    };
    await eventually("the linked document", shows("Birinci hali"));
    await writeFile(first, longDocument("Kaydedilen hali"));
    await eventually("the linked file's save", shows("Kaydedilen hali"));
    // Pointed elsewhere as a tool does it: a new link renamed over the old one.
    await symlink(second, `${link}.yeni`);
    await rename(`${link}.yeni`, link);
    await eventually("the file the link points to now", shows("Başka dosya"));
    await writeFile(second, longDocument("Başka dosyanın kaydı"));
    await eventually("a save of the file the link points to now", shows("Başka dosyanın kaydı"));
  } finally {
    await session.close();
  }
});

test("F5 in the error state opens the fixed file", async () => {
  const file = path.join(dir, "onarilan.mvd");
  await writeFile(file, "<p>no manifest yet</p>");
  const session = await reportingSession(dir, [file]);
  try {
    const { driver, window } = session;
    await expectShell(driver, errorTree("Geçerli MVD manifest bulunamadı."), "the error state");
    // Without a document shown nothing is watched: the error stays until F5.
    await eventually("the watch ended", async () => (await session.lines()).includes("watch none"));
    await writeFile(file, manifestDocument({ title: "Onarıldı" }));
    await expectShell(driver, errorTree("Geçerli MVD manifest bulunamadı."), "still the error state");
    await pressKeys(window, "F5");
    const { page } = await mvdRender(file);
    await expectShell(driver, readyTree({ label: "onarilan.mvd", title: "Onarıldı", page }), "the fixed file");
  } finally {
    await session.close();
  }
});

// A document of about `bytes` made of many blocks: sections, each with a text heading, a
// paragraph and a small table, and a last section whose text holds a word found nowhere else.
async function writeManyBlocks(bytes) {
  const file = path.join(dir, `bolumler-${bytes}.mvd`);
  const sections = [];
  let size = 0;
  for (let i = 1; size < bytes; i += 1) {
    const section = {
      type: "section",
      title: `Bölüm ${i}`,
      blocks: [
        { type: "markdown", md: `## Alt başlık ${i}\n\nŞube ${i} için ${"kısa bir açıklama ".repeat(20)}` },
        { type: "table", columns: ["Ay", "Satış", "Gider"], rows: Array.from({ length: 12 }, (_, m) => [`Ay ${m + 1}`, i * m, `${m},5`]) },
      ],
    };
    size += JSON.stringify(section).length;
    sections.push(section);
  }
  const closing = Array.from({ length: 40 }, (_, p) => `Kapanış paragrafı ${p + 1}.`).join("\n\n");
  sections.push({ type: "section", title: "Son bölüm", blocks: [{ type: "markdown", md: `Zeytinlik sözcüğü yalnız burada.\n\n${closing}` }] });
  await writeFile(file, manifestDocument({ title: "Bölümlü rapor", blocks: sections }));
  return file;
}

// The blocks of the framed page, as the page's column and its sections hold them: how many have
// a box on screen, and how many have not.
const framedBlocks = (driver) =>
  driver.executeScript(() => {
    const doc = document.querySelector("iframe.viewer")?.contentDocument;
    if (!doc || doc.URL !== "about:srcdoc" || doc.readyState !== "complete") return null;
    const blocks = [...doc.querySelectorAll(":is(.mvd-wrap, .mvd-section) > *")];
    const shown = blocks.filter((block) => block.getClientRects().length > 0).length;
    return { shown, hidden: blocks.length - shown, titleShown: doc.querySelector(".mvd-title").getClientRects().length > 0 };
  });

test("a big document shows its first screen at once and the rest a part at a time, to the whole page", async () => {
  const file = await writeManyBlocks(3_000_000);
  const session = await reportingSession(dir, [file]);
  try {
    const { driver, window } = session;
    // The page's first screen is there while later blocks are still to come, and the web process
    // answers meanwhile: this very script runs between the parts.
    const partly = await eventually("the page showing a part of itself first", async () => {
      const blocks = await framedBlocks(driver);
      return blocks && blocks.shown > 0 && blocks.hidden > 0 ? blocks : null;
    }, { timeout: 120000 });
    assert.equal(partly.titleShown, true, "the page's title is on the first screen");

    // A search covers the whole document from the start: the word is in its last block.
    await pressKeys(window, "ctrl+f");
    await eventually("Ctrl+F showing the search bar", async () => (await session.lines()).includes("find-bar shown"));
    await typeText(window, "zeytinlik");
    await eventually("the search finding the word in the last block", async () =>
      (await session.lines()).includes("find-count 1 eşleşme"), { timeout: 120000 });
    // And puts it on screen.
    const onScreen = () =>
      driver.executeScript(() => {
        const view = document.querySelector("iframe.viewer").contentWindow;
        const selection = view.getSelection();
        if (selection.rangeCount === 0) return null;
        const box = selection.getRangeAt(0).getBoundingClientRect();
        return { text: selection.toString(), within: box.height > 0 && box.top >= 0 && box.bottom <= view.innerHeight };
      });
    assert.deepEqual(await eventually("the match on screen", async () => {
      const seen = await onScreen();
      return seen?.within ? seen : null;
    }), { text: "Zeytinlik", within: true });
    await pressKeys(window, "Escape");

    const whole = await eventually("the page showing all of itself", async () => {
      const blocks = await framedBlocks(driver);
      return blocks && blocks.hidden === 0 ? blocks : null;
    }, { timeout: 120000 });
    assert.ok(whole.shown > 1000, `${whole.shown} blocks`);
    const { page } = await mvdRender(file);
    await expectShell(driver, readyTree({ label: path.basename(file), title: "Bölümlü rapor", page }), "the page is mvd render's, byte for byte");

    // The outline reaches the last heading, and F5 keeps the place far down the page.
    await pressKeys(window, "F9");
    await eventually("F9 showing the outline", async () => (await session.lines()).includes("outline shown"));
    await pressKeys(window, "End", "Return");
    const lastAtTop = () =>
      driver.executeScript(() => {
        const doc = document.querySelector("iframe.viewer").contentDocument;
        const heading = [...doc.querySelectorAll("h2")].find((h) => h.textContent === "Son bölüm");
        return Math.abs(heading.getBoundingClientRect().top) <= 1 ? doc.defaultView.scrollY : null;
      });
    const place = await eventually("the outline scrolling to the last heading", lastAtTop);
    // The reload draws a new frame; the old one is known by a mark of the test's own.
    await driver.executeScript(() => { document.querySelector("iframe.viewer").beforeReload = true; });
    await pressKeys(window, "F5");
    await eventually("F5 keeping the reader's place", async () => {
      return driver.executeScript((place) => {
        const frame = document.querySelector("iframe.viewer");
        const doc = frame?.contentDocument;
        return !!doc && !frame.beforeReload && doc.URL === "about:srcdoc" && doc.readyState === "complete" &&
          frame.contentWindow.scrollY === place;
      }, place);
    }, { timeout: 120000 });
  } finally {
    await session.close();
  }
});
