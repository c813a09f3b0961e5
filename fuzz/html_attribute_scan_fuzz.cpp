// libFuzzer target for the prepared text and the attribute scan. The first
// byte sets neglect_on-events; the rest is the page text. The indexed scan
// is checked against a plain reading of the rules that rescans the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.h"
#include "common/encoding.h"
#include "html/html_attribute_scan.h"
#include "html/html_entities.h"
#include "html/html_link_candidates.h"
#include "html/html_prepare.h"

using namespace corvane;

namespace {

constexpr size_t npos = std::string::npos;

// A failed property aborts, so libFuzzer keeps the input.
void check(bool ok) {
    if (!ok) std::abort();
}

// Finds the last w starting before pos; nothing can precede position 0, so that case gives npos.
size_t rfindBefore(const std::string& s, std::string_view w, size_t pos) {
    return pos == 0 ? npos : s.rfind(w, pos - 1);
}

// True when i lies in an open element: the first close after i exists, the last open before that
// close follows any close before it, and no open occurs between i and the close. E.g. in "<form
// action=x></form>" the action at 6 passes.
bool insideElement(const std::string& l, size_t i, std::string_view open, std::string_view close) {
    size_t c = l.find(close, i);
    if (c == npos) return false;
    size_t f = rfindBefore(l, open, c);
    size_t p = rfindBefore(l, close, c);
    if (f == npos || (p != npos && f < p)) return false;
    size_t nf = l.find(open, i);
    return nf == npos || nf > c;
}

// Copies s, leaving out every character in chars.
std::string removeAll(std::string_view s, std::string_view chars) {
    std::string out;
    for (char c : s)
        if (chars.find(c) == npos) out += c;
    return out;
}

// The rules read literally, with a copy of the tag text for every occurrence.
std::vector<LinkCandidate> plainScan(std::string_view t, const std::string& name, bool neglect) {
    std::string l = asciiLowerCopy(t);
    std::vector<LinkCandidate> out;
    size_t i = l.find(name);
    while (i != npos) {
        size_t next = i + 1;
        bool ok = true;
        // action counts only outside a "data-" prefix and inside a form element.
        if (name == "action")
            ok = !(i >= 5 && l.compare(i - 5, 5, "data-") == 0) && insideElement(l, i, "<form", "</form>");
        // data counts only when it is not "data-" and lies inside an object element.
        if (name == "data") ok = l.compare(i, 5, "data-") != 0 && insideElement(l, i, "<object", "</object>");
        size_t lt = rfindBefore(l, "<", i), gt = rfindBefore(l, ">", i);
        // The name must lie within a tag: a '<' before it with no '>' between that '<' and the
        // name.
        ok = ok && lt != npos && (gt == npos || gt < lt);
        size_t e = l.find('>', i), nl = l.find('<', i + 1);
        // The tag must close with '>' before the next '<'.
        ok = ok && e != npos && (nl == npos || e < nl);
        // With neglect, an odd count of double quotes between '<' and the name means the name sits
        // inside a quoted value, so it is rejected.
        if (ok && neglect) {
            size_t q = 0;
            for (size_t k = lt; k < i; ++k) q += l[k] == '"';
            ok = q % 2 == 0;
        }
        if (ok) {
            std::string s(t.substr(i + name.size(), e - i - name.size()));
            bool value = true;
            // A value needs '=' after the name, either at once or after blanks; otherwise the
            // search resumes past the tag's '>'.
            if (s.empty() || s[0] != '=') {
                std::string stripped = removeAll(s, " \r\n\t");
                if (s.find('=') != npos && !stripped.empty() && stripped[0] == '=')
                    s = stripped;
                else
                    value = false, next = e + 1;
            }
            if (value) {
                std::string rest = s.substr(1);
                std::string test = rest.substr(std::min(rest.find_first_not_of(" \r\n"), rest.size()));
                std::string v;
                // Single quotes quote only without neglect. A quoted value ends at the matching
                // quote, and it stays empty if there is none.
                char q = !test.empty() && (test[0] == '"' || (test[0] == '\'' && !neglect)) ? test[0] : 0;
                if (q) {
                    size_t close = test.find(q, 1);
                    if (close != npos) v = test.substr(1, close - 1);
                } else {
                    // An unquoted value skips blanks and '=' and runs up to '>', a space or a
                    // newline.
                    size_t b = std::min(rest.find_first_not_of(" \n\r="), rest.size());
                    v = rest.substr(b, rest.find_first_of("> \n", b) - b);
                }
                if (!v.empty()) {
                    // An href inside a "<link " tag is reported as linksrc.
                    bool link = name == "href" && l.compare(lt, 6, "<link ") == 0;
                    out.push_back({v, link ? "linksrc" : name});
                }
                // After a value, the search resumes just past the name.
                next = i + name.size();
            }
        }
        i = l.find(name, next);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Only the low bit of the first byte is used.
    bool neglect = data[0] & 1;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string prepared = prepareText(text, neglect);
    check(prepared.size() <= text.size());
    for (const char* name : {"href", "codebase", "background", "content", "action", "src", "data"})
        check(scanAttribute(prepared, name, neglect) == plainScan(prepared, name, neglect));

    std::vector<LinkCandidate> all = linkCandidates(prepared, neglect);
    for (const LinkCandidate& c : all) {
        check(!c.value.empty());
        std::string decoded = decodeNumericReferences(c.value);
        // Decoding numeric references must keep valid UTF-8 valid.
        if (isValidUtf8(c.value)) check(isValidUtf8(decoded));
    }
    return 0;
}
