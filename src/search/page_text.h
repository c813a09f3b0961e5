#pragma once
#include <optional>
#include <string>
#include <string_view>

// The page text of a search record: what a page's body says without its
// markup.
namespace corvane {

// The character-set code stored after "#%" in a page's content type;
// nullopt when there is none or it is no number.
std::optional<int> storedCharsetCode(std::string_view contentType);

// The body read in the code stored with the page (a code that names no
// conversion, "20" or none lets the body's own bytes decide), taken from
// its first "<body" on (all of it when there is none), without markup.
std::string searchPageText(std::string_view rawBody, std::string_view contentType);

}  // namespace corvane
