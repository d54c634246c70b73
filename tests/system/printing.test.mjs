// Printing to PDF in the real window: what the print dialog proposes, and what the PDF holds.
// The test build proposes the print-to-file printer and a given file ("--automation-print") and
// reports the print's progress ("--automation-report"); the test confirms the real dialog with
// the keyboard and reads the PDF back with pdftotext, pdfinfo and pdftoppm.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import {
  descendants,
  mainWindowOf,
  webProcesses,
  manifestDocument,
  processes,
  pressUntilClosed,
  waitForWindow,
  windowGrey,
  writeDocuments,
  xdotool,
} from "./viewer_support.mjs";
import { eventually, PATIENCE, within } from "./wait.mjs";

const run = promisify(execFile);
const PROGRAM = process.env.TAVROK_AUTOMATION_PROGRAM;

const WIDE_COLUMNS = 200;
const LONG_ROWS = 5000;
const CALLOUTS = 40;

// Each heading carries words around its number and the last row one word, so that they can be
// found in a PDF's text even where tiny type gets spaces between its letters.
const wideHeading = (n) => `Sütun ${n} adı`;
const WIDE = manifestDocument({
  title: "Geniş tablo",
  blocks: [
    { type: "markdown", md: "Tablonun önünde bir paragraf." },
    {
      type: "table",
      title: "İki yüz sütun",
      columns: Array.from({ length: WIDE_COLUMNS }, (_, c) => wideHeading(c + 1)),
      rows: Array.from({ length: 40 }, (_, r) =>
        Array.from({ length: WIDE_COLUMNS }, (_, c) => (r === 39 && c === 0 ? "SonSatır" : `${r + 1}x${c + 1}`)),
      ),
    },
  ],
});

const LONG = manifestDocument({
  title: "Uzun rapor",
  blocks: [
    {
      type: "table",
      title: "Beş bin satır",
      columns: ["Sıra", "Bölge", "Ürün", "Adet", "Tutar"],
      rows: Array.from({ length: LONG_ROWS }, (_, r) =>
        r === LONG_ROWS - 1
          ? ["Son satır burada", "Ege", "Kalem", "3", "9,99"]
          : [`${r + 1}`, `Bölge ${r % 7}`, `Ürün ${r % 13}`, `${(r * 7) % 97}`, `${r},50`],
      ),
    },
  ],
});

// Callouts of several lines between paragraphs of varying length, so that some of them would
// fall across a page's end; each starts and ends with a word of its own.
const BLOCKS = manifestDocument({
  title: "Bloklar",
  blocks: Array.from({ length: CALLOUTS }, (_, i) => [
    { type: "markdown", md: "Ara paragraf metni. ".repeat(5 + ((i * 7) % 23)) },
    {
      type: "callout",
      tone: "info",
      text: `Başla${i}kutu ${"Uyarı notunun uzun gövdesi sürüp gider. ".repeat(12)} Bitir${i}kutu`,
    },
  ]).flat(),
});

let dir;
let docs;
let reports = 0;

