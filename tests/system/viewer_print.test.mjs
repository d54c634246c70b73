// The Print button prints the framed document only, and "Print to File" proposes the document's
// own name with ".pdf" in its folder. The shipped program is used here, since a web view under
// automation does not print: the test clicks the button with the pointer, picks the
// print-to-file printer in the real print dialog, and reads the PDF back with pdftotext.
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { copyFile, mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { manifestDocument, pressUntilClosed, waitForWindow, writeDocuments } from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

const run = promisify(execFile);
const PROGRAM = process.env.TAVROK_PROGRAM;
const TITLE = "Baskı deneme raporu";
const BODY = "Bu paragraf kağıda basılacak belge metnidir.";
// The Print button's place in the window: the toolbar's padding, then the Open button.
const PRINT_BUTTON = { x: 150, y: 27 };

let dir;
let program;

before(async () => {
  assert.ok(PROGRAM, "TAVROK_PROGRAM names the program");
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-print-"));
  // The document lies in a folder of its own, away from the program's working directory.
  const docs = await writeDocuments(path.join(dir, "belgeler"), [
    ["baski.mvd", manifestDocument({ title: TITLE, blocks: [{ type: "markdown", md: BODY }] })],
  ]);
  // Only the print-to-file printer, so that the dialog is the same on every machine.
  const config = path.join(dir, "config");
  await mkdir(path.join(config, "gtk-3.0"), { recursive: true });
  await writeFile(path.join(config, "gtk-3.0", "settings.ini"), "[Settings]\ngtk-print-backends=file\n");
  program = spawn(PROGRAM, [docs["baski.mvd"]], {
    cwd: dir,
    // The print dialog is found by its English title.
    env: { ...process.env, XDG_CONFIG_HOME: config, LANGUAGE: "en" },
    stdio: "ignore",
  });
});
after(async () => {
  program?.kill("SIGKILL");
  await rm(dir, { recursive: true, force: true });
});

// The darkest pixel of a small box around `point` in the window, 0 (black) to 1 (white).
async function darkest(window, { x, y }) {
  const { stdout } = await run("sh", [
    "-c",
    `import -silent -window ${window} -crop 40x10+${x - 20}+${y - 5} +repage -colorspace Gray -format '%[fx:minima]' info:`,
  ]);
  return Number(stdout);
}

async function pdfText(file) {
  // A file still being written does not read yet.
  return eventually(`the text of ${file}`, async () => (await run("pdftotext", ["-enc", "UTF-8", file, "-"])).stdout, {
    timeout: 60000,
  });
}

test("the Print button prints the document's text and not the toolbar's", async () => {
  const window = await waitForWindow("Tavrok");
  // The button's dark label shows once the document is there.
  await eventually("the Print button", async () => (await darkest(window, PRINT_BUTTON)) <= 0.5);
  await run("xdotool", ["mousemove", "--window", window, `${PRINT_BUTTON.x}`, `${PRINT_BUTTON.y}`, "click", "1"]);
  // Select the print-to-file printer and print.
  await pressUntilClosed(await waitForWindow("Print"), [["Down"], ["Return"]]);

  const printed = path.join(dir, "belgeler", "baski.pdf");
  const text = await pdfText(printed);
  const artifacts = process.env.TAVROK_ARTIFACTS_DIR;
  if (artifacts) {
    await mkdir(artifacts, { recursive: true });
    await copyFile(printed, path.join(artifacts, "printed.pdf"));
  }
  assert.ok(text.includes(TITLE), text);
  assert.ok(text.replace(/\s+/g, " ").includes(BODY), text);
  for (const toolbar of [".mvd aç", "Yazdır", "baski.mvd"]) {
    assert.ok(!text.includes(toolbar), `${toolbar} printed:\n${text}`);
  }
});
