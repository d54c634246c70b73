/*
 * Checks a value against the manifest rules. It must be a plain object with schema equal to
 * MANIFEST_SCHEMA, a lang of at least two, a known mode and a non-blank title. It must also have a
 * blocks list whose every item is an object with a non-blank type. validate_manifest records one
 * issue per failed rule, in that fixed order, instead of stopping at the first. It returns the
 * value itself when nothing fails. The messages are Turkish and are built from the same constants
 * the checks use.
 */
#include "format/validate_manifest.h"

namespace tavrok {
namespace {

// Reads a member of an object; validation reads members of objects only.
JsonValue member(const JsonValue& object, std::string_view name) {
    // A missing member becomes the absent value, which fails every kind test below like any wrong
    // kind.
    return member_of(object, name).value_or(json_absent());
}

bool is_filled_text(const JsonValue& v) {
    // A title of only whitespace counts as missing.
    return is_text(v) && !trim_whitespace(text_of(v)).empty();
}

std::string schema_message() {
    std::string message = "Beklenen ";
    message += MANIFEST_SCHEMA;
    message += '.';
    return message;
}

std::string mode_message() {
    std::string message = "mode şunlardan biri olmalı: ";
    for (std::size_t i = 0; i < MANIFEST_MODES.size(); ++i) {
        if (i > 0) message += ", ";
        message += MANIFEST_MODES[i];
    }
    message += '.';
    return message;
}

}  // namespace

std::optional<JsonValue> known_mode(const JsonValue& value) {
    if (!is_text(value)) return std::nullopt;
    for (const std::string_view mode : MANIFEST_MODES) {
        // Returns the input itself, so the caller keeps its view into the same tree.
        if (text_of(value) == mode) return value;
    }
    return std::nullopt;
}

ValidationResult validate_manifest(const JsonValue& value) {
    if (!is_plain_object(value)) {
        // A non-object gives one issue with the empty path, and no member is checked.
        return unexpected(std::vector<ManifestIssue>{{"", "Manifest nesne olmalı."}});
    }
    std::vector<ManifestIssue> issues;
    const JsonValue schema = member(value, "schema");
    if (!is_text(schema) || text_of(schema) != MANIFEST_SCHEMA) {
        issues.push_back({"schema", schema_message()});
    }
    const JsonValue lang = member(value, "lang");
    if (!is_text(lang) || text_length(text_of(lang)) < 2) {
        issues.push_back({"lang", "lang en az 2 karakter olmalı."});
    }
    if (!known_mode(member(value, "mode"))) issues.push_back({"mode", mode_message()});
    if (!is_filled_text(member(value, "title"))) issues.push_back({"title", "title zorunlu."});
    const JsonValue blocks = member(value, "blocks");
    if (!is_list(blocks)) {
        issues.push_back({"blocks", "blocks dizi olmalı."});
    } else {
        const auto items = items_of(blocks);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A bad third item gives the path "blocks[2].type". Items that are not objects get the
            // same issue as a missing type.
            if (!is_plain_object(items[i]) || !is_filled_text(member(items[i], "type"))) {
                issues.push_back(
                    {"blocks[" + std::to_string(i) + "].type", "Her blok type alanı içermeli."});
            }
        }
    }
    // Any issue rejects the whole value, so a caller never sees a partly valid manifest.
    if (!issues.empty()) return unexpected(std::move(issues));
    return value;
}

}  // namespace tavrok
