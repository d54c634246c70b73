// Reading comfort in the real window, driven with xdotool: the search bar, zoom, the keys, reload
// and the context menu. The test build writes what its native parts show to a report file
// ("--automation-report"); the page is read through WebDriver. Printing and closing use the
// shipped program, since a web view under automation does not print.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
  answerOpenDialog,
  differingPixels,
  expectShell,
  idleTree,
  manifestDocument,
  newMainWindow,
  pageSettled,
  pressKeys,
  pressUntilClosed,
  reportingSession as startReporting,
  settle,
  typeText,
  visibleWindows,
  waitForWindow,
  windowNames,
  windowPixels,
  writeDocuments,
  xdotool,
} from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const PROGRAM = process.env.TAVROK_PROGRAM;

// Places in the 960 by 720 window: the toolbar, and the frame below it.
const TOOLBAR = { x: 700, y: 25 };
const FRAME = { x: 480, y: 400 };

// "elma" three times in the document, in three cases, and nowhere in the toolbar.
const FRUIT = manifestDocument({
  title: "Meyve notları",
  blocks: [{ type: "markdown", md: "Elma ağacı büyüdü. Bir bardak elma suyu. Fırında ELMA turtası." }],
});

// A document whose file label and title, shown in the toolbar too, hold the searched word.
const ORCHARD = manifestDocument({
  title: "Elma bahçesi",
  blocks: [{ type: "markdown", md: "Bahçede bir elma ağacı var. Dalında ELMA çok." }],
});

let dir;
let docs;

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-reading-"));
  docs = await writeDocuments(dir, [
    ["meyve.mvd", FRUIT],
    ["ikinci.mvd", manifestDocument({ title: "İkinci belge" })],
    ["elma.mvd", ORCHARD],
  ]);
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

async function clickAt(window, { x, y }, button) {
  await xdotool("mousemove", "--window", window, String(Math.round(x)), String(Math.round(y)));
  await xdotool("click", String(button));
}

async function visibleWindow(name) {
  return (await visibleWindows(name))[0] ?? null;
}

// The test build with its report; `expectLine` waits for a line of it.
async function reportingSession(args = []) {
  const session = await startReporting(dir, args);
  return {
    ...session,
    // Waits for `line` among the lines reported after the first `from`; gives its index.
    async expectLine(from, line) {
      let all = [];
      return eventually(
        () => `"${line}" after line ${from} of ${JSON.stringify(all)}`,
        async () => {
          all = await session.lines();
          const at = all.indexOf(line, from);
          // The index, which is 0 for a line first in the report.
          return at >= 0 ? { at } : null;
        },
      ).then(({ at }) => at);
    },
  };
}

async function waitForFrameText(driver, text, timeout = 30000) {
  // A script that runs while the frame takes a new page can fail with the page it ran in:
  // looked at again, not given up on, which driver.wait would do.
  await eventually(
    `the frame showing ${text}`,
    () =>
      driver.executeScript(
        (text) => document.querySelector("iframe.viewer")?.contentDocument?.body?.textContent.includes(text) ?? false,
        text,
      ),
    { timeout },
  );
}

// The frame's selection, where the find controller puts the current match: its text and where
// it starts in the paragraph.
async function frameSelection(driver) {
  return driver.executeScript(() => {
    const selection = document.querySelector("iframe.viewer").contentWindow.getSelection();
    return { text: selection.toString(), offset: selection.anchorOffset };
  });
}

