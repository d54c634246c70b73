#include "host/core/engine_sandbox.h"

#include <string_view>

namespace tavrok {

// Applies the engine's reading of the raw environment value to decide whether the sandbox is off.
bool sandbox_switched_off(const char* value) {
    return value != nullptr && std::string_view(value) != "0";
}

}  // namespace tavrok