before(async () => {
  assert.ok(PROGRAM, "TAVROK_AUTOMATION_PROGRAM names the test build");
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-printing-"));
  docs = await writeDocuments(dir, [
    ["genis.mvd", WIDE],
    ["uzun.mvd", LONG],
    ["bloklar.mvd", BLOCKS],
  ]);
  // Only the print-to-file printer, so that the dialog is the same on every machine.
  const config = path.join(dir, "config", "gtk-3.0");
  await mkdir(config, { recursive: true });
  await writeFile(path.join(config, "settings.ini"), "[Settings]\ngtk-print-backends=file\n");
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

async function reportLines(report) {
  return (await readFile(report, "utf8")).split("\n").filter(Boolean);
}

// Long: hundreds of pages are laid out and written on a machine that may be busy.
const until = (what, condition) => eventually(what, condition, { timeout: 180000, interval: 250 });

// A box of the 960 by 720 window inside the frame, below the toolbar.
const FRAME_BOX = { x: 40, y: 120, width: 600, height: 300 };

// Starts the test build on `doc` (through the command `wrap`, if given) with its print pointed at
// `pdf`, waits for the document to show, lets `beforePrint` see the window, and asks for the print
// until it starts, its dialog open: the program, its report's lines so far (`lines()`) and
// standard error (`errors()`), and `exited`, its exit code or signal once it ends.
async function startPrinting(doc, pdf, { env = {}, beforePrint, wrap = [] } = {}) {
  reports += 1;
  const report = path.join(dir, `report-${reports}.txt`);
  await writeFile(report, "");
  const args = [`--automation-print=${pdf}`, `--automation-report=${report}`, doc];
  const [command, ...prefix] = [...wrap, PROGRAM];
  const program = spawn(command, [...prefix, ...args], {
    cwd: dir,
    // The print dialog is found by its English title.
    env: { ...process.env, XDG_CONFIG_HOME: path.join(dir, "config"), LANGUAGE: "en", ...env },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let errors = "";
  program.stderr.on("data", (chunk) => (errors += chunk));
  let ended = null;
  const exited = new Promise((resolve) =>
    program.on("exit", (code, signal) => resolve((ended = { code, signal }))),
  );
  const lines = () => reportLines(report);
  try {
    // A loaded machine can take long to show the window.
    // Its own window: one of the program before it may still be going, under the same id.
    const window = await until("no window", () => {
      assert.equal(ended, null, `the program ended before its window showed: ${errors}`);
      return mainWindowOf(program.pid);
    });
    // The document is in the frame once the frame shows its type, light on dark or dark on light.
    await until("the document never showed", async () => {
      const { darkest, lightest } = await windowGrey(window, FRAME_BOX);
      return lightest - darkest > 0.4;
    });
    // Before Ctrl+P: the print dialog may come up over the window.
    if (beforePrint) await beforePrint(window);
    const started = async () => (await lines()).some((line) => line.startsWith("print "));
    await until("the print never started", async () => {
      await xdotool("windowfocus", "--sync", window).catch(() => {});
      await xdotool("key", "ctrl+p");
      // A key pressed while the window is still being mapped can be lost: pressed again after a
      // while without a sign.
      return eventually("the print starting", started, { timeout: 10000 }).catch(() => false);
    });
    return { program, window, dialog: await waitForWindow("Print"), lines, errors: () => errors, exited };
  } catch (error) {
    program.kill("SIGKILL");
    throw error;
  }
}

// Confirms the print dialog of a print that `startPrinting` began and waits for the print to end:
// the report's lines by then.
async function confirmPrint({ dialog, lines }) {
  await pressUntilClosed(dialog, [["Return"]]);
  await until("the print never ended", async () =>
    (await lines()).some((line) => line === "print finished" || line === "print failed"),
  );
  return lines();
}

// Opens `doc` in the test build, prints it through the print dialog to `pdf` and gives the
// report's "print" line. `beforePrint` sees the window once the document is shown.
async function printDocument(doc, pdf, options = {}) {
  const printing = await startPrinting(doc, pdf, options);
  try {
    const lines = await confirmPrint(printing);
    assert.ok(lines.includes("print finished"), JSON.stringify(lines));
    const artifacts = process.env.TAVROK_ARTIFACTS_DIR;
    if (artifacts) {
      await mkdir(artifacts, { recursive: true });
      await copyFile(pdf, path.join(artifacts, path.basename(pdf)));
    }
    return lines.find((line) => line.startsWith("print "));
  } finally {
    printing.program.kill("SIGKILL");
  }
}

async function pdfPages(pdf) {
  const { stdout } = await run("pdfinfo", [pdf]);
  return Number(/^Pages:\s+(\d+)/m.exec(stdout)[1]);
}

// The PDF's text, or one page's, with every space and line break taken out.
async function pdfLetters(pdf, page) {
  const range = page ? ["-f", `${page}`, "-l", `${page}`] : [];
  const { stdout } = await run("pdftotext", ["-enc", "UTF-8", ...range, pdf, "-"], { maxBuffer: 1 << 28 });
  return stdout.replace(/\s+/g, "");
}

// A page rendered in grey at a low resolution: its width, height and pixels (0 black to 255).
async function pageGreys(pdf, page) {
  const { stdout } = await run("pdftoppm", ["-gray", "-r", "30", "-f", `${page}`, "-l", `${page}`, pdf], {
    encoding: "buffer",
    maxBuffer: 1 << 26,
  });
  const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(stdout.subarray(0, 64).toString("latin1"));
  const width = Number(header[1]);
  const height = Number(header[2]);
  return { width, height, pixels: stdout.subarray(header[0].length) };
}

// The share of a page's pixels that are white, and whether its edges are white all round.
async function whiteness(pdf, page) {
  const { width, height, pixels } = await pageGreys(pdf, page);
  let white = 0;
  for (const value of pixels) if (value >= 250) white += 1;
  const edges = [];
  for (let x = 0; x < width; x += 1) edges.push(pixels[x], pixels[(height - 1) * width + x]);
  for (let y = 0; y < height; y += 1) edges.push(pixels[y * width], pixels[y * width + width - 1]);
  return { share: white / pixels.length, edgesWhite: edges.every((value) => value >= 250), darkest: Math.min(...pixels) };
}

test("a 200-column table prints every column heading and its last row on the page", async () => {
  const pdf = path.join(dir, "genis-baski.pdf");
  const line = await printDocument(docs["genis.mvd"], pdf);
  // What the dialog proposed before the test build pointed it elsewhere: the document's name
  // with ".pdf" in its folder.
  assert.equal(line, `print ${new URL(`file://${path.join(dir, "genis.pdf")}`).href}`);
  const letters = await pdfLetters(pdf);
  const found = new Set([...letters.matchAll(/Sütun(\d+)adı/g)].map((match) => Number(match[1])));
  const missing = Array.from({ length: WIDE_COLUMNS }, (_, c) => c + 1).filter((n) => !found.has(n));
  assert.deepEqual(missing, []);
  assert.ok(letters.includes("SonSatır"), "the last row");
  // Forty rows of a table set to fit the width take no more than a page or two.
  const pages = await pdfPages(pdf);
  assert.ok(pages >= 1 && pages <= 2, `${pages} pages`);
  const page = await whiteness(pdf, 1);
  assert.ok(page.edgesWhite, "white to the page's edges");
});

test("a 5,000-row report prints to its last row, on white pages", async (t) => {
  const pdf = path.join(dir, "uzun.pdf");
  await printDocument(docs["uzun.mvd"], pdf);
  const pages = await pdfPages(pdf);
  // A row takes at least a line of 8pt type and at most a few: between 20 and 100 rows a page.
  assert.ok(pages >= LONG_ROWS / 100 && pages <= LONG_ROWS / 20, `${pages} pages`);
  const letters = await pdfLetters(pdf);
  assert.ok(letters.includes("Sonsatırburada"), "the last row");
  assert.ok(letters.includes("SıraBölgeÜrünAdetTutar"), "the header row");
  const repeated = [...letters.matchAll(/SıraBölgeÜrünAdetTutar/g)].length;
  // The engine does not repeat a table's header row on later pages: say how often it printed.
  t.diagnostic(`${pages} pages; the header row printed ${repeated} time(s)`);
  for (const page of [1, Math.ceil(pages / 2), pages]) {
    const { share, edgesWhite } = await whiteness(pdf, page);
    assert.ok(edgesWhite, `page ${page} is white to its edges`);
    assert.ok(share > 0.6, `page ${page} is mostly white: ${share}`);
  }
});

test("in the dark appearance the print is dark on white, and callouts stay whole", async () => {
  const pdf = path.join(dir, "bloklar.pdf");
  await printDocument(docs["bloklar.mvd"], pdf, {
    env: { GTK_THEME: "Adwaita:dark" },
    // The document is dark on the screen.
    beforePrint: async (window) => {
      const { mean } = await windowGrey(window, FRAME_BOX);
      assert.ok(mean < 0.3, `the shown document is dark: ${mean}`);
    },
  });
  const pages = await pdfPages(pdf);
  assert.ok(pages >= 3, `${pages} pages`);
  const split = [];
  for (let page = 1; page <= pages; page += 1) {
    const { share, edgesWhite, darkest } = await whiteness(pdf, page);
    assert.ok(edgesWhite && share > 0.6, `page ${page} is light: ${share}`);
    assert.ok(darkest < 100, `page ${page} has dark type`);
    const letters = await pdfLetters(pdf, page);
    for (let i = 0; i < CALLOUTS; i += 1) {
      if (letters.includes(`Başla${i}kutu`) !== letters.includes(`Bitir${i}kutu`)) split.push(i);
    }
  }
  assert.deepEqual(split, [], "callouts split across pages");
});

// Whether process `pid` is ending (the kernel's PF_EXITING among the flags in /proc/PID/stat) or
// gone: a process that ends may still show for a while, in any state.
async function endingOrGone(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => null);
  if (stat === null) return true;
  // After the name, which may hold spaces: the state, then six fields to the flags.
  const flags = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[6]);
  return (flags & 0x4) !== 0;
}

// A signal that asks the program to stop ends it also while the print dialog is open: the dialog
// goes with the window, and nothing the program started stays.
test("SIGTERM, SIGINT and SIGHUP during the print dialog end the run with 0 and leave nothing", async () => {
  for (const signal of ["SIGTERM", "SIGINT", "SIGHUP"]) {
    const printing = await startPrinting(docs["genis.mvd"], path.join(dir, "sinyal.pdf"));
    const { program, errors } = printing;
    try {
      const started = await descendants(program.pid);
      assert.ok(started.length > 0, "the program started its web process");
      program.kill(signal);
      const seen = () => `${signal}: ${errors()}`;
      const ended = await within(PATIENCE, printing.exited);
      assert.deepEqual(ended, { code: 0, signal: null }, seen());
      const left = async () => {
        const now = new Set((await processes()).map((p) => p.pid));
        return started.filter((p) => now.has(p.pid));
      };
      // Nothing is left running: within a moment every process is gone or on its way out. A
      // killed sandbox's first process ends only once the kernel has freed all that ran in it,
      // which for a big web process on a busy machine takes seconds more, and then it goes.
      let stayed = [];
      try {
        await eventually(seen, async () => {
          stayed = await left();
          const flags = await Promise.all(stayed.map((p) => endingOrGone(p.pid)));
          return flags.every(Boolean);
        }, { timeout: 2000 });
        await eventually(seen, async () => (stayed = await left()).length === 0);
      } catch (error) {
        const out = [];
        for (const p of stayed) {
          const status = await readFile(`/proc/${p.pid}/status`, "utf8").catch(() => "");
          out.push([p.pid, p.name, status.match(/State:.*/)?.[0], status.match(/PPid:.*/)?.[0], await endingOrGone(p.pid)]);
        }
        throw new Error(`${error.message} ${JSON.stringify(out)}`);
      }
    } finally {
      program.kill("SIGKILL");
    }
  }
});

// The command that runs a program with `folder` as a file system of 64 KiB of its own. Any user
// may mount one in a mount namespace of a user namespace of their own, where the user keeps its
// id (the session bus checks it). The capabilities that the mount needs are dropped before the
// program starts, so that the engine's sandbox starts inside as it does outside.
function onSmallDisk(folder) {
  const mountThenRun = [
    "import ctypes, os, sys",
    "libc = ctypes.CDLL(None, use_errno=True)",
    'if libc.mount(b"tmpfs", sys.argv[1].encode(), b"tmpfs", 0, b"size=64k") != 0:',
    '    sys.exit("mount: " + os.strerror(ctypes.get_errno()))',
    "os.execv(sys.argv[2], sys.argv[2:])",
  ].join("\n");
  return [
    "/usr/bin/unshare",
    "--user",
    `--map-user=${process.getuid()}`,
    `--map-group=${process.getgid()}`,
    "--keep-caps",
    "--mount",
    "/usr/bin/python3",
    "-c",
    mountThenRun,
    folder,
    "/usr/bin/setpriv",
    "--inh-caps=-all",
    "--ambient-caps=-all",
    "--",
  ];
}

// A print that cannot be completed says so in a message dialog, and leaves no PDF that no reader
// opens: the folder gone after the dialog opened, a full disk and the web process killed while
// the dialog is open.
test("a print that fails says so in a dialog and leaves no PDF behind", async () => {
  const cases = [
    [
      "the folder deleted",
      async () => {
        const folder = await mkdtemp(path.join(dir, "gone-"));
        const pdf = path.join(folder, "silinen.pdf");
        const printing = await startPrinting(docs["genis.mvd"], pdf);
        await rm(folder, { recursive: true });
        return { printing, pdf, reason: /No such file or directory/ };
      },
    ],
    [
      "the disk full",
      async () => {
        const tiny = await mkdtemp(path.join(dir, "tiny-"));
        const target = path.join(tiny, "dolu.pdf");
        // Hundreds of pages: far more than 64 KiB.
        const printing = await startPrinting(docs["uzun.mvd"], target, { wrap: onSmallDisk(tiny) });
        const { pid } = printing.program;
        const mounts = await readFile(`/proc/${pid}/mountinfo`, "utf8");
        assert.match(mounts, new RegExp(` ${tiny} .* tmpfs `), "the program prints onto the small disk");
        // The small disk is seen only from inside the program's mount namespace.
        return { printing, pdf: `/proc/${pid}/root${target}`, reason: /No space left on device/ };
      },
    ],
    [
      "the web process killed",
      async () => {
        const pdf = path.join(dir, "olen.pdf");
        const printing = await startPrinting(docs["genis.mvd"], pdf);
        const web = await webProcesses(printing.program.pid);
        assert.ok(web.length > 0, "a web process to kill");
        for (const pid of web) process.kill(pid, "SIGKILL");
        return { printing, pdf, reason: /^Belgeyi çizen web süreci yazdırma sırasında sona erdi\.$/ };
      },
    ],
  ];
  for (const [name, start] of cases) {
    const { printing, pdf, reason } = await start();
    try {
      await pressUntilClosed(printing.dialog, [["Return"]]);
      let lines = [];
      const message = await until(
        () => `${name}: a message (report: ${lines.join(" / ")}; standard error: ${printing.errors()})`,
        async () => (lines = await printing.lines()).find((line) => line.startsWith("message ")),
      );
      const [text, secondary] = message.slice("message ".length).split(" | ");
      assert.equal(text, "Belge yazdırılamadı.", name);
      assert.match(secondary, reason, name);
      assert.ok(!existsSync(pdf), `${name}: ${pdf} was left`);
    } finally {
      printing.program.kill("SIGKILL");
      // Its window gone before the next case looks for one.
      await printing.exited;
    }
  }
});
