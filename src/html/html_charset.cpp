#include "html/html_charset.h"

#include "common/ascii.h"
#include "common/charset.h"
#include "html/html_text_index.h"

namespace corvane {

int declaredCharsetCode(std::string_view name) {
    struct Entry {
        std::string_view name;
        int code;
    };
    static constexpr Entry kNames[] = {
        {"shift_jis", charset::ShiftJis},      {"shift-jis", charset::ShiftJis},
        {"sjis", charset::ShiftJis},           {"x-sjis", charset::ShiftJis},
        {"utf-8", charset::Utf8},              {"utf8", charset::Utf8},
        {"iso-2022-jp", charset::Jis},         {"jis", charset::Jis},
        {"euc-jp", charset::EucJp},            {"x-euc", charset::EucJp},
        {"x-euc-jp", charset::EucJp},          {"utf-16be", charset::Utf16Be},
        {"unicodefffe", charset::Utf16Be},     {"utf16_bigendian", charset::Utf16Be},
        {"utf-16le", charset::Utf16Le},        {"unicode", charset::Utf16Le},
        {"unicodefeff", charset::Utf16Le},     {"utf-16", charset::Utf16Le},
    };
    std::string_view trimmed = trimBlanks(name);
    for (const Entry& e : kNames)
        if (equalsNoCase(trimmed, e.name)) return e.code;
    return 0;
}

namespace {

// The value after "=" up to the next `quote` (one quote right after "="
// skipped); the rest of the element when no closing quote follows.
std::string_view quotedValue(std::string_view afterEquals, char quote) {
    if (!afterEquals.empty() && afterEquals.front() == quote) afterEquals.remove_prefix(1);
    size_t end = afterEquals.find(quote);
    return end == kNoPos ? afterEquals : afterEquals.substr(0, end);
}

}  // namespace

int metaCharsetCode(std::string_view rawBody) {
    std::string_view hay = rawBody;
    for (size_t p = findNoCase(hay, "<meta "); p != kNoPos; p = findNoCase(hay, "<meta ", p + 1)) {
        // Bounding the ">" search by the next "<" keeps the whole loop linear.
        size_t nextLt = hay.find('<', p + 1);
        size_t gt = hay.substr(0, nextLt == kNoPos ? hay.size() : nextLt).find('>', p);
        if (gt == kNoPos) continue;
        std::string lowerElement = asciiLowerCopy(hay.substr(p, gt - p));
        std::string_view element = lowerElement;
        if (!element.empty() && element.back() == '/') element.remove_suffix(1);
        size_t word = element.find("charset");
        if (word == kNoPos) continue;
        size_t eq = element.find('=', word + 7);
        if (eq == kNoPos) continue;
        char quote = element.find('"') != kNoPos ? '"' : element.find('\'') != kNoPos ? '\'' : 0;
        if (!quote) continue;
        return declaredCharsetCode(quotedValue(element.substr(eq + 1), quote));
    }
    return 0;
}

ConvertedBody convertPageBody(std::string_view contentType, std::string_view rawBody) {
    ConvertedBody out;
    std::string upper = asciiUpperCopy(contentType);
    if (upper.find("UTF-8") != std::string::npos)
        out.code = charset::Utf8;
    else if (upper.find("SHIFT_JIS") != std::string::npos)
        out.code = charset::ShiftJis;
    else
        out.code = metaCharsetCode(rawBody);
    int convertAs = out.code;
    if (out.code == 0) {
        out.code = detectCharset(rawBody);
        convertAs = out.code;
    } else if (out.code == charset::Utf16Le || out.code == charset::Utf16Be) {
        // Only a meta element declares UTF-16, and one that a byte scan could
        // read proves the bytes are not UTF-16: decoding them as such would
        // lose every link.
        convertAs = detectCharset(rawBody);
    }
    out.text = decodeCharset(rawBody, convertAs);
    return out;
}

}  // namespace corvane
