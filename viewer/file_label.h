// The label under which an opened document is shown: the last component of its path.
#pragma once

#include <string>
#include <string_view>

namespace tavrok {

// The text after the last "/" or "\", whichever comes later; both separate components on every
// platform, so a path written for another system still gives its file name. A path without
// either is its own label; one that ends in a separator has the empty label.
std::string file_label(std::string_view path);

}  // namespace tavrok
