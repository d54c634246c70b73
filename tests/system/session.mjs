// A WebDriver session on the test build of the host, driven through Debian's WebKitWebDriver.
//
// Each session gets its own driver process on a free port; both the driver and the program it
// starts are always ended when the session is closed.
import { spawn } from "node:child_process";
import { once } from "node:events";
import net from "node:net";
import { Builder, Capabilities } from "selenium-webdriver";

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

async function waitForDriver(url, driverProcess) {
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    if (driverProcess.exitCode !== null) throw new Error("WebKitWebDriver ended at start-up");
    try {
      const response = await fetch(`${url}/status`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("WebKitWebDriver did not start");
}

// Starts the program with `args` after "--automation" and `env` added to its environment.
export async function openSession({ args = [], env = {} } = {}) {
  if (!PROGRAM) throw new Error("TAVROK_AUTOMATION_PROGRAM names the test build of the host");
  const port = await freePort();
  const driverProcess = spawn(DRIVER, [`--port=${port}`], {
    env: { ...process.env, ...env },
    // No pipe is shared with the test runner, which would otherwise wait for it to close.
    stdio: "ignore",
    detached: true,
  });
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
    await waitForDriver(url, driverProcess);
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
        const patience = new Promise((resolve) => setTimeout(resolve, 15000).unref());
        try {
          await Promise.race([driver.quit(), patience]);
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
