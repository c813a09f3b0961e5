/*
 * Decides whether an address passes the crawl's keyword, page, folder and external-link lists.
 * Every list is walked item by item through anyItem, and the first matching item decides.
 * matchesKeyword compares the raw texts. matchesFilter first turns both address and list into
 * filter form, with ASCII lower case and "[default]" dropped, and can confine a plain item to the
 * last path segment. pageFiltersReject runs the settings' checks in a fixed order and stops at the
 * first rejection.
 */
#include "url/url_filters.h"

#include <string>
#include <vector>

#include "common/commatext.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

// "x*y": x, then y after the end of x's first occurrence. Searching y only
// from there lets "a*a" match "a/a" and stops "ab*b" matching "ab".
bool starMatch(std::string_view address, std::string_view item, size_t star) {
    std::string_view before = item.substr(0, star);
    // Only the first "*" splits the item; any later "*" stays in y as a literal character.
    std::string_view after = item.substr(star + 1);
    size_t p = address.find(before);
    // An empty x is found at 0, so "*y" matches whenever y occurs anywhere.
    return p != std::string_view::npos && address.find(after, p + before.size()) != std::string_view::npos;
}

template <class Match>
bool anyItem(std::string_view list, Match match) {
    // Only a blank makes a list of several items: "a,b" with no blank is the single item "a,b".
    if (list.find(' ') == std::string_view::npos) return !list.empty() && match(list);
    for (const std::string& item : splitCommaText(list)) {
        if (!item.empty() && match(std::string_view(item))) return true;
    }
    return false;
}

std::string filterForm(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with("[default]")) {
            // Eight here plus the loop step skip the nine bytes of "[default]". The test runs on
            // the original text, so only this lower-case spelling is dropped.
            i += 8;
            continue;
        }
        char c = text[i];
        // Only ASCII letters are lowered; other bytes, such as those of multibyte text, pass
        // unchanged.
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

}  // namespace

bool matchesKeyword(std::string_view address, std::string_view keywordList) {
    return anyItem(keywordList, [&](std::string_view item) {
        size_t star = item.find('*');
        if (star != std::string_view::npos) return starMatch(address, item, star);
        return address.find(item) != std::string_view::npos;
    });
}

bool matchesFilter(std::string_view address, std::string_view patternList, FilterMode mode) {
    const std::string text = filterForm(address);
    const std::string list = filterForm(patternList);
    return anyItem(list, [&](std::string_view item) {
        size_t star = item.find('*');
        if (star != std::string_view::npos) return starMatch(text, item, star);
        // When any occurrence lies in the last segment, the last one does:
        // "bbs" finds bbs.html in http://host/bbs/bbs.html.
        size_t p = text.rfind(item);
        if (p == std::string::npos) return false;
        return mode == FilterMode::WholeAddress || text.find('/', p + 1) == std::string::npos;
    });
}

bool pageFiltersReject(const CrawlSettings& s, std::string_view address) {
    // Depth counts from the start address: with startDepth 1 and filterFolderLevel 2, an address 4
    // deep gives 3 > 2 and is rejected.
    if (s.setPageFilter && depthOf(address) - s.startDepth > s.filterFolderLevel) return true;
    // Select value 2 rejects what the list matches and 3 rejects what it does not; an empty list
    // leaves the check out.
    if (s.filterPageSelect == 2 && !s.filterPageText.empty() &&
        matchesFilter(address, s.filterPageText, FilterMode::LastSegment))
        return true;
    if (s.filterPageSelect == 3 && !s.confinePageText.empty() &&
        !matchesFilter(address, s.confinePageText, FilterMode::LastSegment))
        return true;
    // Returning here means folder confinement is never consulted while the folder filter is set;
    // an empty folder text rejects nothing.
    if (s.setFolderFilter) {
        return !s.filterFolderText.empty() &&
               matchesFilter(folderPath(address), s.filterFolderText, FilterMode::LastSegment);
    }
    if (s.setFolderConfine) {
        return !s.confineFolderText.empty() &&
               !matchesFilter(folderPath(address), s.confineFolderText, FilterMode::LastSegment);
    }
    return false;
}

bool outerExclusionRejects(const CrawlSettings& s, std::string_view address) {
    return s.setOuterExclusion && !s.excludedExternalLinks.empty() &&
           matchesFilter(address, s.excludedExternalLinks, FilterMode::WholeAddress);
}

}  // namespace corvane
