/*
 * Renders manifest blocks into HTML at the cursor of a PageWriter. BlockWriter carries the writer,
 * an optional drain, a stack of member/index steps naming the block being rendered, and a scratch
 * writer for bold markdown lines. `block` dispatches on the "type" member to one method per kind,
 * and `section` recurses back into `block` one level deeper, pushing a step for each nested block.
 * After each KPI item, table row and whole block, `part_done` may hand the buffer to the drain. A
 * failure carries a Turkish message and the member path built from the step stack.
 */
#include "render/render_block.h"

#include <string_view>
#include <vector>

#include "render/escape_html.h"
#include "render/render_markdown.h"

namespace tavrok {

namespace {

// One step of the way from the manifest to a value: a member with an index in its list.
struct PathStep {
    std::string_view member;
    std::size_t index;
};

using Rendered = Expected<void, RenderFailure>;

// Writes blocks into one buffer and remembers where it is, so that a failure can say which value
// it is about.
struct BlockWriter {
    // Without a drain, `part_done` does nothing and the whole output stays in `page`.
    explicit BlockWriter(PageWriter& page, const PageDrain* to = nullptr) : out(page), drain(to) {}

    PageWriter& out;
    // append_blocks sets the first step for each top-level block; `section` pushes one more for
    // each nested block.
    std::vector<PathStep> path;
    const PageDrain* drain;
    // Where markdown lines with bold spans go before their italic pass (see append_markdown).
    std::string bold_lines;
    // Declared after `bold_lines` because this writer holds a reference to it and sizes it in its
    // constructor; it is also destroyed first, cutting `bold_lines` before the string goes away.
    PageWriter bold_writer{bold_lines, 0};

    // A point between two whole parts of the page, where it may be handed on.
    void part_done() {
        // Draining only here means each piece ends at a part boundary, so no tag or character is
        // split between pieces; the buffer then restarts at its start.
        if (drain != nullptr && out.size() >= PAGE_PIECE_SIZE) out.drain_to(*drain);
    }

    // The member path of the first `steps` steps: "blocks[0].blocks[2]".
    std::string where(std::size_t steps) const {
        std::string text;
        // Bounded by the stack size as well, so `where(1)` on an empty stack gives "".
        for (std::size_t s = 0; s < steps && s < path.size(); ++s) {
            if (s != 0) text += '.';
            text += path[s].member;
            text += '[';
            text += std::to_string(path[s].index);
            text += ']';
        }
        return text;
    }

    // The failure about the value at the member path `at`, which the description calls `shown`.
    static Unexpected<RenderFailure> failure_about(std::string at, std::string_view shown,
                                                   std::string_view message) {
        return unexpected(
            RenderFailure{std::string(shown) + ": " + std::string(message), std::move(at)});
    }

    // A block rendered alone has no path; the description calls it "blok".
    Unexpected<RenderFailure> failure(std::string_view message) const {
        const std::string at = where(path.size());
        // With steps {blocks,0},{blocks,2}, both the path and the description name
        // "blocks[0].blocks[2]"; with no steps, the path is "" and the description says "blok".
        return failure_about(at, at.empty() ? "blok" : at, message);
    }

    Unexpected<RenderFailure> failure_at(std::string_view member, std::size_t index,
                                         std::string_view message) const {
        // For member "items" at index 1 with no steps, the path is "items[1]" and the description
        // names "blok.items[1]"; under "blocks[3]", both are "blocks[3].items[1]".
        const std::string base = where(path.size());
        const std::string step = std::string(member) + '[' + std::to_string(index) + ']';
        return failure_about(base.empty() ? step : base + '.' + step,
                             (base.empty() ? "blok" : base) + '.' + step, message);
    }

    void escaped(const JsonValue& v) { append_escaped_text_of(out, v); }

    // Reads a member of a value that is known not to be null or absent.
    static JsonValue member(const JsonValue& v, std::string_view name) {
        return member_of(v, name).value_or(json_absent());
    }

