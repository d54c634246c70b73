/*
 * Keeps a sliding window of recent web process end times and reports once enough of them fall
 * inside it.
 */
#include "host/core/engine_ends.h"

#include <algorithm>

namespace tavrok {

bool record_engine_end(EngineEnds& ends, std::int64_t now) {
    std::erase_if(ends.times,
                  [now](std::int64_t time) { return now - time >= ENGINE_END_SPAN_US; });
    ends.times.push_back(now);
    return ends.times.size() >= ENGINE_ENDS_IN_A_ROW;
}

}  // namespace tavrok
