#include "url/site_scope.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/kept_parse.h"
#include "url/url_filters.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

// An address prefix as up to three pieces, so that no test allocates.
struct Pieces {
    std::array<std::string_view, 3> part{};

    size_t size() const { return part[0].size() + part[1].size() + part[2].size(); }
};

// The address up to its file name. A bare host "http://host" is its root
// folder "http://host/": else its host would count as a file name and every
// address beginning "http://" would be inside the site.
Pieces headOf(std::string_view address) {
    AddressSplit s = splitAddress(address);
    bool bareHost = isWebAddress(address) && s.head.size() <= address.find("://") + 3;
    if (bareHost) return {{address.substr(0, s.head.size() + s.name.size()), "/", {}}};
    return {{s.head, {}, {}}};
}

struct Host {
    size_t labelStart = 0;  // first byte of the host's first label within part[0]
    size_t labelEnd = 0;    // one past its dot
    bool droppable = false;
};

// The first label of a host of at least three labels that is no IPv4 number.
Host firstLabel(const Pieces& p) {
    std::string_view s = p.part[0];
    size_t scheme = s.find("://");
    if (scheme == std::string_view::npos) return {};
    size_t begin = scheme + 3;
    size_t end = kAddressHostEnd.findIn(s, begin);
    if (end == std::string_view::npos) end = s.size();
    std::string_view host = s.substr(begin, end - begin);
    size_t at = host.rfind('@');
    if (at != std::string_view::npos) {
        begin += at + 1;
        host.remove_prefix(at + 1);
    }
    host = host.substr(0, host.find(':'));
    size_t dots = 0;
    bool numeric = true;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') numeric = false;
    }
    if (dots < 2 || numeric) return {};
    return {begin, begin + host.find('.') + 1, true};
}

Pieces withoutFirstLabel(const Pieces& p, const Host& h) {
    std::string_view s = p.part[0];
    return {{s.substr(0, h.labelStart), s.substr(h.labelEnd), p.part[1]}};
}

bool beginsWith(const Pieces& text, const Pieces& prefix) {
    if (text.size() < prefix.size()) return false;
    size_t piece = 0, offset = 0;  // where the text is read
    for (std::string_view p : prefix.part) {
        while (!p.empty()) {
            while (offset == text.part[piece].size()) {
                ++piece;
                offset = 0;
            }
            const size_t n = std::min(p.size(), text.part[piece].size() - offset);
            if (text.part[piece].substr(offset, n) != p.substr(0, n)) return false;
            p.remove_prefix(n);
            offset += n;
        }
    }
    return true;
}

}  // namespace

bool isInSite(std::string_view folder, std::string_view address, bool includeHostname) {
    thread_local KeptParse<Pieces> folderHead;
    Pieces f = folderHead.get(folder, headOf);
    Pieces a = headOf(address);
    if (includeHostname) {
        Host hf = firstLabel(f);
        Host ha = firstLabel(a);
        if (hf.droppable && ha.droppable) {
            f = withoutFirstLabel(f, hf);
            a = withoutFirstLabel(a, ha);
        }
    }
    return beginsWith(a, f);
}

bool isInsideSite(const CrawlSettings& settings, std::string_view address) {
    if (isInSite(settings.startFolder, address, settings.includeHostname)) return true;
    return settings.getKeyword && !settings.keyword.empty() && matchesKeyword(address, settings.keyword);
}

}  // namespace corvane