test("Ctrl+F finds, counts and steps through the matches; a miss says so; Escape clears", async () => {
  const session = await reportingSession([docs["meyve.mvd"]]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "ELMA turtası");

    await pressKeys(window, "ctrl+f");
    let at = await session.expectLine(0, "find-bar shown");
    await typeText(window, "elma");
    at = await session.expectLine(at, "find-count 3 eşleşme");
    // The bar searches as it is typed into, and "el" has three matches too: wait for the whole word.
    await driver.wait(async () => (await frameSelection(driver)).text === "Elma", 10000, "the first match is the current one");
    const first = await frameSelection(driver);

    // Enter and F3 go forward, Shift+Enter and Shift+F3 back, round past the end.
    const offsets = [first.offset];
    for (const key of ["Return", "F3", "F3"]) {
      await pressKeys(window, key);
      await driver.wait(async () => (await frameSelection(driver)).offset !== offsets.at(-1), 10000, key);
      offsets.push((await frameSelection(driver)).offset);
    }
    assert.equal(offsets[3], offsets[0], `three steps go round the three matches: ${offsets}`);
    assert.equal(new Set(offsets).size, 3, `${offsets}`);
    for (const key of ["shift+Return", "shift+F3"]) {
      await pressKeys(window, key);
      await driver.wait(async () => (await frameSelection(driver)).offset !== offsets.at(-1), 10000, key);
      offsets.push((await frameSelection(driver)).offset);
    }
    assert.deepEqual(offsets.slice(4), [offsets[2], offsets[1]], "back the way it came");

    // Escape with a match current leaves it unmarked: its selection, drawn in the current match's
    // colours, goes with the highlights.
    const stepped = (await session.lines()).length;
    await pressKeys(window, "F3");
    at = await session.expectLine(stepped, "find-count 3 / 3");
    await pressKeys(window, "Escape");
    at = await session.expectLine(at, "find-bar hidden");
    await driver.wait(async () => (await frameSelection(driver)).text === "", 10000, "Escape unselects the current match");

    await pressKeys(window, "ctrl+f");
    at = await session.expectLine(at, "find-bar shown");
    await typeText(window, "armut");
    at = await session.expectLine(at, "find-count Bulunamadı");

    const searched = at;
    await pressKeys(window, "Escape");
    at = await session.expectLine(searched, "find-bar hidden");
    await session.expectLine(searched, "find-count ");

    // Opened again, the bar starts empty: F3 finds nothing to count.
    await pressKeys(window, "ctrl+f");
    const reopened = await session.expectLine(at, "find-bar shown");
    await pressKeys(window, "F3", "Escape");
    const closed = await session.expectLine(reopened, "find-bar hidden");
    const counts = (await session.lines()).slice(reopened, closed).filter((line) => line.startsWith("find-count "));
    assert.ok(counts.every((line) => line === "find-count "), JSON.stringify(counts));
  } finally {
    await session.close();
  }
});

test("Ctrl+O opens the dialog, and opening another document closes the search bar", async () => {
  const session = await reportingSession([docs["meyve.mvd"]]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "ELMA turtası");
    await pressKeys(window, "ctrl+f");
    await typeText(window, "elma");
    let at = await session.expectLine(0, "find-count 3 eşleşme");

    await pressKeys(window, "ctrl+o");
    await answerOpenDialog(docs["ikinci.mvd"]);
    at = await session.expectLine(at, "find-bar hidden");
    await driver.wait(
      async () => (await driver.executeScript(() => document.querySelector(".meta")?.textContent)) === "ikinci.mvd · İkinci belge",
      30000,
    );

    // Cancelled, the dialog changes nothing.
    await pressKeys(window, "ctrl+o");
    await answerOpenDialog(null);
    await settle(driver);
    assert.equal(await driver.executeScript(() => document.querySelector(".meta").textContent), "ikinci.mvd · İkinci belge");
  } finally {
    await session.close();
  }
});

test("the zoom keys and Ctrl+scroll change the view's zoom within its bounds, and Ctrl+0 resets it", async () => {
  const session = await reportingSession([docs["meyve.mvd"]]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "ELMA turtası");
    const zooms = async (from) => (await session.lines()).slice(from).filter((line) => line.startsWith("zoom "));

    await pressKeys(window, "ctrl+plus");
    let at = await session.expectLine(0, "zoom 1.10");
    await pressKeys(window, "ctrl+equal");
    at = await session.expectLine(at, "zoom 1.25");
    await pressKeys(window, "ctrl+minus");
    at = await session.expectLine(at, "zoom 1.10");
    await pressKeys(window, "ctrl+0");
    at = await session.expectLine(at, "zoom 1.00");

    // Each wheel notch with Ctrl held is one step; without Ctrl the wheel only scrolls.
    await xdotool("mousemove", "--window", window, String(FRAME.x), String(FRAME.y));
    await xdotool("keydown", "ctrl", "click", "4", "keyup", "ctrl");
    at = await session.expectLine(at, "zoom 1.10");
    await xdotool("keydown", "ctrl", "click", "--repeat", "2", "5", "keyup", "ctrl");
    at = await session.expectLine(at, "zoom 0.90");
    await xdotool("click", "5");

    // Past the smallest step nothing changes any more.
    await pressKeys(window, ...Array(8).fill("ctrl+minus"));
    await pressKeys(window, "ctrl+0");
    const end = await session.expectLine(at + 1, "zoom 1.00");
    assert.deepEqual(await zooms(at + 1), ["zoom 0.80", "zoom 0.67", "zoom 0.50", "zoom 1.00"]);
    await pressKeys(window, ...Array(14).fill("ctrl+plus"));
    await pressKeys(window, "ctrl+0");
    await session.expectLine(end + 1, "zoom 1.00");
    const up = await zooms(end + 1);
    assert.deepEqual(up.slice(-2), ["zoom 3.00", "zoom 1.00"], JSON.stringify(up));
  } finally {
    await session.close();
  }
});

