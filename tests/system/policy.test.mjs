// The shell page as the web view runs it: from the app's own origin, under the served policy.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { openSession } from "./session.mjs";
import { pageSettled } from "./viewer_support.mjs";

let session;
before(async () => {
  session = await openSession();
});
after(async () => {
  await session?.close();
});

test("the shell page comes from the app's origin and its module script runs", async () => {
  const { driver } = session;
  assert.equal(await driver.getCurrentUrl(), "tavrok://app/index.html");
  assert.equal(await driver.getTitle(), "Tavrok");
  assert.equal(await driver.executeScript("return location.origin"), "tavrok://app");
  await driver.wait(
    async () => driver.executeScript("return document.querySelector('#root .shell') !== null"),
    30000,
  );
});

test("the page is served with the policy and the page script's hash source", async () => {
  const header = await session.driver.executeAsyncScript((done) => {
    fetch("/index.html").then(
      (response) => done(response.headers.get("Content-Security-Policy")),
      (error) => done(`fetch failed: ${error}`),
    );
  });
  assert.match(
    header,
    /^default-src 'self'; img-src 'self' data: https:; style-src 'self' 'unsafe-inline'; script-src 'self' 'unsafe-inline' 'sha256-[A-Za-z0-9+/]{43}='$/,
  );
});

test("an inline script does not run, while a script from the app's origin does", async () => {
  const outcome = await session.driver.executeAsyncScript((done) => {
    const violations = [];
    document.addEventListener("securitypolicyviolation", (event) =>
      violations.push(event.violatedDirective),
    );
    const inline = document.createElement("script");
    inline.textContent = "window.inlineRan = true;";
    document.head.append(inline);
    const own = document.createElement("script");
    own.src = document.querySelector("script[type=module]").src;
    own.type = "module";
    own.onload = () => done({ inlineRan: window.inlineRan === true, ownLoaded: true, violations });
    own.onerror = () => done({ inlineRan: window.inlineRan === true, ownLoaded: false, violations });
    document.head.append(own);
  });
  assert.equal(outcome.inlineRan, false);
  assert.equal(outcome.ownLoaded, true);
  assert.ok(outcome.violations.some((directive) => directive.startsWith("script-src")));
});

test("an image over http: is refused by the policy", async () => {
  const violation = await session.driver.executeAsyncScript((done) => {
    document.addEventListener("securitypolicyviolation", (event) =>
      done({ directive: event.violatedDirective, blocked: event.blockedURI }),
    );
    const image = new Image();
    image.src = "http://127.0.0.1:9/x.png";
  });
  assert.equal(violation.directive, "img-src");
  assert.match(violation.blocked, /^http:\/\/127\.0\.0\.1:9\//);
});

test("the page goes nowhere but the app's own pages", async () => {
  const { driver } = session;
  // What a dropped file would do: navigate the top-level view to it.
  for (const target of ["file:///etc/hostname", "https://example.org/", "data:text/html,x"]) {
    await driver.executeScript("location.href = arguments[0]", target);
    // A refused navigation leaves no trace of its own: the host decides it before it answers the
    // calls sent after it.
    await pageSettled(driver);
    assert.equal(await driver.getCurrentUrl(), "tavrok://app/index.html", target);
    assert.equal(await driver.executeScript("return document.querySelector('#root .shell') !== null"), true);
  }
});

test("the page's own world has no handle on the host", async () => {
  const handler = await session.driver.executeScript(
    "return typeof window.webkit?.messageHandlers?.tavrok",
  );
  assert.equal(handler, "undefined");
});
