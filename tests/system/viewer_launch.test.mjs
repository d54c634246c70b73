// Launching the real program with and without documents: what the shell shows for each.
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { openSession, pageCall } from "./session.mjs";
import {
  NO_MANIFEST,
  OPEN_FAILED,
  errorTree,
  expectShell,
  idleTree,
  manifestDocument,
  mvdRender,
  readyTree,
  settle,
  windowNames,
  writeDocuments,
} from "./viewer_support.mjs";

const EXAMPLES = path.resolve(import.meta.dirname, "../../examples");

let dir;
let docs;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-launch-"));
  docs = await writeDocuments(dir, [
    ["ikinci.mvd", manifestDocument({ title: "İkinci belge" })],
    ["bozuk.mvd", Buffer.concat([Buffer.from(manifestDocument({})), Buffer.from([0xff])])],
    ["manifestsiz.mvd", "<!doctype html><p>id yok</p>"],
    ["liste.mvd", manifestDocument({}).replace(/>\{.*\}</s, ">[1, 2]<")],
    ["uc-sorun.mvd", manifestDocument({ schema: "movra/mvd/2.0", lang: "t", title: "  " })],
    ["cizilemez.mvd", manifestDocument({ subtitle: 5 })],
    ["isaretli.mvd", manifestDocument({ title: "<b>Kalın</b> & <script>alert(1)</script>" })],
    // A lone surrogate, written as a JSON escape: it cannot leave the program as UTF-8.
    ["yarim.mvd", manifestDocument({ title: "Yarım ·" }).replace("Yarım ·", "Yarım \\ud800 vekil")],
  ]);
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

async function withLaunch(args, body) {
  const session = await openSession({ args });
  try {
    await body(session.driver);
  } finally {
    await session.close();
  }
}

for (const [what, args] of [
  ["without arguments", []],
  ["with arguments that name no document", ["notlar.txt", "c.Mvd", "--yardim", "d.mvd.bak", "e.mvd "]],
]) {
  test(`a launch ${what} stays idle: only the Open button and the idle text`, async () => {
    await withLaunch(args, async (driver) => {
      // The viewer asked for the list before this call, so its answer has been handled.
      assert.deepEqual((await pageCall(driver, "cli_open_paths")).value, []);
      await settle(driver);
      await expectShell(driver, idleTree());
    });
  });
}

test("a launch with a document shows it in the frame, as mvd renders it", async () => {
  const file = path.join(EXAMPLES, "rapor.mvd");
  const rendered = await mvdRender(file);
  assert.ok(rendered.ok);
  const title = (await readFile(file, "utf8")).match(/"title":\s*"([^"]*)"/)[1];
  await withLaunch([file], async (driver) => {
    await expectShell(driver, readyTree({ label: "rapor.mvd", title, page: rendered.page }));
    assert.equal(await driver.getTitle(), "Tavrok");
    assert.ok((await windowNames()).includes("Tavrok"), "the window keeps its title");
    assert.ok(!(await windowNames()).includes(title));
    // The frame's document is that page: its own title and heading.
    const framed = await driver.executeScript(() => {
      const page = document.querySelector("iframe.viewer").contentDocument;
      return [page.title, page.querySelector("h1").textContent];
    });
    assert.deepEqual(framed, [title, title]);
  });
});

test("the page draws idle before it asks for the start-up open, which runs once per viewer", async () => {
  const file = path.join(EXAMPLES, "rapor.mvd");
  await withLaunch([file], async (driver) => {
    await driver.wait(async () => (await driver.findElements({ css: "iframe.viewer" })).length > 0, 30000);
    // A second run of the page script in the same page: what the shell holds at the moment the
    // script tells the viewer it has drawn is its first drawing.
    const atDrawn = await driver.executeAsyncScript((done) => {
      document.addEventListener("tavrok:call", function onCall(event) {
        if (JSON.parse(event.detail).name !== "viewer.drawn") return;
        document.removeEventListener("tavrok:call", onCall);
        const describe = (element) => ({
          tag: element.tagName.toLowerCase(),
          attributes: Object.fromEntries([...element.attributes].map((a) => [a.name, a.value])),
          ...(element.children.length === 0 ? { text: element.textContent } : {}),
          children: [...element.children].map(describe),
        });
        done([...document.getElementById("root").children].map(describe));
      });
      import(`${document.querySelector("script[type=module]").src}?again`);
    });
    assert.deepEqual(atDrawn, idleTree());
    // The viewer has run its start-up open already, so nothing replaces that idle drawing.
    await settle(driver);
    await expectShell(driver, idleTree());
  });
});

