// The ends of the web engine's process under a shown page: telling a document that keeps
// bringing the engine down from a one-off crash, and what the reader is told instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/view_state.h"

namespace tavrok {

// Shown when the web process keeps ending: the document cannot be shown.
inline constexpr std::string_view ENGINE_FAILED_MESSAGE = "Belge gösterilemedi.";
// Said with it, in the error line's tooltip and after it when it is announced: a reload starts a
// new web process, which may well show the document.
inline constexpr std::string_view ENGINE_RETRY_HINT = "Yeniden denemek için F5 tuşuna basın.";

// How many ends within ENGINE_END_SPAN_US mean that the engine keeps ending.
inline constexpr std::size_t ENGINE_ENDS_IN_A_ROW = 3;
inline constexpr std::int64_t ENGINE_END_SPAN_US = 60'000'000;

// When the web process ended lately, in microseconds of a monotonic clock, oldest first.
struct EngineEnds {
    std::vector<std::int64_t> times;
};

// Records an end at `now`; whether the engine keeps ending, that is whether this is at least the
// third end within a minute.
bool record_engine_end(EngineEnds& ends, std::int64_t now);

}  // namespace tavrok
