// For the host's scripts that keep the reader's place in the frame's document. A place is the
// block at the top of the view and how far into it the view starts, not a distance from the
// page's top: text added above the reader, a zoom or a narrower window moves every pixel below
// it, but not the reader's paragraph. Noted from the live page it holds the block itself; to
// outlive the page (a reload, a new web process) it is described by the block's text, the
// heading before it and where it stood, which find it again in the new page.
const PLACE_BLOCKS = ":is(p, h1, h2, h3, h4, h5, h6, li, tr, .{{callout}}, .{{kpi}}, .{{quote}})";
const PAGE_BLOCKS = `.{{wrap}} ${PLACE_BLOCKS}`;
const isHeading = (block) => /^H[1-6]$/.test(block.tagName);
// A block's kind and the start of its text, its spacing evened out: enough to tell it from its
// neighbours, short enough to carry.
const fingerprint = (block) =>
  `${block.tagName} ${block.textContent.replace(/\s+/g, " ").trim().slice(0, 200)}`;

// The block at the top of `view`, met along the middle of the page's column. Between two blocks
// the point meets only the column, so a little lower meets the next one; a table's header row
// held at the top while its rows pass under it is not where the reader is.
const blockAtTop = (view) => {
  const column = view.document.querySelector(".{{wrap}}");
  if (!column) return null;
  const box = column.getBoundingClientRect();
  const x = Math.min(Math.max(box.left + box.width / 2, 0), view.innerWidth - 1);
  for (let y = 0; y < view.innerHeight; y += 8) {
    const block = view.document.elementFromPoint(x, y)?.closest(PLACE_BLOCKS);
    if (block && column.contains(block) && !block.closest("thead")) return block;
  }
  return null;
};

// The reader's place in the loaded document of `frame`, that of `path`, as the live page holds
// it: the block, how far into it the view starts (negative while the view starts above it) and
// its height then, and the scroll position for a page without a block to hold on to.
const notePlace = (path, frame) => {
  const view = frame.contentWindow;
  const block = blockAtTop(view);
  const box = block?.getBoundingClientRect();
  globalThis.readingPlace = {
    path,
    page: frame.contentDocument,
    block,
    offset: block ? -box.top : 0,
    height: block ? box.height : 0,
    x: view.scrollX,
    y: view.scrollY,
  };
};

// A place noted from the live page, as text can carry it: the block's fingerprint, its index
// among the page's blocks and from their end, and the heading before it with the blocks between.
const describePlace = (place) => {
  const { path, offset, height, x, y } = place;
  const blocks = place.block ? [...place.page.querySelectorAll(PAGE_BLOCKS)] : [];
  const index = blocks.indexOf(place.block);
  if (index < 0) return { path, x, y };
  let heading = index;
  while (heading >= 0 && !isHeading(blocks[heading])) heading -= 1;
  return {
    path,
    x,
    y,
    offset,
    height,
    text: fingerprint(place.block),
    index,
    fromEnd: blocks.length - index,
    heading: heading >= 0 ? fingerprint(blocks[heading]) : null,
    afterHeading: index - heading,
  };
};

// Of the indices `found`, the one nearest to any of `likely`; -1 for none.
const nearestIndex = (found, likely) => {
  let best = -1;
  let distance = Infinity;
  for (const at of found) {
    const from = Math.min(...likely.map((guess) => Math.abs(at - guess)));
    if (from < distance) [best, distance] = [at, from];
  }
  return best;
};

// The block of the described `place` in `page`, which may have changed since: the block with the
// same text, nearest to where text added or taken above it (the same distance from the end or
// from its heading) or below it (the same index) leaves it. A block whose own text changed is
// the one as far after the same heading. Null when neither is there.
const findBlock = (place, page) => {
  if (place.text === undefined) return null;
  const blocks = [...page.querySelectorAll(PAGE_BLOCKS)];
  const likely = [place.index, blocks.length - place.fromEnd];
  let heading = -1;
  if (place.heading !== null) {
    const headings = [];
    blocks.forEach((block, at) => {
      if (isHeading(block) && fingerprint(block) === place.heading) headings.push(at);
    });
    heading = nearestIndex(headings, likely.map((guess) => guess - place.afterHeading));
    if (heading >= 0) likely.unshift(heading + place.afterHeading);
  }
  const tag = place.text.slice(0, place.text.indexOf(" "));
  const same = (at) => blocks[at]?.tagName === tag && fingerprint(blocks[at]) === place.text;
  // Where it most likely is first: a long page is searched whole only when it has moved.
  const seen = likely.find(same);
  if (seen !== undefined) return blocks[seen];
  const found = [];
  blocks.forEach((_, at) => {
    if (same(at)) found.push(at);
  });
  if (found.length > 0) return blocks[nearestIndex(found, likely)];
  return heading >= 0 ? (blocks[heading + place.afterHeading] ?? null) : null;
};

// Scrolls `view` so that it starts as far into `block` as `place` did: the same distance where
// the block kept its height, the same share of it where it was laid out anew. A view that
// started above the block starts as far above it again.
const scrollToBlock = (view, block, place) => {
  const box = block.getBoundingClientRect();
  const kept = place.offset <= 0 || place.height <= 0 || Math.abs(box.height - place.height) < 0.5;
  const into = kept ? place.offset : (place.offset / place.height) * box.height;
  const y = view.scrollY + box.top + into;
  // Where nothing above the block moved, the view goes back to the very pixel it was at, which
  // the fractions of a block's box would otherwise round either way.
  view.scrollTo(place.x, Math.abs(y - place.y) < 1 ? place.y : y);
};
