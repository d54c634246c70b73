// How the framed document reads in the real window: right-to-left languages, wide tables in
// their own scrolling box, and the outline panel. The page is read through WebDriver, the
// outline through the test build's report ("--automation-report"), and keys go to the window
// through xdotool. The frame's document stays exactly what `mvd render` writes.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFile, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { openSession } from "./session.mjs";
import { answerOpenDialog, clickButton, manifestDocument, mvdRender, pressKeys, waitForWindow, writeDocuments } from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const run = promisify(execFile);
const EXAMPLE = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "examples", "rapor.mvd");

const RTL = ["ar", "he", "fa", "ur", "ku-Arab"];
const LTR = ["tr", "ku-Latn"];

function languageDocument(lang) {
  return manifestDocument({
    lang,
    title: `Belge ${lang}`,
    blocks: [
      { type: "markdown", md: "Bir paragraf, sonunda noktası olan." },
      { type: "callout", tone: "info", text: "Bir not." },
      { type: "table", columns: ["Birinci", "İkinci", "Üçüncü"], rows: [["1", "2", "3"]] },
    ],
  });
}

const WIDE = manifestDocument({
  title: "Geniş tablo",
  blocks: [
    {
      type: "table",
      title: "Altmış sütun",
      columns: Array.from({ length: 60 }, (_, c) => `Sütun ${c + 1}`),
      rows: Array.from({ length: 100 }, (_, r) => Array.from({ length: 60 }, (_, c) => `${r + 1}x${c + 1}`)),
    },
    { type: "markdown", md: "Tablodan sonraki paragraf." },
  ],
});

let dir;
let docs;
let session;
let report;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-view-"));
  docs = await writeDocuments(dir, [
    // Names that differ from their first letter, so that the dialog's completion never offers
    // another one.
    ...[...RTL, ...LTR].map((lang, index) => [`${index + 1}-dil.mvd`, languageDocument(lang)]),
    ["genis.mvd", WIDE],
    ["bozuk.mvd", "<!doctype html><p>Manifest yok.</p>\n"],
  ]);
  docs["rapor.mvd"] = path.join(dir, "rapor.mvd");
  await copyFile(EXAMPLE, docs["rapor.mvd"]);
  report = path.join(dir, "report.txt");
  await writeFile(report, "");
  session = await openSession({ args: [`--automation-report=${report}`, docs["rapor.mvd"]] });
});
after(async () => {
  await session?.close();
  await rm(dir, { recursive: true, force: true });
});

async function lines() {
  return (await readFile(report, "utf8")).split("\n").filter(Boolean);
}

// The first line reported from line `from` on that `matches`; gives its index and text.
async function expectLine(from, matches, what) {
  let all = [];
  return eventually(
    () => `${what}: ${JSON.stringify(all.slice(from))}`,
    async () => {
      all = await lines();
      const at = all.findIndex((line, index) => index >= from && matches(line));
      return at >= 0 ? { at, line: all[at] } : null;
    },
  );
}

// Waits until the frame holds exactly what `mvd render` writes for `file`.
async function expectShown(file) {
  const { page } = await mvdRender(file);
  await session.driver.wait(
    () => session.driver.executeScript((page) => {
      const frame = document.querySelector("iframe.viewer");
      return frame?.getAttribute("srcdoc") === page && frame.contentDocument?.readyState === "complete";
    }, page),
    60000,
    `the frame never showed ${file}`,
  );
}

async function open(file) {
  await clickButton(session.driver, ".mvd aç");
  await answerOpenDialog(file);
  await expectShown(file);
}

async function keys(...strokes) {
  await pressKeys(await waitForWindow("Tavrok"), "--delay", "100", ...strokes);
}

function inFrame(script, ...args) {
  return session.driver.executeScript(
    `const page = document.querySelector("iframe.viewer").contentDocument; return (${script})(page, ...arguments);`,
    ...args,
  );
}

