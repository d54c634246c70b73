// The state as the shell page receives it: one JSON object in UTF-8.
//
//   {"status":"idle"}
//   {"status":"ready","html":PAGE,"label":LABEL,"title":TITLE}
//   {"status":"error","message":MESSAGE}
//
// TITLE is the manifest's title as it holds it. An unpaired surrogate in any text leaves as
// U+FFFD, since the page cannot receive it as UTF-8.
#pragma once

#include <cstddef>
#include <string>

#include "viewer/view_state.h"

namespace tavrok {

std::string state_json(const ViewState& state);

// Appends state_json(state) as a quoted JSON string, which is a script's string literal too, in
// one pass: a big page is escaped twice as it is copied, without a state_json of it in between.
void append_state_json_string(std::string& out, const ViewState& state);
// The number of bytes that append_state_json_string(state) appends, for reserving them at once.
std::size_t state_json_string_size(const ViewState& state);

}  // namespace tavrok
