#include "url/url_parts.h"

#include <algorithm>

#include "common/char_set.h"

namespace corvane {
namespace {

constexpr CharSet kSeparators("/\\");

size_t schemeLength(std::string_view a) {
    if (a.starts_with("https://")) return 8;
    if (a.starts_with("http://")) return 7;
    return 0;
}

std::string_view withoutFragment(std::string_view a) { return a.substr(0, a.find('#')); }

// Where the query of an address without fragment begins: its first "?", or
// without one an address embedded in the path. Only the path can embed one:
// in "http://ahttp://b/" the host is "ahttp".
size_t queryStart(std::string_view t, size_t scheme) {
    size_t q = t.find('?', scheme);
    if (q != std::string_view::npos) return q;
    size_t path = scheme == 0 ? 0 : kSeparators.findIn(t, scheme);
    // Most paths hold no colon, so no embedded address either.
    if (path == std::string_view::npos || t.find(':', path) == std::string_view::npos) return std::string_view::npos;
    for (size_t p = t.find("http", path); p != std::string_view::npos; p = t.find("http", p + 1)) {
        std::string_view rest = t.substr(p + 4);
        if (rest.starts_with("://") || rest.starts_with("s://")) return p;
    }
    return std::string_view::npos;
}

struct Cut {
    std::string_view text;  // the address without fragment
    size_t scheme;          // length of "http://" or "https://", else 0
    size_t name;            // start of the last segment
    size_t query;           // start of the query (text.size() when none)
};

Cut cutAddress(std::string_view address) {
    Cut c;
    c.text = withoutFragment(address);
    c.scheme = schemeLength(c.text);
    c.query = std::min(queryStart(c.text, c.scheme), c.text.size());
    size_t sep = kSeparators.findLastIn(c.text.substr(0, c.query));
    c.name = sep == std::string_view::npos ? 0 : sep + 1;
    return c;
}

// "http://host" or "http://host?x": no path at all. Its file name is the
// host, but as a place it is the root folder of that host.
bool isBareHost(const Cut& c) { return c.scheme > 0 && c.name <= c.scheme; }

}  // namespace

bool isWebAddress(std::string_view address) { return schemeLength(address) > 0; }

bool isLocalPath(std::string_view address) { return address.starts_with('/'); }

AddressSplit splitAddress(std::string_view address) {
    Cut c = cutAddress(address);
    return {c.text.substr(0, c.name), c.text.substr(c.name, c.query - c.name), c.text.substr(c.query)};
}

std::string_view fileName(std::string_view address) {
    Cut c = cutAddress(address);
    return c.text.substr(c.name);
}

std::string folderOf(std::string_view address) {
    Cut c = cutAddress(address.substr(0, address.find('?')));
    if (isBareHost(c)) return std::string(c.text.substr(0, c.query));
    std::string_view head = c.text.substr(0, c.name);
    if (head == "/") return "/";
    if (!head.empty() && kSeparators.contains(head.back())) head.remove_suffix(1);
    return std::string(head);
}

std::string folderPath(std::string_view address) {
    Cut c = cutAddress(address);
    if (isBareHost(c)) return {};
    std::string_view head = c.text.substr(0, c.name);
    // The host, or for a local path its first folder, comes off first.
    head.remove_prefix(c.scheme);
    while (!head.empty() && kSeparators.contains(head.front()) && c.scheme == 0)
        head.remove_prefix(1);
    size_t sep = kSeparators.findIn(head);
    head = sep == std::string_view::npos ? std::string_view{} : head.substr(sep);
    while (!head.empty() && kSeparators.contains(head.front())) head.remove_prefix(1);
    while (!head.empty() && kSeparators.contains(head.back())) head.remove_suffix(1);
    return std::string(head);
}

int depthOf(std::string_view address) {
    size_t p = address.find("://");
    std::string_view part = address;
    if (p != std::string_view::npos) part = address.substr(p + 3);
    else if (isLocalPath(address)) part = address.substr(1);
    // Slashes in a query or fragment are no folders.
    part = part.substr(0, part.find_first_of("?#"));
    auto n = static_cast<int>(std::count_if(part.begin(), part.end(), [](char ch) { return ch == '/' || ch == '\\'; }));
    return n <= 1 ? 0 : n - 1;
}

std::string startFolderOf(std::string_view startAddress) {
    Cut c = cutAddress(startAddress);
    if (isBareHost(c)) return std::string(c.text.substr(0, c.query)) + '/';
    if (c.name == c.text.size()) return std::string(startAddress);
    return std::string(c.text.substr(0, c.name));
}

std::string hostOf(std::string_view address) {
    size_t s = schemeLength(address);
    if (s == 0) return {};
    std::string_view auth = address.substr(s);
    auth = auth.substr(0, kAddressHostEnd.findIn(auth));
    size_t at = auth.rfind('@');
    if (at != std::string_view::npos) auth.remove_prefix(at + 1);
    if (auth.starts_with('[')) {
        size_t close = auth.find(']');
        return std::string(close == std::string_view::npos ? auth.substr(1) : auth.substr(1, close - 1));
    }
    return std::string(auth.substr(0, auth.find(':')));
}

std::string siteRootOf(std::string_view address) {
    size_t s = schemeLength(address);
    if (s == 0) return {};
    size_t end = kAddressHostEnd.findIn(address, s);
    if (end == std::string_view::npos || address[end] != '/') return {};
    return std::string(address.substr(0, end + 1));
}

std::string localPathOf(std::string_view fileAddress) {
    if (!fileAddress.starts_with("file://")) return std::string(fileAddress);
    std::string_view rest = fileAddress.substr(7);
    if (rest.starts_with("localhost/")) rest.remove_prefix(9);
    return std::string(rest);
}

}  // namespace corvane
