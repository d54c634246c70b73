// End or Home was pressed: `towards` is "end" or "start". Sent before the key itself, so that a
// document on its way, which the key meets before it can scroll, still goes to that end once it
// has loaded (restore_place.js); the place noted before the next state goes clears it.
globalThis.readingTowards = towards;
