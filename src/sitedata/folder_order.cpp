#include "sitedata/folder_order.h"

#include "common/ascii.h"

namespace corvane {
namespace {

// Separators rank lowest; letters rank by their lower-case form, the
// capital just before the small one. Deciding case at the first differing
// character, not after the whole text, keeps the order a character-wise
// one, which is what makes subtrees contiguous.
unsigned rank(char c) {
    if (c == '/' || c == '\\') return 0;
    const char lower = asciiLower(c);
    return (static_cast<unsigned char>(lower) + 1u) * 2u + (c == lower ? 1u : 0u);
}

}  // namespace

bool folderLess(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned ra = rank(a[i]), rb = rank(b[i]);
        if (ra != rb) return ra < rb;
    }
    return a.size() < b.size();
}

}  // namespace corvane
