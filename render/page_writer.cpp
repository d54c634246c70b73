#include "render/page_writer.h"

#include <algorithm>

#include "base/huge_pages.h"

namespace tavrok {

namespace {

// Room always left beyond what was asked for, so that small writes seldom grow the string.
constexpr std::size_t SLACK = 64;

// Sizes `target` to `size`, on huge pages where it is large enough for them to matter, so that a
// large page is faulted in few steps as it is first filled.
void make_room(std::string& target, std::size_t size) {
    target.reserve(size);
    prefer_huge_pages(target);
    target.resize(size);
}

}  // namespace

PageWriter::PageWriter(std::string& target, std::size_t expected) : target_(target) {
    const std::size_t written = target_.size();
    make_room(target_, written + expected + SLACK);
    cursor_ = target_.data() + written;
    end_ = target_.data() + target_.size();
}

PageWriter::~PageWriter() {
    target_.resize(size());
}

void PageWriter::drain_to(const PageDrain& drain) {
    drain(std::span<char>(target_.data(), size()));
    cursor_ = target_.data();
}

void PageWriter::grow(std::size_t bytes) {
    const std::size_t written = size();
    make_room(target_, std::max(2 * target_.size(), written + bytes + SLACK));
    cursor_ = target_.data() + written;
    end_ = target_.data() + target_.size();
}

}  // namespace tavrok