test("F5 and Ctrl+R read the shown document again, without loading the shell page again", async () => {
  const file = path.join(dir, "degisen.mvd");
  await writeFile(file, manifestDocument({ title: "Birinci hali" }));
  const session = await reportingSession([file]);
  try {
    const { driver, window } = session;
    await driver.wait(async () => (await driver.executeScript(() => document.querySelector(".meta")?.textContent)) === "degisen.mvd · Birinci hali", 30000);
    await driver.executeScript(() => {
      window.shellMarker = "aynı sayfa";
    });
    for (const [key, title] of [["F5", "İkinci hali"], ["ctrl+r", "Üçüncü hali"]]) {
      await writeFile(file, manifestDocument({ title }));
      await pressKeys(window, key);
      await driver.wait(
        async () => (await driver.executeScript(() => document.querySelector(".meta")?.textContent)) === `degisen.mvd · ${title}`,
        30000,
        key,
      );
    }
    assert.equal(await driver.executeScript(() => window.shellMarker), "aynı sayfa");
  } finally {
    await session.close();
  }
});

// A table of `rows` rows ("Satır 1" ...) between two paragraphs, then one of forty columns, wider
// than the page's column.
function tableDocument(title, rows) {
  const wide = Array.from({ length: 40 }, (_, c) => `Sütun ${c + 1}`);
  return manifestDocument({
    title,
    blocks: [
      { type: "markdown", md: "Tablonun önünde bir paragraf." },
      { type: "table", columns: ["Sıra", "Ad", "Tutar"], rows: Array.from({ length: rows }, (_, i) => [`Satır ${i + 1}`, "ad", String(i)]) },
      { type: "markdown", md: "Tablonun ardında son paragraf." },
      { type: "table", columns: wide, rows: [wide] },
    ],
  });
}

// The frame's place and which of the table's rows show in it, a row counting as shown where it
// is inside both the frame and whatever box of the table clips it.
async function shownRows(driver) {
  return driver.executeScript(() => {
    const view = document.querySelector("iframe.viewer").contentWindow;
    const table = view.document.querySelector(".mvd-table");
    const clip = table.getBoundingClientRect();
    const top = Math.max(0, clip.top);
    const bottom = Math.min(view.innerHeight, clip.bottom);
    const rows = [...table.tBodies[0].rows];
    const shown = [];
    // Rows are in order: a binary search finds the first that ends below the top.
    let low = 0;
    let high = rows.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (rows[middle].getBoundingClientRect().bottom <= top) low = middle + 1;
      else high = middle;
    }
    for (let i = low; i < rows.length && rows[i].getBoundingClientRect().top < bottom; i += 1) shown.push(i + 1);
    const root = view.document.documentElement;
    return { y: view.scrollY, end: root.scrollHeight - view.innerHeight, shown };
  });
}

