#include "search/page_text.h"

#include <charconv>

#include "common/charset.h"
#include "html/html_text_index.h"
#include "html/markup_text.h"

namespace corvane {

std::optional<int> storedCharsetCode(std::string_view contentType) {
    const std::size_t marker = contentType.find("#%");
    if (marker == std::string_view::npos) return std::nullopt;
    const std::string_view digits = contentType.substr(marker + 2);
    int code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (error != std::errc() || end == digits.data()) return std::nullopt;
    return code;
}

std::string searchPageText(std::string_view rawBody, std::string_view contentType) {
    const std::optional<int> stored = storedCharsetCode(contentType);
    // Codes 0 and 1 name no conversion. The title that the stored form would
    // have been judged by is UTF-8 here and tells nothing of the page, so an
    // undetermined code is judged on the body as well.
    const bool converts = stored && *stored >= charset::Jis && *stored <= charset::Utf8;
    const std::string text = decodeCharset(rawBody, converts ? *stored : detectCharset(rawBody));
    // Decoded first: a UTF-16 body shows its "<body" only as text.
    const std::size_t body = findNoCase(text, "<body");
    return markupFreeText(body == kNoPos ? std::string_view(text) : std::string_view(text).substr(body));
}

}  // namespace corvane
