#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/site_search.h"

// The search page of the search tab and the texts around it. Every text
// that came from a crawled page or was typed is escaped: "<" and ">" in
// element content, and also '"', "&" and "'" in attribute values.
namespace corvane {

// The caption area after a search: the word in red, then the count, or
// "4,000" and "件超" when more hits exist than are listed.
std::string searchCaptionHtml(const SearchResult& result);
// The same without markup, for the command line.
std::string searchCaptionText(const SearchResult& result);
// The status bar while hits come in; the file search opens with "（".
std::string searchStatusText(std::string_view word, std::size_t hits, bool fromFile);
// The caption area while the search for `word` runs.
std::string searchRunningCaption(std::string_view word);

// One hit of the list: its link, the title with the word in bold, the
// snippet with the word in red, the address and the information line.
std::string searchHitHtml(const SearchHit& hit, std::string_view word);
// The result area: "<OL>" + the hits + "</OL>".
std::string searchResultHtml(const SearchResult& result);

// The search page, lines ended by CR LF, with `history` in the query's
// list. After a search (`result` given, its word not empty) the caption and
// result areas hold what the search put there and the query field the word.
std::string searchPageHtml(const std::vector<std::string>& history, const SearchResult* result = nullptr);

// The navigation handler's view of a target.
bool isSearchFormAction(std::string_view target);
// The local path of a local hit's link; nullopt for any other target.
std::optional<std::string> localHitPath(std::string_view target);
// "database", "search" or "limitation" for the help selector's targets
// ("?help_database" ...).
std::optional<std::string> searchHelpTopic(std::string_view target);
// The status-bar hint while pointing at a link of the page.
std::string searchLinkHint(std::string_view target);
// Where the preview goes for a hit, so that it highlights the word.
std::string searchPreviewAddress(std::string_view address, std::string_view word);

}  // namespace corvane
