// Holding a C resource that has a release function of its own: `Owned<Type, release_function>`
// has exactly one owner and releases it exactly once.
#pragma once

#include <memory>

namespace tavrok {

// Calls `Release` on the pointer it is given.
template <auto Release>
struct ReleaseWith {
    template <class T>
    void operator()(T* pointer) const {
        Release(pointer);
    }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

}  // namespace tavrok