test("the keyboard alone reaches every row of a tall table, which fills its column", async () => {
  const [small, big] = Object.values(
    await writeDocuments(dir, [
      ["otuz.mvd", tableDocument("Otuz satır", 30)],
      ["yuzbin.mvd", tableDocument("Yüz bin satır", 100000)],
    ]),
  );
  let session = await reportingSession([small]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "Tablonun ardında");
    // The tall table's header band and row lines run across the whole column; the wide table
    // scrolls sideways in its own box, and the page never does.
    let seenWidths;
    const widths = await eventually(
      () => `the wide table boxed: ${JSON.stringify(seenWidths)}`,
      async () => {
        seenWidths = await driver.executeScript(() => {
          const page = document.querySelector("iframe.viewer").contentDocument;
          const column = page.querySelector(".mvd-wrap");
          const style = getComputedStyle(column);
          const inner = column.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
          const [tall, wide] = page.querySelectorAll(".mvd-table");
          const rows = [...tall.rows].map((row) => row.getBoundingClientRect().width);
          const boxed = wide.scrollWidth > wide.clientWidth && wide.getBoundingClientRect().width <= inner + 1;
          const sideways = page.documentElement.scrollWidth > page.documentElement.clientWidth;
          return { boxed, sideways, inner, narrowest: Math.min(...rows) };
        });
        return seenWidths.boxed && !seenWidths.sideways ? seenWidths : null;
      },
    );
    assert.ok(widths.narrowest >= widths.inner - 2, JSON.stringify(widths));
    // Space, a page at a time, to the end of the document: every row shows on the way.
    const seen = new Set();
    let place = await shownRows(driver);
    while (place.y < place.end) {
      place.shown.forEach((row) => seen.add(row));
      const before = place.y;
      await pressKeys(window, "space");
      place = await eventually(`Space scrolls on from ${before}`, async () => {
        const now = await shownRows(driver);
        return now.y !== before ? now : null;
      });
    }
    place.shown.forEach((row) => seen.add(row));
    const missed = Array.from({ length: 30 }, (_, i) => i + 1).filter((row) => !seen.has(row));
    assert.deepEqual(missed, [], "rows never shown");
  } finally {
    await session.close();
  }
  session = await reportingSession([big]);
  try {
    const { driver, window } = session;
    // A page of some 6 MB: on a busy machine it takes a while.
    await waitForFrameText(driver, "Tablonun ardında", 120000);
    // End reaches the last row, and Home the first, with the paragraphs around them.
    for (const [key, row] of [["End", 100000], ["Home", 1]]) {
      await pressKeys(window, key);
      await eventually(
        (last) => `${key} shows row ${row}: ${JSON.stringify(last)}`,
        async () => {
          const { shown, y, end } = await shownRows(driver);
          return shown.includes(row) && y === (key === "End" ? end : 0) ? true : { y, end, shown: shown.slice(0, 3) };
        },
        { timeout: 60000 },
      );
    }
  } finally {
    await session.close();
  }
});

// A resized window draws the tall table as the same page read again at that size draws it: no
// band of the old layout (the header band the table keeps at the top while the pointer is on it)
// stays over its rows.
test("after the window is resized, the table is drawn as the document read again draws it", async () => {
  const { "altmis.mvd": file } = await writeDocuments(dir, [["altmis.mvd", tableDocument("Altmış satır", 60)]]);
  const session = await reportingSession([file]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "Tablonun ardında");
    const inFrame = (script) => driver.executeScript(`const page = document.querySelector("iframe.viewer").contentDocument; ${script}`);
    const kept = async () => (await session.lines()).filter((line) => line === "place kept").length;
    const count = await kept();
    await inFrame(`const row = page.querySelector(".mvd-table").tBodies[0].rows[19];
      page.defaultView.scrollBy(0, row.getBoundingClientRect().top);`);
    await eventually("the place noted", async () => (await kept()) > count);
    await xdotool("mousemove", "--window", window, String(FRAME.x), String(FRAME.y));
    const headerAtTop = () =>
      inFrame(`const th = page.querySelector(".mvd-table th");
        return page.defaultView.scrollY > 0 && Math.abs(th.getBoundingClientRect().top) <= 1;`);
    await eventually("the header band at the top, over row 20", headerAtTop);
    const width = await inFrame("return page.defaultView.innerWidth;");
    await xdotool("windowsize", window, "700", "720");
    await eventually("the frame narrowed", async () => (await inFrame("return page.defaultView.innerWidth;")) < width);
    await eventually("the header band at the top after the resize", headerAtTop);
    await pageSettled(driver);
    // Inside the frame, away from its edges and the ring along them.
    const box = { x: 40, y: 120, width: 560, height: 400 };
    const resized = await windowPixels(window, box);
    // The place restored in the document read again says that it has loaded.
    const from = (await session.lines()).length;
    await pressKeys(window, "F5");
    await session.expectLine(from, "place restored");
    // The pointer is on the new document's table once it moves there.
    await xdotool("mousemove", "--window", window, String(FRAME.x + 1), String(FRAME.y));
    await eventually("the header band at the top of the document read again", headerAtTop);
    await pageSettled(driver);
    const reread = await windowPixels(window, box);
    // The same scroll position and layout come out a pixel apart, depending on the way the view
    // got there (the rows' boxes start at fractions of a pixel): a stale band differs at any shift.
    const differing = Math.min(...[-1, 0, 1].map((shift) => differingPixels(resized, reread, box.width, shift)));
    assert.ok(differing <= reread.length / 200, `${differing} of ${reread.length} pixels differ`);
  } finally {
    await session.close();
  }
});

