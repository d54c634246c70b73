// The one way a window test waits: for a sign that what it asked for has happened, with a bound.
// No test sleeps to decide; where it needs to know that something did NOT happen, it first waits
// here for a sign that the event was handled, then looks.
import assert from "node:assert/strict";
import { inspect } from "node:util";

// How long a sign may take on a busy machine before the test gives up on it.
export const PATIENCE = 30000;

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Calls `check` until it gives a truthy value, which it then gives back. `what` says what was
// awaited: a text, or a function of the last value seen (or the last error `check` threw), so
// that a test that gives up says what it saw instead. `timeout` bounds the wait; `interval` is
// how often it looks.
export async function eventually(what, check, { timeout = PATIENCE, interval = 50 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      const said = typeof what === "function" ? what(last) : what;
      assert.fail(`waited ${timeout} ms for ${said}; last seen: ${inspect(last, { depth: 4 })}`);
    }
    await pause(interval);
  }
}

// The outcome of `promise`, or `fallback` if it has not settled within `timeout`: for a process
// that must end by itself, where the end is the sign.
export async function within(timeout, promise, fallback = null) {
  let timer;
  const bound = new Promise((resolve) => {
    timer = setTimeout(() => resolve(fallback), timeout);
  });
  try {
    return await Promise.race([promise, bound]);
  } finally {
    clearTimeout(timer);
  }
}
