// For the host's scripts that reach into the framed document `page`: measures each table as the
// print style sheet sets it, every cell on one line, and gives it the type size at which it fills
// its column, per pixel of the column's width, from which the print style sheet sets it just as
// much smaller than the print size (8pt) as it takes to fit the page, and never larger. It is
// measured at a size of 100px, in proportion to which the type is set: at a small size the screen
// rounds each glyph's place to its pixels, which made a table measure narrower than it prints.
// A table that would need type below a pixel on a page's column (about 720px on A4 or Letter) is
// left unmeasured: there the engine sets glyphs about a size apart, whatever their shapes, so its
// width says nothing, and the sheet's steps by column count keep its cells whole. So is a table
// the page cannot lay out now (held back off the screen).
const fitPrintTables = (page) => {
  const MEASURED_SIZE_PX = 100;
  const PAGE_COLUMN_PX = 720;
  // A little to spare for the type's own rounding on paper.
  const SPARE = 0.98;
  const tables = [...page.querySelectorAll(".{{table}}")];
  for (const table of tables) table.setAttribute("{{measured}}", "");
  // Every width is read before any mark goes, so that the page is laid out once for all of them.
  const widths = tables.map((table) => table.getBoundingClientRect().width);
  tables.forEach((table, i) => {
    table.removeAttribute("{{measured}}");
    const fit = (SPARE * MEASURED_SIZE_PX) / widths[i];
    if (widths[i] > 0 && fit * PAGE_COLUMN_PX >= 1) {
      table.style.setProperty("{{print_fit}}", String(fit));
    } else {
      table.style.removeProperty("{{print_fit}}");
    }
  });
};
