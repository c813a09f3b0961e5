/*
 * Copies text byte by byte and turns only the listed ASCII characters into references. Bytes of
 * multibyte UTF-8 never equal these characters, so they pass through unchanged.
 */
#include "common/html_escape.h"

namespace corvane {

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string escapeAngleBrackets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // An "&" is copied as it is, so "&amp;" stays "&amp;" and does not become "&amp;amp;".
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace corvane
