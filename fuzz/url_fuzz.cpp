// libFuzzer target for the address operations. The input is a base address
// and a link value separated by a line feed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "url/link_class.h"
#include "url/punycode.h"
#include "url/site_scope.h"
#include "url/url_encoding.h"
#include "url/url_filters.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"
#include "fuzz_check.h"

using namespace corvane;

namespace {

// Runs each single-address operation on `a` and checks the rules that must hold for any input,
// however malformed.
void oneAddress(std::string_view a) {
    std::string encoded = encodeAddress(a);
    // Encoding must be idempotent: encoding an encoded address changes nothing.
    check(encodeAddress(encoded) == encoded);
    if (isWebAddress(a)) {
        // For web addresses, every encoded byte must be printable ASCII above the space character
        // and must not be '+'.
        for (char c : encoded) check(c > ' ' && c < 0x7F && c != '+');
    }
    std::string shown = displayAddress(a);
    if (isValidUtf8(a)) check(isValidUtf8(shown));

    std::string cleaned = cleanUpAddress(a, "index.html");
    PageLink link = pageLinkForm(cleaned);
    // A cleaned-up address must never yield a page link that still contains "../".
    check(link.address.find("../") == std::string::npos);

    AddressSplit s = splitAddress(a);
    std::string_view noFragment = a.substr(0, a.find('#'));
    // Head, name and query must rebuild everything before the first '#'. With no '#', find returns
    // npos and substr keeps the whole address.
    check(std::string(s.head) + std::string(s.name) + std::string(s.query) == noFragment);
    check(noFragment.ends_with(fileName(a)));
    (void)folderOf(a);
    (void)folderPath(a);
    check(depthOf(a) >= 0);
    (void)hostOf(a);
    (void)siteRootOf(a);
    (void)classifyAddress(a);
    (void)typeExtensionOfAddress(a);
    (void)typeExtensionOfContentType(a, ".x");
    std::string folder = startFolderOf(a);
    // The start folder of an address must contain that address, whichever value the flag takes.
    check(isInSite(folder, a, false));
    check(isInSite(folder, a, true));

    if (auto code = punycodeEncode(a)) {
        auto back = punycodeDecode(*code);
        // Decoding may fail; only a decode that succeeds must give back the original input.
        if (back) check(*back == a);
    }
    (void)punycodeDecode(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t nl = input.find('\n');
    std::string_view base = input.substr(0, nl);
    // With no line feed the whole input is the base and the value is empty. "a\nb\nc" gives the
    // base "a" and the value "b\nc".
    std::string_view value = nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1);

    oneAddress(base);
    oneAddress(value);
    if (auto resolved = resolveAddress(base, value)) {
        // A resolved address must stay within three times kMaxResolvedLength.
        check(resolved->size() <= 3 * kMaxResolvedLength);
        std::string cleaned = cleanUpAddress(*resolved, "index.html");
        (void)encodeAddress(cleaned);
        (void)displayAddress(cleaned);
        (void)isInSite(base, cleaned, true);
    }
    (void)matchesKeyword(base, value);
    (void)matchesFilter(base, value, FilterMode::LastSegment);
    (void)matchesFilter(base, value, FilterMode::WholeAddress);
    return 0;
}
