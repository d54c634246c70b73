// A WebDriver session on the test build of the host, driven through Debian's WebKitWebDriver.
//
// Each session gets its own driver process on a port of its own; both the driver and the program
// it starts are always ended when the session is closed.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { readFile, readdir, readlink } from "node:fs/promises";
import net from "node:net";
import { Builder, Capabilities } from "selenium-webdriver";
import { eventually, within } from "./wait.mjs";

const PROGRAM = process.env.TAVROK_AUTOMATION_PROGRAM;
const DRIVER = process.env.WEBKIT_WEBDRIVER ?? "WebKitWebDriver";

async function freePort() {
  const server = net.createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

// Whether process `pid` holds the socket listening on local TCP `port`. A port found free can be
// taken by another suite's driver before ours binds it; ours then fails to start, and the driver
// that answers on the port is not ours.
async function listensOn(pid, port) {
  const hexPort = port.toString(16).toUpperCase().padStart(4, "0");
  const inodes = new Set();
  for (const table of ["/proc/net/tcp", "/proc/net/tcp6"]) {
    const rows = (await readFile(table, "utf8").catch(() => "")).split("\n").slice(1);
    for (const row of rows) {
      const fields = row.trim().split(/\s+/);
      // local address, state 0A (listening), inode
      if (fields[1]?.endsWith(`:${hexPort}`) && fields[3] === "0A") inodes.add(fields[9]);
    }
  }
  if (inodes.size === 0) return false;
  for (const fd of await readdir(`/proc/${pid}/fd`).catch(() => [])) {
    const target = await readlink(`/proc/${pid}/fd/${fd}`).catch(() => "");
    const inode = target.match(/^socket:\[(\d+)\]$/)?.[1];
    if (inode && inodes.has(inode)) return true;
  }
  return false;
}

// Starts a driver on a free port: the driver process once it listens there, or null when it
// ended first (another process took the port meanwhile).
async function startDriver(env) {
  const port = await freePort();
  const driverProcess = spawn(DRIVER, [`--port=${port}`], {
    env,
    // No pipe is shared with the test runner, which would otherwise wait for it to close.
    stdio: "ignore",
    detached: true,
  });
  const ended = () => driverProcess.exitCode !== null || driverProcess.signalCode !== null;
  await eventually(`WebKitWebDriver listening on port ${port}`, async () =>
    ended() || (await listensOn(driverProcess.pid, port)),
  );
  return ended() ? null : { driverProcess, port };
}

// Starts the program with `args` after "--automation" and `env` added to its environment.
export async function openSession({ args = [], env = {} } = {}) {
  if (!PROGRAM) throw new Error("TAVROK_AUTOMATION_PROGRAM names the test build of the host");
  let started = null;
  for (let attempt = 0; attempt < 5 && !started; attempt += 1) {
    started = await startDriver({ ...process.env, ...env });
  }
  if (!started) throw new Error("WebKitWebDriver ended at start-up five times");
  const { driverProcess, port } = started;
  const url = `http://127.0.0.1:${port}`;
  const end = () => {
    // The driver and the program it started share the driver's process group.
    try {
      process.kill(-driverProcess.pid, "SIGKILL");
    } catch {
      // already gone
    }
  };
  // Also when the test runner ends this process early.
  process.once("exit", end);
  for (const signal of ["SIGINT", "SIGTERM"]) {
    process.once(signal, () => {
      end();
      process.exit(1);
    });
  }
  try {
    const capabilities = new Capabilities();
    capabilities.set("browserName", "Tavrok");
    capabilities.set("webkitgtk:browserOptions", {
      binary: PROGRAM,
      args: ["--automation", ...args],
    });
    const driver = await new Builder().usingServer(url).withCapabilities(capabilities).build();
    await driver.wait(
      async () => (await driver.executeScript("return document.readyState")) === "complete",
      30000,
    );
    return {
      driver,
      // The driver's process, whose child the program is.
      driverPid: driverProcess.pid,
      async close() {
        try {
          // A driver that does not answer is ended below all the same.
          await within(15000, driver.quit().catch(() => {}));
        } finally {
          end();
        }
      },
    };
  } catch (error) {
    end();
    throw error;
  }
}

// Calls the host from the shell page exactly as the page script does, and gives the reply
// {id, ok, value}.
export async function pageCall(driver, name, args = {}) {
  return driver.executeAsyncScript(
    (name, args, done) => {
      const id = 1e9 + Math.floor(Math.random() * 1e9);
      document.addEventListener("tavrok:reply", function onReply(event) {
        const reply = JSON.parse(event.detail);
        if (reply.id !== id) return;
        document.removeEventListener("tavrok:reply", onReply);
        done(reply);
      });
      document.dispatchEvent(
        new CustomEvent("tavrok:call", { detail: JSON.stringify({ id, name, args }) }),
      );
    },
    name,
    args,
  );
}
