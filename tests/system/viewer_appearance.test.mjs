// The shell in light and in dark appearance: the colours and layout its stylesheet gives each
// state, checked in the real web view, and a screenshot of each kept under the build's artifacts.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { test } from "node:test";
import { openSession } from "./session.mjs";

const EXAMPLES = path.resolve(import.meta.dirname, "../../examples");
const ARTIFACTS = process.env.TAVROK_ARTIFACTS_DIR;

const SCHEMES = {
  light: {
    theme: "Adwaita",
    bg: "rgb(246, 247, 249)",
    fg: "rgb(26, 29, 35)",
    muted: "rgb(92, 99, 112)",
    accent: "rgb(11, 92, 171)",
    border: "rgb(223, 227, 234)",
    error: "rgb(180, 35, 24)",
  },
  dark: {
    theme: "Adwaita:dark",
    bg: "rgb(18, 20, 24)",
    fg: "rgb(238, 240, 244)",
    muted: "rgb(154, 163, 178)",
    accent: "rgb(47, 111, 208)",
    border: "rgb(46, 52, 64)",
    error: "rgb(255, 138, 128)",
  },
};

const STATES = {
  idle: { args: [], below: "p[style]" },
  ready: { args: [path.join(EXAMPLES, "rapor.mvd")], below: "iframe.viewer" },
  error: { args: [path.join(EXAMPLES, "yok.mvd")], below: "p.error" },
};

// The computed styles and boxes that the stylesheet decides.
function measure(below) {
  const style = (selector, ...properties) => {
    const element = document.querySelector(selector);
    if (!element) return null;
    const computed = getComputedStyle(element);
    return Object.fromEntries(properties.map((p) => [p, computed.getPropertyValue(p)]));
  };
  const box = (selector) => {
    const element = document.querySelector(selector);
    if (!element) return null;
    const { left, right, top, bottom } = element.getBoundingClientRect();
    return { left, right, top, bottom };
  };
  return {
    dark: matchMedia("(prefers-color-scheme: dark)").matches,
    viewport: { width: innerWidth, height: innerHeight },
    root: style(":root", "color-scheme", "font-family"),
    body: style("body", "margin-top", "background-color", "color"),
    shell: { ...style(".shell", "display", "flex-direction"), box: box(".shell") },
    toolbar: style(
      ".toolbar",
      "display",
      "flex-wrap",
      "row-gap",
      "column-gap",
      "padding-top",
      "padding-left",
      "border-bottom-width",
      "border-bottom-style",
      "border-bottom-color",
      "align-items",
    ),
    open: style(
      ".toolbar button.primary",
      "background-color",
      "color",
      "border-top-color",
      "border-top-left-radius",
      "padding-top",
      "padding-left",
      "cursor",
    ),
    print: style(".toolbar button:not(.primary)", "background-color", "color", "border-top-color"),
    meta: { ...style(".meta", "font-size", "color"), box: box(".meta"), toolbar: box(".toolbar") },
    below: { ...style(below, "color", "padding-top", "margin-top", "border-top-style"), box: box(below) },
  };
}

async function ready(driver, below) {
  await driver.wait(
    async () =>
      driver.executeScript((selector) => {
        const element = document.querySelector(selector);
        if (!element) return false;
        return element.tagName !== "IFRAME" || element.contentDocument?.readyState === "complete";
      }, below),
    30000,
  );
}

for (const [scheme, colours] of Object.entries(SCHEMES)) {
  for (const [state, { args, below }] of Object.entries(STATES)) {
    test(`${state} in ${scheme} appearance`, async () => {
      const session = await openSession({ args, env: { GTK_THEME: colours.theme } });
      try {
        const { driver } = session;
        await ready(driver, below);
        const seen = await driver.executeScript(measure, below);

        assert.equal(seen.dark, scheme === "dark");
        assert.deepEqual(seen.root, { "color-scheme": "light dark", "font-family": "system-ui, sans-serif" });
        assert.deepEqual(seen.body, { "margin-top": "0px", "background-color": colours.bg, color: colours.fg });
        assert.deepEqual(seen.shell, {
          display: "flex",
          "flex-direction": "column",
          box: { left: 0, right: seen.viewport.width, top: 0, bottom: seen.viewport.height },
        });
        assert.deepEqual(seen.toolbar, {
          display: "flex",
          "flex-wrap": "wrap",
          "row-gap": "8px",
          "column-gap": "8px",
          "padding-top": "12px",
          "padding-left": "16px",
          "border-bottom-width": "1px",
          "border-bottom-style": "solid",
          "border-bottom-color": colours.border,
          "align-items": "center",
        });
        // The Open button keeps its accent and white text in both appearances.
        assert.deepEqual(seen.open, {
          "background-color": colours.accent,
          color: "rgb(255, 255, 255)",
          "border-top-color": "rgba(0, 0, 0, 0)",
          "border-top-left-radius": "8px",
          "padding-top": "7.2px",
          "padding-left": "13.6px",
          cursor: "pointer",
        });

        if (state === "ready") {
          assert.deepEqual(seen.print, {
            "background-color": colours.bg,
            color: colours.fg,
            "border-top-color": colours.border,
          });
          assert.equal(seen.meta["font-size"], "13.6px");
          assert.equal(seen.meta.color, colours.muted);
          // Pushed to the right end of the toolbar, inside its padding.
          assert.equal(seen.meta.box.right, seen.meta.toolbar.right - 16);
          // The frame takes the rest of the height and the full width, without a border.
          assert.equal(seen.below["border-top-style"], "none");
          assert.equal(seen.below["margin-top"], "0px");
          assert.deepEqual(seen.below.box, {
            left: 0,
            right: seen.viewport.width,
            top: seen.meta.toolbar.bottom,
            bottom: seen.viewport.height,
          });
        } else {
          assert.equal(seen.print, null);
          assert.equal(seen.below.color, state === "idle" ? colours.muted : colours.error);
          assert.equal(seen.below["padding-top"], "16px");
          // Directly under the toolbar: only the paragraph's own margin between them.
          assert.equal(seen.below.box.top - parseFloat(seen.below["margin-top"]), seen.meta.toolbar.bottom);
        }

        if (ARTIFACTS) {
          // The screenshot shows what has been painted: let the page paint the state first.
          await driver.executeAsyncScript((done) => {
            requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 0)));
          });
          await mkdir(ARTIFACTS, { recursive: true });
          const png = Buffer.from(await driver.takeScreenshot(), "base64");
          await writeFile(path.join(ARTIFACTS, `${state}-${scheme}.png`), png);
        }
      } finally {
        await session.close();
      }
    });
  }
}
