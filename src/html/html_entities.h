#pragma once
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace corvane {

// Decodes "&#NNN;" (and "&#xHH;") in the part of a link value before the
// first "?"; the query part stays as written. Each reference becomes its whole
// character in UTF-8. A reference that names no character is left as written.
std::string decodeNumericReferences(std::string_view value);

// "&amp;", "&quot;", "&lt;", "&gt;", "&nbsp;" for display, replaced in that
// order (so "&amp;lt;" shows as "<"), case-sensitive.
std::string decodeEntitiesForDisplay(std::string_view text);


}  // namespace corvane
