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

// Writes blocks into one buffer and remembers where it is, so that a failure can say which value
// it is about.
struct BlockWriter {
    std::string& out;
    std::vector<PathStep> path;
    const PageDrain* drain = nullptr;

    // A point between two whole parts of the page, where it may be handed on.
    void part_done() {
        if (drain != nullptr && out.size() >= PAGE_PIECE_SIZE) (*drain)(out);
    }

    std::string where(std::size_t steps) const {
        std::string text;
        for (std::size_t s = 0; s < steps && s < path.size(); ++s) {
            if (s != 0) text += '.';
            text += path[s].member;
            text += '[';
            text += std::to_string(path[s].index);
            text += ']';
        }
        return text.empty() ? "blok" : text;
    }

    RenderFailure failure(std::string_view message) const {
        return {where(path.size()) + ": " + std::string(message)};
    }

    RenderFailure failure_at(std::string_view member, std::size_t index,
                             std::string_view message) const {
        return {where(path.size()) + '.' + std::string(member) + '[' + std::to_string(index) +
                "]: " + std::string(message)};
    }

    void escaped(const JsonValue& v) { append_escaped_text_of(out, v); }

    // Reads a member of a value that is known not to be null or absent.
    static JsonValue member(const JsonValue& v, std::string_view name) {
        return member_of(v, name).value_or(json_absent());
    }

    std::optional<RenderFailure> block(const JsonValue& value, std::size_t depth);
    void markdown(const JsonValue& block);
    void callout(const JsonValue& block);
    std::optional<RenderFailure> kpis(const JsonValue& block);
    std::optional<RenderFailure> table(const JsonValue& block);
    void quote(const JsonValue& block);
    std::optional<RenderFailure> section(const JsonValue& block, std::size_t depth);
};

void BlockWriter::markdown(const JsonValue& block) {
    const JsonValue md = value_or(member(block, "md"), json_text(""));
    if (is_text(md)) {
        append_markdown(out, text_of(md));
    } else {
        append_markdown(out, to_text(md));
    }
}

void BlockWriter::callout(const JsonValue& block) {
    out += "<div class=\"mvd-callout mvd-callout--";
    escaped(value_or(member(block, "tone"), json_text("info")));
    out += "\">";
    escaped(value_or(member(block, "text"), json_text("")));
    out += "</div>";
}

std::optional<RenderFailure> BlockWriter::kpis(const JsonValue& block) {
    out += "<div class=\"mvd-kpis\">";
    const JsonValue items = member(block, "items");
    if (is_list(items)) {
        std::size_t index = 0;
        for (const JsonValue& item : items_of(items)) {
            const std::optional<JsonValue> value = member_of(item, "value");
            if (!value) return failure_at("items", index, "KPI öğesi null olamaz.");
            out += "<div class=\"mvd-kpi\"><strong>";
            escaped(value_or(*value, json_text("")));
            out += "</strong><span>";
            escaped(value_or(member(item, "label"), json_text("")));
            const JsonValue delta = member(item, "delta");
            if (is_present(delta)) {
                out += "<span class=\"mvd-kpi-delta\">";
                escaped(delta);
                out += "</span>";
            }
            out += "</span></div>";
            part_done();
            ++index;
        }
    }
    out += "</div>";
    return std::nullopt;
}

std::optional<RenderFailure> BlockWriter::table(const JsonValue& block) {
    const JsonValue title = member(block, "title");
    if (is_present(title)) {
        out += "<h2>";
        escaped(title);
        out += "</h2>";
    }
    out += "<table class=\"mvd-table\"><thead><tr>";
    const JsonValue columns = member(block, "columns");
    if (is_list(columns)) {
        std::size_t index = 0;
        for (const JsonValue& column : items_of(columns)) {
            if (!is_text(column)) {
                return failure_at("columns", index, "Tablo sütun başlığı metin olmalı.");
            }
            out += "<th>";
            append_escaped_html(out, text_of(column));
            out += "</th>";
            ++index;
        }
    }
    out += "</tr></thead><tbody>";
    const JsonValue rows = member(block, "rows");
    if (is_list(rows)) {
        std::size_t index = 0;
        for (const JsonValue& row : items_of(rows)) {
            if (!is_list(row)) return failure_at("rows", index, "Tablo satırı dizi olmalı.");
            out += "<tr>";
            for (const JsonValue& cell : items_of(row)) {
                out += "<td>";
                escaped(cell);
                out += "</td>";
            }
            out += "</tr>";
            part_done();
            ++index;
        }
    }
    out += "</tbody></table>";
    return std::nullopt;
}

