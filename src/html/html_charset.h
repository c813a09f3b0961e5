#pragma once
#include <string>
#include <string_view>

// Choosing a page's character set and converting its body to UTF-8.
namespace corvane {

// The code of a declared charset name (blanks around it ignored, ASCII case
// ignored), or 0 when the name is not one of the known ones.
int declaredCharsetCode(std::string_view name);

// The code declared by the first meta element that names a charset in a
// usable form, or 0 when none does. Runs on the raw bytes, so it only sees
// declarations written in an ASCII-compatible encoding.
int metaCharsetCode(std::string_view rawBody);

struct ConvertedBody {
    int code = 0;      // the declared or detected code, as stored with the page
    std::string text;  // UTF-8
};

ConvertedBody convertPageBody(std::string_view contentType, std::string_view rawBody);

}  // namespace corvane
