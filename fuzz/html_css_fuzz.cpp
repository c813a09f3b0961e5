// libFuzzer target for the style references of a page and of a style sheet.
// The first byte sets neglect_on-events; the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ascii.h"
#include "html/css_references.h"

using namespace corvane;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool neglect = data[0] & 1;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    for (const std::string& v : pageStyleReferences(text, neglect)) {
        check(!v.empty());
        check(text.find(v) != std::string_view::npos);
    }
    for (const std::string& v : styleSheetReferences(text, neglect)) {
        check(!v.empty());
        check(v.find_first_of("\"'") == std::string::npos);
        check(!equalsNoCase(std::string_view(v).substr(0, 5), "data:"));
    }
    return 0;
}
