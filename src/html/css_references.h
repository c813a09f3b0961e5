#pragma once
#include <string>
#include <string_view>
#include <vector>

// Addresses that style sheets refer to: "url(...)" values and "@import" rules,
// found by position searches, not by parsing.
namespace corvane {

class TextIndex;

// Values in the style elements and style attributes of a prepared page, in
// the order found; they are kept as found ("data:" addresses included).
std::vector<std::string> pageStyleReferences(std::string_view prepared, bool neglectOnEvents);
void pageStyleReferences(TextIndex& index, bool neglectOnEvents, std::vector<std::string>& out);

// Values in a style sheet file, outside comments, with every quote character
// removed and "data:" addresses dropped.
std::vector<std::string> styleSheetReferences(std::string_view sheet, bool neglectOnEvents);

// Trims blanks, then removes one leading and one trailing double quote (and
// single quote unless `neglectOnEvents` is on).
std::string_view stripOuterQuotes(std::string_view value, bool neglectOnEvents);

}  // namespace corvane