test("with no document shown, F5, Ctrl+R, Ctrl+F and Ctrl+P do nothing", async () => {
  const session = await reportingSession();
  try {
    const { driver, window } = session;
    await expectShell(driver, idleTree(), "idle");
    await driver.executeScript(() => {
      window.shellMarker = "aynı sayfa";
    });
    await pressKeys(window, "F5", "ctrl+r", "ctrl+f", "ctrl+p");
    // The zoom line shows that the keys before it were handled; the round trip, that whatever
    // they started has completed.
    await pressKeys(window, "ctrl+plus");
    await session.expectLine(0, "zoom 1.10");
    await settle(driver);
    await expectShell(driver, idleTree(), "still idle");
    assert.equal(await driver.executeScript(() => window.shellMarker), "aynı sayfa");
    assert.deepEqual(await session.lines(), ["zoom 1.10"], "no search bar");
  } finally {
    await session.close();
  }
});

test("the document's context menu offers copy, select all, find and the outline; the shell page has none", async () => {
  const session = await reportingSession([docs["meyve.mvd"]]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "ELMA turtası");
    const menus = async () => (await session.lines()).filter((line) => line.startsWith("menu "));
    // Each right-click waits for the one before it to be handled, as a person's would: a menu to
    // be gone, or the shell page to have turned its menu down.
    const closed = async () => (await session.lines()).filter((line) => line === "context menu closed").length;
    await driver.executeScript(() => {
      window.refusedMenus = 0;
      document.addEventListener("contextmenu", (event) => {
        if (event.defaultPrevented) window.refusedMenus += 1;
      });
    });

    // The middle of the document's paragraph, in window coordinates.
    const paragraph = await driver.executeScript(() => {
      const frame = document.querySelector("iframe.viewer");
      const box = [...frame.contentDocument.querySelectorAll("p")]
        .find((p) => p.textContent.includes("ELMA"))
        .getBoundingClientRect();
      const offset = frame.getBoundingClientRect();
      return { x: offset.left + box.left + box.width / 2, y: offset.top + box.top + box.height / 2 };
    });

    await clickAt(window, paragraph, 3);
    await session.expectLine(0, "menu select-all separator find outline");
    // Its first entry, "Tümünü Seç", selects the document and nothing of the shell page.
    await pressKeys(window, "Down", "Return");
    await driver.wait(async () => (await frameSelection(driver)).text.includes("ELMA turtası"), 10000, "select all");
    assert.equal(await driver.executeScript(() => document.getSelection().toString()), "");
    await driver.wait(async () => (await closed()) === 1, 10000, "the first menu closed");

    // Right on the toolbar: nothing; the next menu, on the selected text, is the second one.
    await clickAt(window, TOOLBAR, 3);
    await driver.wait(() => driver.executeScript(() => window.refusedMenus === 1), 10000, "the toolbar's menu turned down");
    await clickAt(window, paragraph, 3);
    await session.expectLine(1, "menu copy select-all separator find outline");
    assert.deepEqual(await menus(), ["menu select-all separator find outline", "menu copy select-all separator find outline"]);

    // The last entry but one, "Bul", opens the search bar.
    await pressKeys(window, "Up", "Up", "Return");
    await session.expectLine(0, "find-bar shown");
    await driver.wait(async () => (await closed()) === 2, 10000, "the second menu closed");
    // The last, "Ana hat", shows the outline.
    const before = (await session.lines()).length;
    await clickAt(window, paragraph, 3);
    await driver.wait(async () => (await session.lines()).slice(before).some((line) => line.startsWith("menu ")), 10000, "no menu");
    await pressKeys(window, "Up", "Return");
    await session.expectLine(before, "outline shown");
  } finally {
    await session.close();
  }
});

// Presses `keys` until the window named `name` shows: keys pressed before the shell page has
// loaded do nothing.
async function pressUntilShown(window, keys, name) {
  for (let attempt = 0; attempt < 20; attempt += 1) {
    await pressKeys(window, ...keys);
    const shown = await eventually(name, () => visibleWindow(name), { timeout: 1500 }).catch(() => null);
    if (shown) return shown;
  }
  assert.fail(`${keys} never showed ${name}`);
}

// The shipped program, with only the print-to-file printer and its dialogs in English.
async function shippedProgram(args) {
  const config = path.join(dir, "config");
  await mkdir(path.join(config, "gtk-3.0"), { recursive: true });
  await writeFile(path.join(config, "gtk-3.0", "settings.ini"), "[Settings]\ngtk-print-backends=file\n");
  const child = spawn(PROGRAM, args, {
    cwd: dir,
    env: { ...process.env, XDG_CONFIG_HOME: config, LANGUAGE: "en" },
    stdio: "ignore",
  });
  const exited = once(child, "exit");
  return { child, exited, window: await newMainWindow(child.pid) };
}

