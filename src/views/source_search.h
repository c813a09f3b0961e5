#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sitedata/site_model.h"

// The source view's work on its text: the link under the pointer, locating
// a link-list entry in the source, and stepping from link value to link
// value. Positions are byte offsets into the UTF-8 text, as the editor
// counts them.
namespace corvane {

struct SourceRange {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last byte

    bool operator==(const SourceRange&) const = default;
};

// What the window keeps between searches. `position` is where a search for
// the same entry (and the next link value) goes on; the caller may move it
// with the caret.
struct SourceSearchState {
    std::string lastTarget;
    std::size_t position = 0;
};

// True when the source is a style sheet: its base address's file name
// ends in ".css".
bool isStyleSheetSource(std::string_view baseAddress);

// Locates `entry` (an address of a link list, or "#name") in `text`: an
// attribute value that resolves to it, else (style sheets) an @import or a
// url() in a rule block, else the entry percent-decoded and HTML-escaped
// inside a tag, a style or a script element. A repeated entry goes on from
// `state.position`, another starts at the top. nullopt (the caller beeps)
// forgets the entry and resets the position.
std::optional<SourceRange> searchInSource(std::string_view text, std::string_view entry,
                                          std::string_view baseAddress, std::string_view localIndex,
                                          SourceSearchState& state);

// The value of the next href, src, background, content, action or codebase
// attribute at or after `state.position`; the position moves behind it.
// nullopt at the end of the text (the caller beeps); the position is then 0.
std::optional<SourceRange> nextLinkValue(std::string_view text, SourceSearchState& state);

// What the page list pop-up's "ソースで確認する" points at: "titl:" the
// title element, "dsc:" and "kwd:" the first meta tag naming description
// or keywords (not after "og:") that has a content value, "h1tag:N" the
// N-th H1 element. nullopt when the source holds none.
std::optional<SourceRange> metadataSourceRange(std::string_view text, std::string_view action);

// The token the pointer stands on: a quoted value inside a tag with its
// quotes, else the run of characters up to a blank, a control character,
// "<", ">", "=" or a quote. Empty when the pointer is on none of them.
SourceRange linkTokenAt(std::string_view text, std::size_t position);

struct PointedLink {
    std::string address;   // encoded form, with the fragment when it is a site file
    std::string fragment;  // "#..." or empty

    bool operator==(const PointedLink&) const = default;
};

// The site link a token names, or nullopt when the site data does not know
// it. Double quotes in the token are ignored; "#name" counts only when the
// in-page list holds it.
std::optional<PointedLink> linkForToken(std::string_view token, std::string_view baseAddress,
                                        std::string_view localIndex, const std::vector<std::string>& inPageLinks,
                                        const SiteModel& model);

}  // namespace corvane
