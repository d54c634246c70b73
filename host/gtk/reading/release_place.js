// The reader moves the view (a key, the wheel, the pointer) or the host sends it elsewhere (the
// outline, a search): a place held since a zoom is let go, and the place is noted again from
// wherever the view goes.
globalThis.placeHeld = false;
