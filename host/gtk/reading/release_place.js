// The reader moves the view (a key, the wheel, the pointer) or the host sends it elsewhere (the
// outline, a search): a held place (since a zoom, or as a document read again found it) is let
// go, and the place is noted again from wherever the view goes.
globalThis.placeHeld = false;