test("Ctrl+P opens the print dialog only with a document shown; Ctrl+W and Ctrl+Q end the program", async () => {
  assert.ok(PROGRAM, "TAVROK_PROGRAM names the program");

  const idle = await shippedProgram([]);
  try {
    await pressUntilClosed(await pressUntilShown(idle.window, ["ctrl+o"], "Aç"), [["Escape"]]);
    // Ctrl+O after Ctrl+P shows that the page had the keys in turn.
    await pressKeys(idle.window, "ctrl+p", "ctrl+o");
    const open = await waitForWindow("Aç");
    assert.ok(!(await windowNames()).includes("Print"), "no print dialog without a document");
    await pressUntilClosed(open, [["Escape"]]);
    await pressKeys(idle.window, "ctrl+w");
    assert.deepEqual(await idle.exited, [0, null]);
  } finally {
    idle.child.kill("SIGKILL");
  }

  const ready = await shippedProgram([docs["meyve.mvd"]]);
  try {
    // Ctrl+P before the document is shown does nothing; it is pressed again until it prints.
    await pressUntilClosed(await pressUntilShown(ready.window, ["ctrl+p"], "Print"), [["Escape"]]);
    await pressKeys(ready.window, "ctrl+q");
    assert.deepEqual(await ready.exited, [0, null]);
  } finally {
    ready.child.kill("SIGKILL");
  }
});

// The frame's text and the toolbar's, and where the shell page's own selection is: a match
// made current in the toolbar would be selected there.
async function findPlaces(driver) {
  return driver.executeScript(() => {
    const frame = document.querySelector("iframe.viewer");
    const selection = document.getSelection();
    return {
      frameText: frame.contentDocument.body.innerText,
      toolbarText: document.querySelector("header.toolbar").innerText,
      shellSelection: selection.rangeCount > 0 && !selection.isCollapsed,
    };
  });
}

test("the search counts, highlights and steps through the document only, never the toolbar", async () => {
  const session = await reportingSession([docs["elma.mvd"]]);
  try {
    const { driver, window } = session;
    await waitForFrameText(driver, "ELMA çok");
    const occurrences = (text, word) => text.toLocaleLowerCase("tr").split(word).length - 1;
    const places = await findPlaces(driver);
    let at = 0;
    for (const word of ["elma", "mvd"]) {
      // The toolbar holds the word ("elma.mvd · Elma bahçesi" and the ".mvd aç" button).
      assert.ok(occurrences(places.toolbarText, word) > 0, places.toolbarText);
      const inFrame = occurrences(places.frameText, word);
      await pressKeys(window, "ctrl+f");
      at = await session.expectLine(at, "find-bar shown");
      await typeText(window, word);
      at = await session.expectLine(at, `find-count ${inFrame > 0 ? `${inFrame} eşleşme` : "Bulunamadı"}`);
      await pressKeys(window, "Escape");
      at = await session.expectLine(at, "find-bar hidden");
    }

    // Round the matches once: every current match is the word in the frame, and the shell page
    // never gets a selection.
    const inFrame = occurrences(places.frameText, "elma");
    await pressKeys(window, "ctrl+f");
    await typeText(window, "elma");
    at = await session.expectLine(at, `find-count ${inFrame} eşleşme`);
    await driver.wait(async () => (await frameSelection(driver)).text.toLocaleLowerCase("tr") === "elma", 10000);
    const seen = [];
    for (let step = 0; step <= inFrame; step += 1) {
      const selection = await frameSelection(driver);
      assert.equal(selection.text.toLocaleLowerCase("tr"), "elma");
      assert.equal((await findPlaces(driver)).shellSelection, false);
      seen.push(`${selection.text}@${selection.offset}`);
      await pressKeys(window, "F3");
      await driver.wait(async () => {
        const next = await frameSelection(driver);
        return `${next.text}@${next.offset}` !== seen.at(-1);
      }, 10000, "F3 moves on");
    }
    assert.equal(new Set(seen.slice(0, inFrame)).size, inFrame, JSON.stringify(seen));
    assert.equal(seen[inFrame], seen[0], `round the ${inFrame} matches and back: ${seen}`);
  } finally {
    await session.close();
  }
});
