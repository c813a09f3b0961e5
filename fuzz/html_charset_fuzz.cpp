// libFuzzer target for the character-set step and the page metadata. The
// first byte picks the content type; the rest is the raw body.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "html/html_charset.h"
#include "html/html_metadata.h"
#include "html/html_page.h"

using namespace corvane;

namespace {

// A failed property aborts, so libFuzzer keeps the input.
void check(bool ok) {
    if (!ok) std::abort();
}

bool hasBreakOrTab(std::string_view s) { return s.find_first_of("\r\n\t") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kTypes[] = {"text/html", "text/html; charset=UTF-8", "text/html; charset=Shift_JIS",
                                         "", "TEXT/HTML;CHARSET=EUC-JP"};
    // The first byte mod 5 picks a content type, among them an empty one and an uppercase one.
    const char* type = kTypes[data[0] % 5];
    std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);

    int declared = metaCharsetCode(body);
    // Both the declared charset code and the page's charset code must lie from 0 to 10.
    check(declared >= 0 && declared <= 10);
    PageAnalysis page = analyzePage(type, body);
    check(page.charsetCode >= 0 && page.charsetCode <= 10);
    check(isValidUtf8(page.text));
    // Title and h1 stay on one line, and the title has no blank or control byte at either end.
    check(!hasBreakOrTab(page.title) && !hasBreakOrTab(page.h1));
    check(page.title.empty() || (static_cast<unsigned char>(page.title.front()) > ' ' &&
                                 static_cast<unsigned char>(page.title.back()) > ' '));
    // A non-empty h1 ends with "$#B".
    check(page.h1.empty() || page.h1.ends_with("$#B"));
    // The result is unused; this call is only checked for crashes.
    baseAddress(page.text, data[0] & 1);
    return 0;
}
