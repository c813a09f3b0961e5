#pragma once
#include <string>
#include <string_view>

// What the page list keeps of a page, taken from the converted body. Every
// fixed word is matched ignoring ASCII case; character references are left
// as written.
namespace corvane {

// Text of the first title element, line breaks and tabs removed, trimmed.
std::string pageTitle(std::string_view body);

// Content of the first meta element naming "description" (not its "og:"
// form) that has a usable content value; empty when none.
std::string metaDescription(std::string_view body);
std::string metaKeywords(std::string_view body);

// Every H1 element as written, each followed by "$#A", its 1-based number and
// "$#B", joined by "$#$"; line breaks and tabs removed.
std::string h1Text(std::string_view body);

// The href of the first base element; empty when any part is missing.
std::string baseAddress(std::string_view body, bool neglectOnEvents);

}  // namespace corvane
