// The search, defined once per load of the shell page in the find world. The document's text is
// read from its text nodes as one text, with a line break between blocks, and compared in any
// case, with the dotted and the dotless i alike; folding keeps every position, so a match maps
// back to the nodes it covers. The rendered page hides none of its text, so the text is read
// without asking the layout anything: a big page is searched whole before it is all shown, and
// only the match put on screen has to be laid out.
(() => {
  const MATCH = "tavrok-find-match";
  const CURRENT = "tavrok-find-current";
  // Elements whose text runs on with the text around them.
  const INLINE = new Set(["A", "ABBR", "B", "BDI", "BDO", "CITE", "CODE", "DATA", "DEL", "DFN",
    "EM", "I", "INS", "KBD", "MARK", "Q", "S", "SAMP", "SMALL", "SPAN", "STRONG", "SUB", "SUP",
    "TIME", "U", "VAR"]);
  // Text that no reader sees.
  const UNSEEN = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE"]);
  const HELD_BACK = ":is(.{{wrap}}, .{{section}}) > :not([{{shown}}])";
  let found = null;

  const frameWindow = () => document.querySelector("iframe.{{frame}}")?.contentWindow ?? null;

  function fold(text) {
    const dotless = text.replace(/\u0130/g, "I");
    let lower = dotless.toLowerCase();
    if (lower.length !== text.length) {
      // A letter whose lower case is longer or shorter is compared as it is written.
      lower = "";
      for (const point of dotless) {
        const folded = point.toLowerCase();
        lower += folded.length === point.length ? folded : point;
      }
    }
    return lower.replace(/\u0131/g, "i").replace(/\s/g, " ");
  }

  function collect(doc) {
    const nodes = [];
    const starts = [];
    let text = "";
    let lastBlock = null;
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      if (!parent || UNSEEN.has(parent.tagName)) continue;
      let block = parent;
      while (INLINE.has(block.tagName) && block.parentElement) block = block.parentElement;
      if (lastBlock !== null && block !== lastBlock) text += "\n";
      lastBlock = block;
      nodes.push(node);
      starts.push(text.length);
      text += node.data;
    }
    return { nodes, starts, text };
  }

  // The node and offset of position `at`; an end position belongs to the node it ends.
  function locate(nodes, starts, at, isEnd) {
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] < at || (!isEnd && starts[middle] === at)) low = middle;
      else high = middle - 1;
    }
    return [nodes[low], at - starts[low]];
  }

  // Ends the search: its highlights go, and with them the selection of its current match, which
  // the selection's colours would otherwise keep marked as if the search were still on.
  function clear() {
    try {
      found?.window.CSS.highlights.delete(MATCH);
      found?.window.CSS.highlights.delete(CURRENT);
      const selection = found?.window.getSelection();
      const current = found?.ranges[found.current];
      if (selection && current && selection.rangeCount === 1) {
        const selected = selection.getRangeAt(0);
        if (selected.compareBoundaryPoints(Range.START_TO_START, current) === 0 &&
            selected.compareBoundaryPoints(Range.END_TO_END, current) === 0) {
          selection.removeAllRanges();
        }
      }
    } catch {
      // the document is gone, and its highlights with it
    }
    found = null;
  }

  function show(index) {
    const { window: view, ranges } = found;
    found.current = index;
    const range = ranges[index];
    found.reveal(range.startContainer);
    view.CSS.highlights.set(CURRENT, new view.Highlight(range));
    const selection = view.getSelection();
    selection.removeAllRanges();
    selection.addRange(range.cloneRange());
    const box = range.getBoundingClientRect();
    if (box.top < 0 || box.bottom > view.innerHeight) view.scrollBy(0, box.top - view.innerHeight / 3);
    if (box.left < 0 || box.right > view.innerWidth) view.scrollBy(box.left - view.innerWidth / 3, 0);
  }

  // The first match at or below the top of the frame's view. Where a big page is still being
  // shown a part at a time, a match in a part held back lies below all that is shown.
  function firstBelowTop(doc, ranges) {
    const partly = doc.querySelector("[{{shown}}]") !== null;
    return ranges.findIndex((range) => {
      const element = range.startContainer.parentElement;
      if (partly && element?.closest(HELD_BACK)) return true;
      return range.getBoundingClientRect().bottom >= 0;
    });
  }

  // `reveal(node)` shows what a big page still holds back up to `node`, before it is scrolled to.
  function search(text, limit, reveal) {
    clear();
    const view = frameWindow();
    const doc = view?.document;
    if (!doc?.body || text === "") return null;
    const query = fold(text);
    const { nodes, starts, text: all } = collect(doc);
    const haystack = fold(all);
    const ranges = [];
    for (let at = haystack.indexOf(query); at >= 0 && ranges.length <= limit;
         at = haystack.indexOf(query, at + query.length)) {
      const range = doc.createRange();
      range.setStart(...locate(nodes, starts, at, false));
      range.setEnd(...locate(nodes, starts, at + query.length, true));
      ranges.push(range);
    }
    found = { window: view, text, ranges, current: -1, reveal };
    if (ranges.length === 0) return { text, count: 0, current: 0 };
    view.CSS.highlights.set(MATCH, new view.Highlight(...ranges));
    const below = firstBelowTop(doc, ranges);
    show(below < 0 ? 0 : below);
    return { text, count: ranges.length, current: found.current + 1 };
  }

  function step(forward) {
    if (!found || found.window !== frameWindow() || found.ranges.length === 0) return null;
    const count = found.ranges.length;
    show((found.current + (forward ? 1 : count - 1)) % count);
    return { text: found.text, count, current: found.current + 1 };
  }

  globalThis.tavrokFind = { search, step, finish: clear };
})();
