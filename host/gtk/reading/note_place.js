// Before the frame's document is replaced (by the same file read again, another file, or an
// error): notes the reader's place in it, as text that outlives it, for the path it shows. A
// document still loading is not the reader's yet, and with no document shown (a file read half
// written shows an error) the place noted before stays.
const frame = document.querySelector("iframe.{{frame}}");
const followed = globalThis.followedPage;
if (!frame || !followed || frame.contentDocument !== followed.page) return;
// A held place (since a zoom, or as a restore found it) is where the reader is, wherever the
// engine or a new layout moved the view since.
if (!globalThis.placeHeld || globalThis.readingPlace?.page !== followed.page) {
  notePlace(followed.path, frame);
}
globalThis.keptPlace = describePlace(globalThis.readingPlace);
// The live page goes with the frame; its place is kept as text only.
globalThis.readingPlace = null;
globalThis.followedPage = null;
