// Why a document could not be rendered: rendering is all or nothing, and this is what is shown
// instead of the page.
#pragma once

#include <string>

namespace tavrok {

struct RenderFailure {
    // One line of Turkish naming the value that could not be rendered and what is wrong with it.
    std::string description;
    // The member path of that value ("blocks[0].items[1]", "subtitle"); "" for a block rendered
    // alone.
    std::string path;
};

}  // namespace tavrok
