/*
 * Collects every link candidate of a prepared page by running seven attribute scans and the style
 * reference search over one shared TextIndex, appending all of them to one list.
 */
#include "html/html_link_candidates.h"

#include "html/css_references.h"
#include "html/html_text_index.h"

namespace corvane {

std::vector<LinkCandidate> linkCandidates(std::string_view prepared, bool neglectOnEvents) {
    static constexpr std::string_view kNames[] = {"href", "codebase", "background", "content",
                                                  "action", "src", "data"};
    TextIndex ix(prepared);
    std::vector<LinkCandidate> out;
    for (std::string_view name : kNames) scanAttribute(ix, name, neglectOnEvents, out);
    std::vector<std::string> styles;
    pageStyleReferences(ix, neglectOnEvents, styles);
    for (std::string& s : styles) out.push_back({std::move(s), "src"});
    return out;
}

}  // namespace corvane
