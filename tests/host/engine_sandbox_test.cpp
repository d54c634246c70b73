// The sandbox switch read as the engine reads it.
#include "host/core/engine_sandbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrok {
namespace {

// What WebKitGTK 2.50.6 did with each value: whether the web process of a view in a context with
// the sandbox asked for was started under bubblewrap (a child bwrap of the program) or not.
struct Observed {
    std::optional<std::string> value;  // none: not set
    bool sandboxed;
};

TEST(SandboxSwitch, FollowsTheEnginesRule) {
    const std::vector<Observed> observed = {
        {std::nullopt, true}, {"0", true},     {"1", false},     {"", false},
        {"00", false},        {" 0", false},   {"0 ", false},    {"01", false},
        {"2", false},         {"true", false}, {"false", false}, {"no", false},
    };
    for (const Observed& o : observed) {
        SCOPED_TRACE(o.value ? "\"" + *o.value + "\"" : "not set");
        EXPECT_EQ(sandbox_switched_off(o.value ? o.value->c_str() : nullptr), !o.sandboxed);
    }
}

}  // namespace
}  // namespace tavrok
