// `mvd check`: whether documents open in the viewer, and if not, why and where.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "pipeline/document_findings.h"

namespace tavrok {

// How the findings are written: lines for people and editors ("FILE:LINE:COLUMN: message"), one
// JSON document for tools, or SARIF 2.1.0 for code-scanning services.
enum class ReportFormat { text, json, sarif };

// Reads, extracts, validates and renders each file ("-": standard input) as the viewer does, on
// every core, and writes to `out`, in the order of `files`, the findings of each file or, in
// text, "FILE: ok" for one that is fine. Gives the exit status: 0 when every file is fine
// (warnings aside), 1 when any is not.
int check_files(const std::vector<std::string>& files, ReportFormat format, std::FILE* out);

// One finding as a line of the text report: "FILE:LINE:COLUMN: message", and a line feed.
std::string finding_line(const std::string& file, const Finding& finding);

}  // namespace tavrok