// The headings of a manifest in document order with their nesting: the title, then each block's
// own: a section's title one deeper than the section around it, a table's title below the
// titles around it, and a text heading below them by its level ("#" and "##" one down).
function manifestOutline(manifest) {
  const entries = [`0:${manifest.title}`];
  const walk = (blocks, sections) => {
    for (const block of blocks) {
      if (block.type === "markdown") {
        for (const [, hashes, text] of block.md.matchAll(/^(#{1,6}) +(.+)$/gm)) {
          entries.push(`${sections + Math.max(1, hashes.length - 1)}:${text.trim()}`);
        }
      } else if (block.type === "table" && block.title !== undefined) {
        entries.push(`${sections + 1}:${block.title}`);
      } else if (block.type === "section") {
        if (block.title !== undefined) entries.push(`${sections + 1}:${block.title}`);
        walk(block.blocks ?? [], sections + 1);
      }
    }
  };
  walk(manifest.blocks, 0);
  return entries;
}

// The list's path ("0:1") of entry `index` of an outline given as "depth:text", each entry
// under the last one less deep.
function treePath(entries, index) {
  const path = [];
  for (const entry of entries.slice(0, index + 1)) {
    const depth = Number(entry.slice(0, entry.indexOf(":")));
    path.length = Math.min(path.length, depth + 1);
    if (path.length === depth + 1) path[depth] += 1;
    else path.push(0);
  }
  return path.join(":");
}

async function manifestOf(file) {
  const text = await readFile(file, "utf8");
  const json = /<script[^>]*id="mvd-content"[^>]*>([\s\S]*?)<\/script>/.exec(text)[1];
  return JSON.parse(json);
}

test("the outline lists the document's headings and scrolls the frame to the one chosen", async () => {
  await expectShown(docs["rapor.mvd"]);
  const expected = manifestOutline(await manifestOf(docs["rapor.mvd"]));
  const { line } = await expectLine(0, (line) => line.startsWith("outline ") && line !== "outline ", "no outline");
  assert.equal(line, `outline ${expected.join(" | ")}`);
  assert.ok(!(await lines()).includes("outline shown"), "hidden until asked for");

  // F9 gives the keyboard to the list, at the heading in view: the title. The fourth heading is
  // the table's title. The keys wait until the panel has narrowed the page, so that they meet
  // the list as the reader would see it.
  const from = (await lines()).length;
  const wide = await session.driver.executeScript(() => document.documentElement.clientWidth);
  await keys("F9");
  await expectLine(from, (line) => line === "outline shown", "F9 did not show the outline");
  await session.driver.wait(
    () => session.driver.executeScript((wide) => document.documentElement.clientWidth < wide, wide),
    30000,
    "the panel did not take its place beside the page",
  );
  await keys("Down", "Down", "Down");
  await expectLine(from, (line) => line === `outline-current ${treePath(expected, 3)}`, "Down did not reach the fourth heading");
  await keys("Return");
  const chosen = expected[3].slice(expected[3].indexOf(":") + 1);
  await session.driver.wait(
    () => inFrame((page, text) => {
      const heading = [...page.querySelectorAll("h2")].find((h) => h.textContent === text);
      return Math.abs(heading.getBoundingClientRect().top) <= 1 && page.scrollingElement.scrollTop > 0;
    }, chosen),
    30000,
    `the frame did not scroll to ${chosen}`,
  );
  // The highlight follows the reading: the table's title, then a section title further down.
  await expectLine(from, (line) => line === "outline-current 0:1", "the chosen heading is not highlighted");
  const further = (await lines()).length;
  await inFrame((page) => [...page.querySelectorAll("section.mvd-section > h2")][0].scrollIntoView({ block: "start" }));
  await expectLine(further, (line) => line === "outline-current 0:2", "the highlight did not follow");
  assert.equal(await session.driver.executeScript(() => document.querySelector("iframe.viewer").getAttribute("srcdoc")), (await mvdRender(docs["rapor.mvd"])).page);

  // The outline follows the shown document, and goes with it.
  const next = (await lines()).length;
  await open(docs["genis.mvd"]);
  await expectLine(next, (line) => line === "outline 0:Geniş tablo | 1:Altmış sütun", "the outline did not follow");
  const failed = (await lines()).length;
  await clickButton(session.driver, ".mvd aç");
  await answerOpenDialog(docs["bozuk.mvd"]);
  await expectLine(failed, (line) => line === "outline hidden", "the outline stayed with the error");
  await keys("F9");
  await open(docs["rapor.mvd"]);
  await keys("F9");
  // The last F9 shows the outline; the one in the error state, handled before it, showed none.
  const shownLines = async () => (await lines()).filter((line) => line === "outline shown").length;
  await eventually("the last F9 showing the outline", async () => (await shownLines()) >= 2);
  const last = await lines();
  assert.equal(last.filter((line) => line === "outline shown").length, 2, JSON.stringify(last));
});

test("a wide table scrolls sideways in its own box, and the page does not", async () => {
  await open(docs["genis.mvd"]);
  // The reader's pointer is over the table, as when its rows are scrolled with the wheel.
  // The web view sits at the window's right edge, after the outline panel when that is shown.
  const [x, y, viewWidth] = await session.driver.executeScript(() => {
    const frame = document.querySelector("iframe.viewer");
    const table = frame.contentDocument.querySelector("table.mvd-table").getBoundingClientRect();
    const at = frame.getBoundingClientRect();
    return [Math.round(at.left + table.left + 40), Math.round(at.top + table.top + 80), window.innerWidth];
  });
  const window = await waitForWindow("Tavrok");
  const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", window]);
  const windowWidth = Number(/WIDTH=(\d+)/.exec(stdout)[1]);
  await run("xdotool", ["mousemove", "--window", window, String(windowWidth - viewWidth + x), String(y)]);
  await session.driver.wait(() => inFrame((page) => page.querySelector("table.mvd-table").matches(":hover")), 10000, "the pointer is not over the table");
  const box = await inFrame((page) => {
    const table = page.querySelector("table.mvd-table");
    const before = { wide: table.scrollWidth > table.clientWidth, pageWide: page.scrollingElement.scrollWidth > page.scrollingElement.clientWidth };
    table.scrollLeft = 400;
    return { ...before, left: table.scrollLeft, pageLeft: page.scrollingElement.scrollLeft };
  });
  assert.deepEqual(box, { wide: true, pageWide: false, left: 400, pageLeft: 0 });
});

test("documents in right-to-left languages read right to left; others left to right", async () => {
  for (const [index, lang] of [...RTL, ...LTR].entries()) {
    await open(docs[`${index + 1}-dil.mvd`]);
    const seen = await inFrame((page) => {
      const style = (selector) => page.defaultView.getComputedStyle(page.querySelector(selector));
      const [first, , last] = page.querySelectorAll("th");
      return {
        direction: style(".mvd-wrap p").direction,
        firstColumnOnTheRight: first.getBoundingClientRect().left > last.getBoundingClientRect().left,
        barOnTheRight: style(".mvd-callout").borderRightWidth === "4px" && style(".mvd-callout").borderLeftWidth === "0px",
      };
    });
    const rtl = RTL.includes(lang);
    assert.deepEqual(seen, { direction: rtl ? "rtl" : "ltr", firstColumnOnTheRight: rtl, barOnTheRight: rtl }, lang);
  }
});
