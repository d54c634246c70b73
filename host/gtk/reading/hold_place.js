// The frame is about to be laid out anew at another zoom: notes the reader's place now, and holds
// it until the reader moves the view (follow_place.js, release_place.js), so that the blocks the
// new layout moves are not taken for the reader's scrolling meanwhile.
const frame = document.querySelector("iframe.{{frame}}");
const followed = globalThis.followedPage;
// A place still held (from a zoom before, or as a document read again found it) still stands.
if (!frame || !followed || frame.contentDocument !== followed.page || globalThis.placeHeld) return;
notePlace(followed.path, frame);
globalThis.placeHeld = true;
