// Hostile documents in the real window: none of them runs a script, reaches the network or moves
// the shell page. Then the walls behind escaping, each on its own, with raw markup put into the
// frame by the test: the frame's sandbox, the page's security policy, and the bridge that only
// the top frame reaches.
import assert from "node:assert/strict";
import { once } from "node:events";
import { copyFile, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { openSession, pageCall } from "./session.mjs";
import { pageDrawn, pageSettled } from "./viewer_support.mjs";

const HOSTILE = path.join(path.dirname(fileURLToPath(import.meta.url)), "../security/hostile");
// The elements and attributes a rendered page is made of; anything else in the frame is a breach.
const PAGE_ELEMENTS = new Set(
  ("html head meta title style body div header p h1 h2 h3 strong em span table thead tbody tr " +
    "th td blockquote cite section").split(" "),
);
const PAGE_ATTRIBUTES = new Set(["lang", "charset", "name", "content", "class"]);

let dir;
let server;
let origin; // the local server the hostile documents point at
const requests = []; // every request that reached it

before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-hostile-"));
  server = http.createServer((request, response) => {
    requests.push(request.url);
    response.end("reached");
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(async () => {
  server.close();
  await rm(dir, { recursive: true, force: true });
});

// Waits until the server has answered the test's own request, so that the requests seen before
// it are all the documents caused.
async function serverRequests() {
  const marker = `/control-${requests.length}`;
  await fetch(origin + marker);
  assert.ok(requests.includes(marker), "the test server records requests");
  return requests.filter((url) => !url.startsWith("/control-"));
}

// Before its document the frame holds an empty one, complete at once; this waits for the
// document itself.
async function frameLoaded(driver) {
  await driver.wait(
    () =>
      driver.executeScript(`
        const page = document.querySelector("iframe.viewer")?.contentDocument;
        return page?.URL === "about:srcdoc" && page.readyState === "complete" &&
          page.body !== null;`),
    60000,
  );
}

// What the shell and its frame look like once a document is shown.
function inspect(driver) {
  return driver.executeScript(`
    const frame = document.querySelector("iframe.viewer");
    const inFrame = [...frame.contentDocument.querySelectorAll("*")];
    return {
      url: location.href,
      title: document.title,
      shells: document.querySelectorAll("#root > .shell").length,
      metaChildren: document.querySelector(".meta").children.length,
      meta: document.querySelector(".meta").textContent,
      sandbox: frame.getAttribute("sandbox"),
      frameUrl: frame.contentDocument.location.href,
      frameRan: frame.contentWindow.scriptRan === true,
      elements: inFrame.map((e) => e.localName),
      // The host's own marks: on the root while the document has the keyboard, for its focus
      // ring, on the blocks of a big page as they are shown, and on a table wider than its
      // column, which scrolls sideways in its own box.
      attributes: inFrame.flatMap((e) =>
        [...e.attributes]
          .map((a) => a.name)
          .filter((a) => !(e === frame.contentDocument.documentElement && a === "data-tavrok-keyboard"))
          .filter((a) => !(e.parentElement?.matches(".mvd-wrap, .mvd-section") && a === "data-tavrok-shown"))
          .filter((a) => !(e.matches("table.mvd-table") && a === "data-tavrok-wide")),
      ),
    };`);
}

async function hostileDocuments() {
  const documents = [];
  for (const name of (await readdir(HOSTILE)).sort()) {
    const text = (await readFile(path.join(HOSTILE, name), "utf8")).replaceAll(
      "http://127.0.0.1:PORT",
      origin,
    );
    documents.push({ name, text });
  }
  let title = "";
  while (title.length < 1 << 20) title += `<script>fetch('${origin}/big')<\\/script>\u202e&\\"`;
  documents.push({
    name: "megabyte-title.mvd",
    text:
      '<script type="application/json" id="mvd-content">{"schema":"movra/mvd/1.0","lang":"tr",' +
      `"mode":"sealed","blocks":[],"title":"${title}"}</script>`,
  });
  // A file name with markup and a right-to-left override: the label shows it as text.
  documents.push({ name: "<b>\u202ekcatta.mvd", text: documents[0].text });
  return documents;
}

test("no hostile document runs a script, reaches the network or moves the shell", async () => {
  const documents = await hostileDocuments();
  assert.ok(documents.length >= 9);
  for (const { name, text } of documents) {
    const file = path.join(dir, name);
    await writeFile(file, text);
    const session = await openSession({ args: [file] });
    try {
      await frameLoaded(session.driver);
      // A refresh or a request the document starts as it loads has begun by then.
      await pageSettled(session.driver);
      const seen = await inspect(session.driver);
      assert.equal(seen.url, "tavrok://app/index.html", name);
      assert.equal(seen.title, "Tavrok", name);
      assert.equal(seen.shells, 1, name);
      assert.equal(seen.metaChildren, 0, `${name}: the label holds text only`);
      assert.ok(seen.meta.startsWith(`${name} · `), name);
      assert.equal(seen.sandbox, "allow-same-origin allow-modals", name);
      assert.equal(seen.frameUrl, "about:srcdoc", name);
      assert.equal(seen.frameRan, false, name);
      assert.deepEqual(
        seen.elements.filter((e) => !PAGE_ELEMENTS.has(e)),
        [],
        `${name}: elements the renderer never writes`,
      );
      assert.deepEqual(
        seen.attributes.filter((a) => !PAGE_ATTRIBUTES.has(a)),
        [],
        `${name}: attributes the renderer never writes`,
      );
      assert.deepEqual(await serverRequests(), [], name);
    } finally {
      await session.close();
    }
  }
});

// Puts raw markup into the frame, as if escaping had failed, and waits for it to load.
function injectIntoFrame(driver, markup) {
  return driver.executeAsyncScript((markup, done) => {
    window.replies = [];
    document.addEventListener("tavrok:reply", (event) =>
      window.replies.push(JSON.parse(event.detail).id),
    );
    const frame = document.querySelector("iframe.viewer");
    frame.addEventListener("load", () => done(), { once: true });
    frame.srcdoc = markup;
  }, markup);
}

test("behind escaping, the sandbox, the policy and the bridge each hold", async () => {
  const file = path.join(dir, "not.mvd");
  await copyFile(path.join(HOSTILE, "../../../examples/not.mvd"), file);
  const session = await openSession({ args: [file] });
  const { driver } = session;
  try {
    await frameLoaded(driver);
    const call = (id) =>
      `parent.document.dispatchEvent(new CustomEvent("tavrok:call", {detail: JSON.stringify(` +
      `{id: ${id}, name: "read_text_file", args: {path: "/etc/hostname"}})}));`;
    // The shell's own page script is allowed by the policy: only the sandbox keeps it from
    // running in the frame, where it would draw a shell into the frame's "root".
    const pageScript = await driver.executeScript(
      'return document.querySelector("script[type=module]").src',
    );
    const pixel =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwAD" +
      "hgGAWjR9awAAAABJRU5ErkJggg==";
    await injectIntoFrame(
      driver,
      `<!doctype html><title>raw</title><div id="root"></div>
       <script type="module" src="${pageScript}"></script>
       <script>window.scriptRan = true; top.document.title = "script-ran";
         fetch("${origin}/script"); ${call(77)}</script>
       <img id="http" src="${origin}/image.png"><img id="data" src="${pixel}">
       <img id="handler" src="x" onerror="window.scriptRan = true; fetch('${origin}/onerror')">
       <meta http-equiv="refresh" content="0;url=${origin}/refresh">
       <a id="top" href="${origin}/top" target="_top">top</a>
       <a id="self" href="${origin}/self">self</a>
       <form action="${origin}/form" target="_top"><button id="submit">send</button></form>`,
    );

    // The frame's sandbox: neither the script element nor the handler ran.
    const frame = await driver.executeScript(`
      const frame = document.querySelector("iframe.viewer");
      const image = (id) => frame.contentDocument.getElementById(id);
      return {
        ran: frame.contentWindow.scriptRan === true,
        drawn: frame.contentDocument.getElementById("root").childElementCount,
        title: document.title,
        http: image("http").complete && image("http").naturalWidth,
        data: image("data").naturalWidth,
      };`);
    assert.equal(frame.ran, false);
    assert.equal(frame.drawn, 0);
    assert.equal(frame.title, "Tavrok");
    // The policy: an image over http: is not loaded, while a data: image is.
    assert.equal(frame.http, 0);
    assert.equal(frame.data, 1);

    // Navigation: links and a form aimed at the shell or the frame itself lead nowhere.
    await driver.switchTo().frame(await driver.findElement({ css: "iframe.viewer" }));
    for (const id of ["top", "self", "submit"]) await driver.findElement({ id }).click();
    // The bridge: the frame's world has no handle on the host, and a call dispatched on the
    // frame's own document reaches no relay.
    const frameWorld = await driver.executeScript(`
      document.dispatchEvent(new CustomEvent("tavrok:call", {detail: JSON.stringify(
        {id: 78, name: "read_text_file", args: {path: "/etc/hostname"}})}));
      return typeof window.webkit;`);
    assert.equal(frameWorld, "undefined");
    await driver.switchTo().defaultContent();
    await pageDrawn(driver);

    // Calls are answered in order: once the shell's own call is answered, any earlier call that
    // had reached the host would have been answered too.
    const control = await pageCall(driver, "cli_open_paths");
    assert.equal(control.ok, true);
    const after = await driver.executeScript(`return {
      url: location.href,
      frameUrl: document.querySelector("iframe.viewer").contentDocument.location.href,
      replies: window.replies,
    };`);
    assert.equal(after.url, "tavrok://app/index.html");
    assert.equal(after.frameUrl, "about:srcdoc");
    assert.deepEqual(after.replies, [control.id]);
    assert.deepEqual(await serverRequests(), []);
  } finally {
    await session.close();
  }
});
