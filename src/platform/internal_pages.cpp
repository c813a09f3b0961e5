#include "platform/internal_pages.h"

#include "common/ascii.h"
#include "common/percent_encoding.h"

namespace corvane {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(s[i]) != asciiLower(prefix[i])) return false;
    return true;
}

}  // namespace

std::string internalPageAddress(unsigned serial) {
    std::string address(kInternalPagePrefix);
    address += 'p';
    address += std::to_string(serial);
    address += ".html";
    return address;
}

bool isInternalAddress(std::string_view address) { return startsWithNoCase(address, kInternalPagePrefix); }

std::optional<std::string> internalMarker(std::string_view currentPage, std::string_view target) {
    if (!isInternalAddress(currentPage) || !isInternalAddress(target)) return std::nullopt;
    std::string_view rest = target.substr(kInternalPagePrefix.size());
    if (size_t cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
    std::string marker = percentDecode(rest);
    if (!startsWithNoCase(marker, "CORVX")) return std::nullopt;
    return marker;
}

std::string markerEscape(std::string_view text) { return percentEncodeUnreserved(text); }

}  // namespace corvane
