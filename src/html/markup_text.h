#pragma once
#include <string>
#include <string_view>

// The text of HTML without its markup, as the body-text features read it
// (the search records, the character counts).
namespace corvane {

// Tags out: a "<" that another "<" follows before any ">" is no tag start
// and stays as "&lt;"; every other "<" goes with everything up to its ">"
// (so nesting never goes deeper than one), and a tag that never closes
// takes the rest with it. Then "&nbsp;", "&amp;", "&gt;" and "&quot;" are
// decoded one after the other: "&amp;gt;" ends as ">".
std::string markupFreeText(std::string_view html);

}  // namespace corvane