    Rendered block(const JsonValue& value, std::size_t depth);
    void markdown(const JsonValue& block);
    void callout(const JsonValue& block);
    Rendered kpis(const JsonValue& block);
    Rendered table(const JsonValue& block);
    void quote(const JsonValue& block);
    Rendered section(const JsonValue& block, std::size_t depth);
};

void BlockWriter::markdown(const JsonValue& block) {
    // An "md" value that is not text is rendered from its `to_text` form.
    const JsonValue md = value_or(member(block, "md"), json_text(""));
    if (is_text(md)) {
        append_markdown(out, text_of(md), bold_writer);
    } else {
        append_markdown(out, to_text(md), bold_writer);
    }
}

void BlockWriter::callout(const JsonValue& block) {
    out.append("<div class=\"mvd-callout mvd-callout--");
    escaped(value_or(member(block, "tone"), json_text("info")));
    out.append("\">");
    escaped(value_or(member(block, "text"), json_text("")));
    out.append("</div>");
}

Rendered BlockWriter::kpis(const JsonValue& block) {
    out.append("<div class=\"mvd-kpis\">");
    const JsonValue items = member(block, "items");
    if (is_list(items)) {
        std::size_t index = 0;
        for (const JsonValue& item : items_of(items)) {
            const std::optional<JsonValue> value = member_of(item, "value");
            // `index` counts every item, so the failure names the item's position in the list, and
            // the items before it have already been written.
            if (!value) return failure_at("items", index, "KPI öğesi null olamaz.");
            out.append("<div class=\"mvd-kpi\"><strong>");
            escaped(value_or(*value, json_text("")));
            out.append("</strong><span>");
            escaped(value_or(member(item, "label"), json_text("")));
            const JsonValue delta = member(item, "delta");
            if (is_present(delta)) {
                out.append("<span class=\"mvd-kpi-delta\">");
                escaped(delta);
                out.append("</span>");
            }
            out.append("</span></div>");
            // A drain may fall between items inside the open kpis div, so a piece can end
            // mid-block.
            part_done();
            ++index;
        }
    }
    out.append("</div>");
    return {};
}

Rendered BlockWriter::table(const JsonValue& block) {
    const JsonValue title = member(block, "title");
    if (is_present(title)) {
        out.append("<h2>");
        escaped(title);
        out.append("</h2>");
    }
    out.append("<table class=\"mvd-table\"><thead><tr>");
    const JsonValue columns = member(block, "columns");
    if (is_list(columns)) {
        std::size_t index = 0;
        for (const JsonValue& column : items_of(columns)) {
            if (!is_text(column)) {
                // Fails at the first column that is not text, after the earlier headers were
                // written; the header allows partial output on failure.
                return failure_at("columns", index, "Tablo sütun başlığı metin olmalı.");
            }
            out.append("<th>");
            append_escaped_html(out, text_of(column));
            out.append("</th>");
            ++index;
        }
    }
    out.append("</tr></thead><tbody>");
    const JsonValue rows = member(block, "rows");
    if (is_list(rows)) {
        std::size_t index = 0;
        for (const JsonValue& row : items_of(rows)) {
            // Cells may be values of any kind and are written escaped as text; only the row itself
            // must be a list.
            if (!is_list(row)) return failure_at("rows", index, "Tablo satırı dizi olmalı.");
            out.append("<tr>");
            for (const JsonValue& cell : items_of(row)) {
                out.append("<td>");
                escaped(cell);
                out.append("</td>");
            }
            out.append("</tr>");
            part_done();
            ++index;
        }
    }
    out.append("</tbody></table>");
    return {};
}

void BlockWriter::quote(const JsonValue& block) {
    out.append("<blockquote class=\"mvd-quote\">");
    escaped(value_or(member(block, "text"), json_text("")));
    const JsonValue cite = member(block, "cite");
    if (is_present(cite)) {
        out.append("<cite>");
        escaped(cite);
        out.append("</cite>");
    }
    out.append("</blockquote>");
}

Rendered BlockWriter::section(const JsonValue& block, std::size_t depth) {
    // `depth` is 1 for a top-level section and grows by one for each enclosing section, so 1000
    // nested sections render and the 1001st fails.
    if (depth > MAX_SECTION_DEPTH) {
        // Named by its outermost block: the full way down would be as long as the nesting.
        const std::string at = where(1);
        return failure_about(
            at, at.empty() ? "blok" : at,
            "Bölümler en fazla " + std::to_string(MAX_SECTION_DEPTH) + " düzey iç içe olabilir.");
    }
    out.append("<section class=\"mvd-section\">");
    const JsonValue title = member(block, "title");
    if (is_present(title)) {
        out.append("<h2>");
        escaped(title);
        out.append("</h2>");
    }
    const JsonValue blocks = member(block, "blocks");
    if (is_list(blocks)) {
        std::size_t index = 0;
        for (const JsonValue& nested : items_of(blocks)) {
            // Fragments are joined with line feeds, with none before the first.
            if (index != 0) out.append('\n');
            // The step is popped only on success; on failure the message has already been built
            // from it, and the return ends rendering.
            path.push_back({"blocks", index});
            if (Rendered done = this->block(nested, depth); !done) return done;
            path.pop_back();
            // Called after each nested block, so a deep section can be drained before it closes.
            part_done();
            ++index;
        }
    }
    out.append("</section>");
    return {};
}

// `depth` counts the sections around the block, itself included when it is one.
Rendered BlockWriter::block(const JsonValue& value, std::size_t depth) {
    const std::optional<JsonValue> type = member_of(value, "type");
    if (!type) return failure("Blok null olamaz.");
    // Types match by exact text equality; a type that is not a text matches none.
    const std::string_view name = is_text(*type) ? text_of(*type) : std::string_view{};
    if (name == "markdown") {
        markdown(value);
        return {};
    }
    if (name == "callout") {
        callout(value);
        return {};
    }
    if (name == "kpis") return kpis(value);
    if (name == "table") return table(value);
    if (name == "quote") {
        quote(value);
        return {};
    }
    if (name == "section") return section(value, depth + 1);
    // An unknown type renders as a visible placeholder holding the escaped type value, rather than
    // as a failure.
    out.append("<p class=\"mvd-unknown\">[");
    escaped(*type);
    out.append("]</p>");
    return {};
}

}  // namespace

Expected<std::string, RenderFailure> render_block(const JsonValue& block) {
    std::string out;
    {
        PageWriter page(out, 0);
        BlockWriter writer(page);
        if (Rendered done = writer.block(block, 0); !done) {
            return unexpected(std::move(done).error());
        }
    }
    return out;
}

Expected<void, RenderFailure> append_blocks(PageWriter& out, const JsonValue& manifest,
                                            const PageDrain* drain) {
    const std::optional<JsonValue> blocks = member_of(manifest, "blocks");
    // An absent or non-list "blocks" member renders nothing and succeeds.
    if (!blocks || !is_list(*blocks)) return {};
    BlockWriter writer(out, drain);
    std::size_t index = 0;
    for (const JsonValue& block : items_of(*blocks)) {
        if (index != 0) out.append('\n');
        // Resetting the stack to a single step keeps deeper steps from an earlier block out of
        // this block's paths.
        writer.path.assign(1, PathStep{"blocks", index});
        if (Rendered done = writer.block(block, 0); !done) return done;
        writer.part_done();
        ++index;
    }
    return {};
}

Expected<std::string, RenderFailure> render_blocks(const JsonValue& manifest) {
    std::string out;
    {
        PageWriter page(out, 0);
        // Without a drain, the whole fragment collects in `out`.
        if (Rendered done = append_blocks(page, manifest); !done) {
            return unexpected(std::move(done).error());
        }
    }
    return out;
}

}  // namespace tavrok
