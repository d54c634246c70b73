// The state as the shell page receives it: one JSON object in UTF-8.
//
//   {"status":"idle"}
//   {"status":"ready","html":PAGE,"label":LABEL,"title":TITLE}
//   {"status":"error","message":MESSAGE}
//
// TITLE is the manifest's title as it holds it. An unpaired surrogate in any text leaves as
// U+FFFD, since the page cannot receive it as UTF-8.
#pragma once

#include <string>

#include "viewer/view_state.h"

namespace tavrok {

std::string state_json(const ViewState& state);

}  // namespace tavrok