test("with several document paths only the first is shown", async () => {
  const first = path.join(EXAMPLES, "not.mvd");
  const rendered = await mvdRender(first);
  assert.ok(rendered.ok);
  await withLaunch([first, "yardim.txt", docs["ikinci.mvd"]], async (driver) => {
    const meta = async () =>
      driver.executeScript(() => document.querySelector(".meta")?.textContent ?? null);
    await driver.wait(async () => (await meta()) !== null, 30000);
    await settle(driver);
    assert.match(await meta(), /^not\.mvd · /);
    const srcdoc = await driver.findElement({ css: "iframe.viewer" }).getAttribute("srcdoc");
    assert.equal(srcdoc, rendered.page);
  });
});

const failures = [
  ["a missing file", () => path.join(dir, "yok.mvd"), OPEN_FAILED],
  ["a file that is not UTF-8", () => docs["bozuk.mvd"], OPEN_FAILED],
  ["a document without manifest", () => docs["manifestsiz.mvd"], NO_MANIFEST],
  ["a manifest that is a list", () => docs["liste.mvd"], "Manifest nesne olmalı."],
  [
    "a manifest with three issues",
    () => docs["uc-sorun.mvd"],
    "Beklenen movra/mvd/1.0. · lang en az 2 karakter olmalı. · title zorunlu.",
  ],
  ["a document that cannot be rendered", () => docs["cizilemez.mvd"], null],
];
for (const [what, file, message] of failures) {
  test(`a launch with ${what} shows its one message, no frame and no Print button`, async () => {
    // A render failure's description is the renderer's own; mvd reports the same one.
    const expected = message ?? (await mvdRender(file())).message;
    assert.ok(expected);
    await withLaunch([file()], async (driver) => {
      await expectShell(driver, errorTree(expected), what);
    });
  });
}

test("a lone surrogate in the title shows as U+FFFD, in the page as mvd writes it", async () => {
  const rendered = await mvdRender(docs["yarim.mvd"]);
  assert.ok(rendered.page.includes("Yarım \uFFFD vekil"));
  await withLaunch([docs["yarim.mvd"]], async (driver) => {
    await expectShell(
      driver,
      readyTree({ label: "yarim.mvd", title: "Yarım \uFFFD vekil", page: rendered.page }),
    );
  });
});

test("a title with markup shows literally, and the frame runs no script", async () => {
  const title = "<b>Kalın</b> & <script>alert(1)</script>";
  const rendered = await mvdRender(docs["isaretli.mvd"]);
  await withLaunch([docs["isaretli.mvd"]], async (driver) => {
    await expectShell(driver, readyTree({ label: "isaretli.mvd", title, page: rendered.page }));
    // The driver's visible-text reading skips a label that may end in an ellipsis, so the text
    // and the box are read apart.
    const meta = await driver.findElement({ css: ".meta" });
    assert.equal(await meta.getAttribute("textContent"), `isaretli.mvd · ${title}`);
    assert.ok((await meta.getRect()).width > 0);
    assert.equal(
      await driver.executeScript(() => document.querySelectorAll("#root b, #root script").length),
      0,
    );

    // A script put into the frame's document by hand does not run either: the frame's sandbox
    // withholds scripts whatever the page holds.
    const ran = await driver.executeAsyncScript((done) => {
      const frame = document.querySelector("iframe.viewer");
      frame.addEventListener(
        "load",
        () => {
          // The load event waits for the image, so its error handler would have run by now.
          const body = frame.contentDocument.body;
          done({ marker: body.dataset.ran ?? null, seen: body.firstChild.textContent });
        },
        { once: true },
      );
      frame.srcdoc =
        "<body>yüklendi<script>document.body.dataset.ran = 'yes'; parent.document.title = 'x';</script>" +
        "<img src=x onerror=\"document.body.dataset.ran='img'\"></body>";
    });
    assert.deepEqual(ran, { marker: null, seen: "yüklendi" });
    assert.equal(await driver.getTitle(), "Tavrok");
  });
});