void BlockWriter::quote(const JsonValue& block) {
    out += "<blockquote class=\"mvd-quote\">";
    escaped(value_or(member(block, "text"), json_text("")));
    const JsonValue cite = member(block, "cite");
    if (is_present(cite)) {
        out += "<cite>";
        escaped(cite);
        out += "</cite>";
    }
    out += "</blockquote>";
}

std::optional<RenderFailure> BlockWriter::section(const JsonValue& block, std::size_t depth) {
    if (depth > MAX_SECTION_DEPTH) {
        // Named by its outermost block: the full way down would be as long as the nesting.
        return RenderFailure{where(1) + ": Bölümler en fazla " + std::to_string(MAX_SECTION_DEPTH) +
                             " düzey iç içe olabilir."};
    }
    out += "<section class=\"mvd-section\">";
    const JsonValue title = member(block, "title");
    if (is_present(title)) {
        out += "<h2>";
        escaped(title);
        out += "</h2>";
    }
    const JsonValue blocks = member(block, "blocks");
    if (is_list(blocks)) {
        std::size_t index = 0;
        for (const JsonValue& nested : items_of(blocks)) {
            if (index != 0) out += '\n';
            path.push_back({"blocks", index});
            if (auto failed = this->block(nested, depth)) return failed;
            path.pop_back();
            part_done();
            ++index;
        }
    }
    out += "</section>";
    return std::nullopt;
}

// `depth` counts the sections around the block, itself included when it is one.
std::optional<RenderFailure> BlockWriter::block(const JsonValue& value, std::size_t depth) {
    const std::optional<JsonValue> type = member_of(value, "type");
    if (!type) return failure("Blok null olamaz.");
    // Types match by exact text equality; a type that is not a text matches none.
    const std::string_view name = is_text(*type) ? text_of(*type) : std::string_view{};
    if (name == "markdown") {
        markdown(value);
        return std::nullopt;
    }
    if (name == "callout") {
        callout(value);
        return std::nullopt;
    }
    if (name == "kpis") return kpis(value);
    if (name == "table") return table(value);
    if (name == "quote") {
        quote(value);
        return std::nullopt;
    }
    if (name == "section") return section(value, depth + 1);
    out += "<p class=\"mvd-unknown\">[";
    escaped(*type);
    out += "]</p>";
    return std::nullopt;
}

}  // namespace

Expected<std::string, RenderFailure> render_block(const JsonValue& block) {
    std::string out;
    BlockWriter writer{out, {}};
    if (auto failed = writer.block(block, 0)) return unexpected(std::move(*failed));
    return out;
}

std::optional<RenderFailure> append_blocks(std::string& out, const JsonValue& manifest,
                                           const PageDrain* drain) {
    const std::optional<JsonValue> blocks = member_of(manifest, "blocks");
    if (!blocks || !is_list(*blocks)) return std::nullopt;
    BlockWriter writer{out, {}, drain};
    std::size_t index = 0;
    for (const JsonValue& block : items_of(*blocks)) {
        if (index != 0) out += '\n';
        writer.path.assign(1, PathStep{"blocks", index});
        if (auto failed = writer.block(block, 0)) return failed;
        writer.part_done();
        ++index;
    }
    return std::nullopt;
}

Expected<std::string, RenderFailure> render_blocks(const JsonValue& manifest) {
    std::string out;
    if (auto failed = append_blocks(out, manifest)) return unexpected(std::move(*failed));
    return out;
}

}  // namespace tavrok
