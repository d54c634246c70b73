// The web engine under the window: its process walled off in its sandbox, its features cut down
// to what a document needs, a process that ends brought back with the same page, and a run that
// cannot show its page ending with a word.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync } from "node:fs";
import { mkdir, mkdtemp, readFile, readlink, rm, rmdir, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { isDeepStrictEqual } from "node:util";
import path from "node:path";
import { after, before, test } from "node:test";
import { openSession } from "./session.mjs";
import {
  NO_MANIFEST,
  differingPixels,
  errorTree,
  newMainWindow,
  pressKeys,
  pressUntilClosed,
  visibleWindows,
  expectShell,
  idleTree,
  manifestDocument,
  mvdRender,
  WEB_PROCESS,
  descendants,
  processes,
  readyTree,
  webProcesses,
  windowPixels,
  writeDocuments,
} from "./viewer_support.mjs";
import { eventually } from "./wait.mjs";

// What the window says when the web process keeps ending under a document, and when it needs
// more memory than the machine gives it.
const ENGINE_FAILED = "Belge gösterilemedi.";
const TOO_BIG = "Belge bu bilgisayarda gösterilemeyecek kadar büyük.";
// The engine's failure, whose error line says in its tooltip that F5 tries again: the message
// alone gives the reader no way on.
const ENGINE_FAILED_TREE = (() => {
  const tree = errorTree(ENGINE_FAILED);
  tree[0].children[1].attributes.title = "Yeniden denemek için F5 tuşuna basın.";
  return tree;
})();
// A web process killed before it runs this many threads of its own makes WebKit itself abort,
// before it has even said who it is; one killed after is an end the program sees.
const RUNNING_THREADS = 10;

let dir;
let docs;
before(async () => {
  dir = await mkdtemp(path.join(tmpdir(), "tavrok-engine-"));
  docs = await writeDocuments(dir, [
    ["belge.mvd", manifestDocument({ title: "Motor belgesi" })],
    ["manifestsiz.mvd", "<!doctype html><p>id yok</p>"],
  ]);
});
after(async () => {
  await rm(dir, { recursive: true, force: true });
});

// The program a session's driver started.
async function programPid(session) {
  const children = (await processes()).filter((process) => process.ppid === session.driverPid);
  assert.equal(children.length, 1, JSON.stringify(children));
  return children[0].pid;
}

async function threadCount(pid) {
  try {
    return Number((await readFile(`/proc/${pid}/status`, "utf8")).match(/^Threads:\s*(\d+)/m)[1]);
  } catch {
    return 0;
  }
}

// The one web process under `pid`, other than those in `gone`, once it is there and runs at
// least `threads` threads.
async function webProcess(pid, gone = [], threads = 0) {
  let live = [];
  return eventually(
    () => `one web process under ${pid} with ${threads} threads: ${live}`,
    async () => {
      live = (await webProcesses(pid)).filter((web) => !gone.includes(web));
      return live.length === 1 && (await threadCount(live[0])) >= threads ? live[0] : null;
    },
  );
}

async function withSession(options, body) {
  const session = await openSession(options);
  try {
    await body(session);
  } finally {
    await session.close();
  }
}

test("the web process runs in its own mount namespace and sees no file of the home folder", async () => {
  const home = await mkdtemp(path.join(tmpdir(), "tavrok-home-"));
  try {
    const canary = path.join(home, "kanarya.txt");
    await writeFile(canary, "okunmamalı\n");
    // The user's caches too: thumbnails of the user's files, other programs' caches.
    const cached = path.join(home, ".cache", "thumbnails", "kanarya.png");
    await mkdir(path.dirname(cached), { recursive: true });
    await writeFile(cached, "okunmamalı\n");
    await withSession({ args: [docs["belge.mvd"]], env: { HOME: home } }, async (session) => {
      const { driver } = session;
      const rendered = await mvdRender(docs["belge.mvd"]);
      await expectShell(driver, readyTree({ label: "belge.mvd", title: "Motor belgesi", page: rendered.page }));
      const program = await programPid(session);
      const web = await webProcess(program);
      assert.notEqual(
        await readlink(`/proc/${web}/ns/mnt`),
        await readlink(`/proc/${program}/ns/mnt`),
        "a mount namespace of its own",
      );
      // Root's sandbox would keep every capability; the program runs as the reader does.
      const owner = (await readFile(`/proc/${web}/status`, "utf8")).match(/^Uid:\s+(\d+)/m)?.[1];
      assert.notEqual(owner, "0", "the web process does not run as root");
      assert.ok(existsSync(`/proc/${program}/root${canary}`), "the program sees the canary");
      assert.ok(existsSync(`/proc/${web}/root/usr/lib`), "the web process's root can be looked into");
      assert.ok(!existsSync(`/proc/${web}/root${canary}`), "the web process does not see the canary");
      const seen = [];
      for (const folder of [home, path.join(home, ".cache"), path.dirname(cached)]) {
        if (existsSync(`/proc/${web}/root${folder}`)) seen.push(folder);
      }
      assert.ok(!existsSync(`/proc/${web}/root${cached}`), `nor the user's caches (it sees ${seen})`);
      assert.ok(!existsSync(`/proc/${web}/root${docs["belge.mvd"]}`), "nor the document's file");
    });
  } finally {
    await rm(home, { recursive: true, force: true });
  }
});

test("the view runs with the features a document does not need switched off", async () => {
  const settingsFile = path.join(dir, "settings.txt");
  await withSession({ args: [`--automation-settings=${settingsFile}`] }, async ({ driver }) => {
    await expectShell(driver, idleTree());
    const settings = Object.fromEntries(
      (await readFile(settingsFile, "utf8"))
        .split("\n")
        .filter(Boolean)
        .map((line) => line.split(" ")),
    );
    for (const name of [
      "enable-webgl",
      "enable-webaudio",
      "enable-media",
      "enable-mediasource",
      "enable-media-stream",
      "enable-media-capabilities",
      "enable-encrypted-media",
      "enable-webrtc",
      "enable-page-cache",
      "enable-plugins",
      "enable-html5-local-storage",
      "enable-html5-database",
      "enable-fullscreen",
      "enable-site-specific-quirks",
      "javascript-can-open-windows-automatically",
      "javascript-can-access-clipboard",
      "allow-file-access-from-file-urls",
      "allow-universal-access-from-file-urls",
      "allow-top-navigation-to-data-urls",
    ]) {
      assert.equal(settings[name], "false", name);
    }
    // Kept for the test build only, where a failing test may need them.
    assert.equal(settings["enable-developer-extras"], "true");
    assert.equal(settings["enable-javascript"], "true", "the shell page runs its script");

    // And as a page finds them.
    const features = await driver.executeScript(() => ({
      webgl: document.createElement("canvas").getContext("webgl") !== null,
      webgl2: document.createElement("canvas").getContext("webgl2") !== null,
      audio: typeof window.AudioContext !== "undefined",
      mediaDevices: typeof navigator.mediaDevices !== "undefined",
      video: "canPlayType" in document.createElement("video"),
      fullscreen: document.fullscreenEnabled === true,
      localStorage: (() => {
        try {
          return window.localStorage !== null;
        } catch {
          return false;
        }
      })(),
      newWindow: window.open("about:blank") !== null,
    }));
    assert.deepEqual(features, {
      webgl: false,
      webgl2: false,
      audio: false,
      mediaDevices: false,
      video: false,
      fullscreen: false,
      localStorage: false,
      newWindow: false,
    });
  });
});

// The test build run without a driver, whose WebDriver session would not outlive a killed web
// process: its report gives each drawing of the shell page.
// `prefix`, when given, starts the program.
async function withWatchedWindow(args, body, prefix = []) {
  const program = process.env.TAVROK_AUTOMATION_PROGRAM;
  const report = path.join(dir, `shell-${Date.now()}-${Math.random()}.txt`);
  await writeFile(report, "");
  const [command, ...rest] = [...prefix, program, ...args, `--automation-shell=${report}`];
  const child = spawn(command, rest, { stdio: "ignore" });
  // A line still being written is left for the next look.
  const drawings = async () =>
    (await readFile(report, "utf8")).split("\n").slice(0, -1).map((line) => JSON.parse(line));
  const window = {
    pid: child.pid,
    gone: [],
    // Waits until a drawing after the first `from` shows `expected`; gives how many there are.
    async expectShell(from, expected, what, patience = 30000) {
      let all = [];
      await eventually(
        what,
        async () => {
          all = await drawings();
          return all.length > from && isDeepStrictEqual(all.at(-1), expected);
        },
        { timeout: patience },
      ).catch(() => {});
      // The whole difference, when the shell never came to show it.
      assert.deepEqual(all.slice(from).at(-1), expected, what);
      return all.length;
    },
    // Kills the web process that shows the page now, or with `early` the one that replaces it as
    // soon as it runs its own threads, which is before it has loaded the page; gives the number
    // of drawings before.
    async killWebProcess({ early = false } = {}) {
      const web = await webProcess(child.pid, window.gone, early ? RUNNING_THREADS : 0);
      const before = (await drawings()).length;
      process.kill(web, "SIGKILL");
      window.gone.push(web);
      return before;
    },
  };
  try {
    await body(window);
    assert.equal(child.exitCode, null, "the window is still there");
  } finally {
    child.kill("SIGKILL");
    if (child.exitCode === null && child.signalCode === null) await once(child, "exit");
  }
}

// A new memory control group below this process's own, limited to `bytes`, where the system lets
// this process make one: the directory, and the file that takes a process into it.
async function memoryGroup(bytes) {
  const groups = await readFile("/proc/self/cgroup", "utf8");
  const v1 = groups.match(/^\d+:(?:[^:\n]*,)?memory(?:,[^:\n]*)?:(.*)$/m);
  const v2 = groups.match(/^0::(.*)$/m);
  const candidates = [
    ...(v1 ? [[path.join("/sys/fs/cgroup/memory", v1[1]), "memory.limit_in_bytes"]] : []),
    ...(v2 ? [[path.join("/sys/fs/cgroup", v2[1]), "memory.max"]] : []),
  ];
  for (const [parent, limitFile] of candidates) {
    const group = path.join(parent, `tavrok-engine-${process.pid}`);
    try {
      await mkdir(group);
    } catch {
      continue;
    }
    try {
      await writeFile(path.join(group, limitFile), String(bytes));
      return { dir: group, procs: path.join(group, "cgroup.procs") };
    } catch {
      await rmdir(group).catch(() => {});
    }
  }
  return null;
}

test("a killed web process brings back the idle shell, the shown document or the error", async () => {
  const shown = path.join(dir, "gosterilen.mvd");
  await writeFile(shown, await readFile(docs["belge.mvd"]));
  const rendered = await mvdRender(shown);
  assert.ok(rendered.ok);
  const cases = [
    { args: [], expected: idleTree() },
    // The file goes after it is shown (a change would be read again by the file watch): the
    // page comes back as it was, where reading the file again would end in an error.
    {
      args: [shown],
      expected: readyTree({ label: "gosterilen.mvd", title: "Motor belgesi", page: rendered.page }),
      meanwhile: () => rm(shown),
    },
    { args: [docs["manifestsiz.mvd"]], expected: errorTree(NO_MANIFEST) },
  ];
  for (const { args, expected, meanwhile } of cases) {
    await withWatchedWindow(args, async (window) => {
      await window.expectShell(0, expected, `before: ${args}`);
      await meanwhile?.();
      for (const kill of [1, 2]) {
        const from = await window.killWebProcess();
        await window.expectShell(from, expected, `after kill ${kill}: ${args}`);
      }
    });
  }
});

// The reader's place comes back with the document: once it is drawn again, the frame shows what
// it showed before the web process ended, pixel for pixel.
test("a killed web process brings the document back at the reader's place", async () => {
  const file = path.join(dir, "uzun.mvd");
  const paragraphs = Array.from({ length: 120 }, (_, i) => `Paragraf ${i + 1}: ${"uzun bir satır ".repeat(5 + (i % 5) * 4)}`);
  await writeFile(file, manifestDocument({ title: "Uzun belge", blocks: [{ type: "markdown", md: paragraphs.join("\n\n") }] }));
  const rendered = await mvdRender(file);
  const report = path.join(dir, `report-${Date.now()}.txt`);
  await writeFile(report, "");
  const kept = async () => (await readFile(report, "utf8")).split("\n").filter((line) => line === "place kept").length;
  await withWatchedWindow([file, `--automation-report=${report}`], async (window) => {
    const shown = readyTree({ label: "uzun.mvd", title: "Uzun belge", page: rendered.page });
    await window.expectShell(0, shown, "the document");
    const xWindow = await newMainWindow(window.pid);
    // The document takes the keyboard once it has loaded: End is pressed until it has moved it,
    // and however often, the document ends at its end.
    for (let attempt = 0; (await kept()) === 0; attempt += 1) {
      assert.ok(attempt < 20, "End never moved the document");
      await pressKeys(xWindow, "End");
      await eventually("the place noted", async () => (await kept()) > 0, { timeout: 3000 }).catch(() => {});
    }
    // Inside the frame, away from its edges, where a ring shows that it has the keyboard.
    const box = { x: 40, y: 120, width: 820, height: 400 };
    const seen = await windowPixels(xWindow, box);
    const from = await window.killWebProcess();
    await window.expectShell(from, shown, "the document drawn again");
    let differing;
    await eventually(() => `the frame showing what it showed before (${differing} pixels differ)`, async () => {
      const now = await windowPixels(xWindow, box);
      differing = differingPixels(seen, now, box.width);
      return differing <= now.length / 200;
    });
  });
});

test("a third end of the web process within a minute shows that the document cannot be shown", async () => {
  const rendered = await mvdRender(docs["belge.mvd"]);
  await withWatchedWindow([docs["belge.mvd"]], async (window) => {
    const ready = readyTree({ label: "belge.mvd", title: "Motor belgesi", page: rendered.page });
    await window.expectShell(0, ready, "before");
    for (const kill of [1, 2]) {
      const from = await window.killWebProcess();
      await window.expectShell(from, ready, `after kill ${kill}`);
    }
    const from = await window.killWebProcess();
    await window.expectShell(from, ENGINE_FAILED_TREE, "after the third kill");
  });
});

test("replacements that end before the page is back count as ends of the web process", async () => {
  const rendered = await mvdRender(docs["belge.mvd"]);
  await withWatchedWindow([docs["belge.mvd"]], async (window) => {
    await window.expectShell(0, readyTree({ label: "belge.mvd", title: "Motor belgesi", page: rendered.page }), "before");
    const from = await window.killWebProcess();
    for (let kill = 2; kill <= 3; kill += 1) await window.killWebProcess({ early: true });
    await window.expectShell(from, ENGINE_FAILED_TREE, "after three ends in a row");
  });
});

test("a document that needs more memory than the machine gives ends in a message", async (t) => {
  if (process.env.TAVROK_SANITIZED) {
    // The sanitizer's shadow memory and quarantine count against the group too: the limit met
    // would be the sanitizer's, not the engine's.
    t.skip("the program runs under AddressSanitizer");
    return;
  }
  // A machine of 1 GiB: a control group with that limit, which the program reads as its memory.
  const group = await memoryGroup(1024 * 1024 * 1024);
  if (!group) {
    t.skip("this system lets the test make no memory control group");
    return;
  }
  try {
    const rows = Array.from({ length: 400000 }, (_, i) => [String(i), "satır metni", "x"]);
    const [file] = Object.values(
      await writeDocuments(dir, [
        ["buyuk.mvd", manifestDocument({ blocks: [{ type: "table", columns: ["No", "Metin", "İşaret"], rows }] })],
      ]),
    );
    assert.ok((await mvdRender(file)).ok, "mvd renders it");
    const enter = ["sh", "-c", 'echo $$ > "$0" && exec "$@"', group.procs];
    // WebKit looks at the web process's memory between its tasks, which a page this big keeps
    // long: the shell gets minutes to say it.
    await withWatchedWindow(
      [file],
      (window) => window.expectShell(0, errorTree(TOO_BIG), "too big", 180000),
      enter,
    );
  } finally {
    // The program's other processes end with it, a moment after; until then the group stays.
    await eventually(`the control group ${group.dir} removed`, () => rmdir(group.dir).then(() => true), {
      timeout: 10000,
    }).catch(() => {});
  }
});

// A title of 100 MB of "<" makes a page of 800 MB: refused before it is sent, on a machine of
// 3 GiB (a control group with that limit), while the window keeps answering.
test("a 100 MB title of '<' ends in the too-big message, and Open answers meanwhile", async (t) => {
  if (process.env.TAVROK_SANITIZED) {
    t.skip("the program runs under AddressSanitizer, whose own memory counts against the group");
    return;
  }
  const group = await memoryGroup(3 * 1024 * 1024 * 1024);
  if (!group) {
    t.skip("this system lets the test make no memory control group");
    return;
  }
  const file = path.join(dir, "baslik.mvd");
  await writeFile(file, manifestDocument({ title: "<".repeat(100_000_000) }));
  const report = path.join(dir, `report-${Date.now()}.txt`);
  await writeFile(report, "");
  const lines = async () => (await readFile(report, "utf8")).split("\n").filter(Boolean);
  const enter = ["sh", "-c", 'echo $$ > "$0" && exec "$@"', group.procs];
  try {
    await withWatchedWindow(
      [file, `--automation-report=${report}`],
      async (window) => {
        const id = await newMainWindow(window.pid);
        await eventually("the open under way", async () => (await lines()).includes("open started"));
        // A key pressed while the window is still being mapped can be lost: pressed again.
        const dialog = await eventually(
          "the open dialog while the document is read",
          async () => {
            await pressKeys(id, "ctrl+o");
            const shown = async () => (await visibleWindows("Aç"))[0];
            return eventually("the open dialog", shown, { timeout: 5000 }).catch(() => null);
          },
          { timeout: 60000 },
        );
        const endedFirst = (await lines()).includes("open ended");
        await pressUntilClosed(dialog, [["Escape"]]);
        assert.ok(!endedFirst, "the document's open had ended before the dialog came");
        await window.expectShell(0, errorTree(TOO_BIG), "too big", 180000);
      },
      enter,
    );
  } finally {
    await eventually(`the control group ${group.dir} removed`, () => rmdir(group.dir).then(() => true), {
      timeout: 10000,
    }).catch(() => {});
  }
});

// Runs the shipped program with `args`, started through `prefix` when there is one, with `env`
// over this process's environment; its exit code and standard error. `whileRunning` is given the
// child process.
async function runShipped(prefix, args, whileRunning = async () => {}, env = {}) {
  const program = process.env.TAVROK_PROGRAM;
  assert.ok(program, "TAVROK_PROGRAM names the shipped program");
  const [command, ...rest] = [...prefix, program, ...args];
  const child = spawn(command, rest, {
    stdio: ["ignore", "ignore", "pipe"],
    env: { ...process.env, ...env },
  });
  let stderr = "";
  child.stderr.setEncoding("utf8").on("data", (chunk) => (stderr += chunk));
  const exited = once(child, "exit");
  const watching = whileRunning(child);
  const [code, signal] = await exited;
  await watching;
  return { code, signal, stderr };
}

// On exit the program ends every process it started, also a web process that cannot answer
// (stopped here), and its sandbox with it.
test("no process the program started outlives it, not even a stopped web process", async () => {
  let started = [];
  const { code, signal, stderr } = await runShipped([], [docs["belge.mvd"]], async (child) => {
    const web = await webProcess(child.pid, [], RUNNING_THREADS);
    started = await descendants(child.pid);
    process.kill(web, "SIGSTOP");
    child.kill("SIGTERM");
  });
  assert.deepEqual([code, signal], [0, null], stderr);
  assert.ok(started.some((p) => p.name === WEB_PROCESS), "a web process was started");
  const alive = async () => {
    const now = new Set((await processes()).map((p) => p.pid));
    return started.filter((p) => now.has(p.pid)).map((p) => `${p.pid} ${p.name}`);
  };
  let left = [];
  await eventually(
    () => `every process the program started ended within 2 s of its exit: left ${left}`,
    async () => (left = await alive()).length === 0,
    { timeout: 2000 },
  );
});

test("where the sandbox cannot start, the program says so and exits non-zero", async () => {
  // No new namespace for the program: a user namespace of its own in which it may make no
  // other, and no capability left in it, as in a container without user namespaces. The user
  // stays who it is: root would be refused before the sandbox is tried.
  // Each program by its full path, so that the program's own PATH may lack them.
  const denied = [
    "/usr/bin/unshare",
    "--user",
    `--map-user=${process.getuid()}`,
    "--keep-caps",
    "/bin/sh",
    "-c",
    'echo 0 > /proc/sys/user/max_user_namespaces && exec /usr/bin/setpriv --securebits +noroot,+noroot_locked,+no_setuid_fixup,+no_setuid_fixup_locked --bounding-set -all --inh-caps -all "$@"',
    "sh",
  ];
  // The switch at 0 leaves WebKitGTK's sandbox on, which would then abort the program without a
  // word; WebKitGTK runs bubblewrap and its D-Bus proxy by their full paths, whatever PATH says.
  const environments = [
    {},
    { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "0" },
    { PATH: "/nonexistent" },
  ];
  for (const env of environments) {
    const { code, signal, stderr } = await runShipped(denied, [docs["belge.mvd"]], undefined, env);
    const seen = `${JSON.stringify(env)}: ${stderr}`;
    assert.equal(signal, null, seen);
    assert.notEqual(code, 0, seen);
    assert.match(
      stderr,
      /^Tavrok başlatılamadı: the web engine's sandbox \(bubblewrap\) cannot start here/m,
      seen,
    );
  }
});

test("a web process that never lives to show the page ends the run with a diagnostic", async () => {
  // Every web process the program starts is killed once it runs its own threads: WebKit itself
  // aborts for one that ends before it has even said who it is.
  const killed = new Set();
  const { code, signal, stderr } = await runShipped([], [docs["belge.mvd"]], async (child) => {
    while (child.exitCode === null && child.signalCode === null) {
      for (const web of await webProcesses(child.pid)) {
        if (killed.has(web) || (await threadCount(web)) < RUNNING_THREADS) continue;
        killed.add(web);
        try {
          process.kill(web, "SIGKILL");
        } catch {
          // already gone
        }
      }
      await new Promise((resolve) => setTimeout(resolve, 5));
    }
  });
  assert.equal(signal, null, stderr);
  assert.equal(code, 1, stderr);
  assert.ok(killed.size >= 1);
  // On a busy machine the first process may load the page before it is killed; then its
  // replacements, which never do, end the run.
  assert.match(
    stderr,
    /^Tavrok başlatılamadı: the web engine's process (ended before the window's page was shown|keeps ending before the window's page is shown)$/m,
  );
});

// As WebKitGTK reads its switch: any value but "0" (the empty one too) runs the web process
// without the sandbox, and the reader is told so on standard error and in the window.
test("a sandbox switched off is said on standard error and in a bar of the window", async () => {
  const program = process.env.TAVROK_AUTOMATION_PROGRAM;
  assert.ok(program, "TAVROK_AUTOMATION_PROGRAM names the test build");
  const cases = [
    ["1", true],
    ["", true],
    ["0", false],
  ];
  for (const [value, off] of cases) {
    const report = path.join(await mkdtemp(path.join(dir, "report-")), "report.txt");
    await writeFile(report, "");
    const lines = async () => (await readFile(report, "utf8")).split("\n").filter(Boolean);
    const child = spawn(program, [`--automation-report=${report}`, docs["belge.mvd"]], {
      stdio: ["ignore", "ignore", "pipe"],
      env: { ...process.env, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: value },
    });
    let stderr = "";
    child.stderr.setEncoding("utf8").on("data", (chunk) => (stderr += chunk));
    const exited = once(child, "exit");
    const seen = () => `switch ${JSON.stringify(value)}: ${stderr}`;
    try {
      // The bar is drawn with the window, before the shell page opens the document.
      await eventually(seen, async () => (await lines()).includes("open ended"));
      const notice = (await lines()).find((line) => line.startsWith("sandbox-notice "));
      if (off) {
        assert.equal(
          notice,
          "sandbox-notice shown Web motorunun yalıtımı kapalı: belgeler korumasız gösteriliyor. | " +
            "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS tanımlı. Yalnızca güvendiğiniz belgeleri açın.",
          seen(),
        );
      } else {
        assert.equal(notice, undefined, seen());
      }
      child.kill("SIGTERM");
      assert.deepEqual(await exited, [0, null], seen());
      const warned = /^Tavrok: uyarı: the web engine runs without its sandbox \(WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is set\)/m;
      assert.equal(warned.test(stderr), off, seen());
    } finally {
      child.kill("SIGKILL");
    }
  }
});
