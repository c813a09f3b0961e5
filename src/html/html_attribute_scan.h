#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class TextIndex;

// A value found in a page and the attribute name it is filed under ("linksrc"
// for the href of a link element, "src" for a style reference).
struct LinkCandidate {
    std::string value;
    std::string attribute;
    bool operator==(const LinkCandidate&) const = default;
};

// The values of one attribute name in a prepared page, in text order. The
// scan is textual: the name matches inside longer words ("data-src" gives a
// "src" value), "action" counts only inside a form and "data" only inside an
// object element.
std::vector<LinkCandidate> scanAttribute(std::string_view prepared, std::string_view name,
                                         bool neglectOnEvents);

// The same on a shared index of the prepared text; appends to `out`.
void scanAttribute(TextIndex& index, std::string_view name, bool neglectOnEvents,
                   std::vector<LinkCandidate>& out);

}  // namespace corvane
