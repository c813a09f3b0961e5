/*
 * Builds the source view's status-bar texts, decides which file an overwrite-save may write and
 * what name a save offers, and turns the find dialog's text and options into an ECMAScript
 * pattern. The pattern builder walks the text one code point at a time, escaping pattern
 * metacharacters, offering a character's full-width or half-width twin as an alternative and
 * putting a gap expression between characters.
 */
#include "views/source_view_texts.h"

#include <algorithm>
#include <cstdio>

#include "common/ascii.h"
#include "common/utf8.h"
#include "url/url_parts.h"
#include "views/page_edit.h"

namespace corvane {

std::string caretPositionText(std::size_t line, std::size_t column) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%5zu", line);
    std::string out = buffer;
    out += "行:";
    std::snprintf(buffer, sizeof buffer, "%4zu", column);
    out += buffer;
    out += "桁";
    return out;
}

std::string selectionRangeText(std::size_t line1, std::size_t column1, std::size_t line2, std::size_t column2) {
    return caretPositionText(line1, column1) + "  ～" + caretPositionText(line2, column2);
}

std::string entryRowText(std::size_t index) { return std::to_string(index + 1) + "行"; }

std::string siteHistorySection(const DataIdentity& identity) {
    return historySection(identity.currentDataName);
}

std::optional<std::filesystem::path> sourceSavePath(std::string_view address) {
    // A web address has no file to overwrite, so it gets nothing.
    if (isWebAddress(address)) return std::nullopt;
    // An address without a "file:" scheme is taken as a plain path and accepted only when it is
    // absolute and names an existing regular file; the error_code overload keeps a failing check
    // from throwing.
    if (!address.starts_with("file:")) {
        std::error_code ec;
        const std::filesystem::path path(address);
        if (path.is_absolute() && std::filesystem::is_regular_file(path, ec)) return path;
        return std::nullopt;
    }
    return editSavePath(address);
}

std::string sourceSaveName(std::string_view address) {
    std::string_view name = fileName(address);
    // The query and fragment are cut, so "page.htm?x=1" offers "page.htm"; an empty name falls
    // back to "index.htm".
    if (const std::size_t q = name.find_first_of("?#"); q != std::string_view::npos) name = name.substr(0, q);
    return name.empty() ? std::string("index.htm") : std::string(name);
}

}  // namespace corvane

namespace corvane {
namespace {

void appendEscaped(std::string& out, char32_t c) {
    if (c < 0x80) {
        // An ASCII character the pattern syntax treats specially gets a backslash; a character at
        // or above 0x80 is written as plain UTF-8.
        if (std::string_view("\\^$.|?*+()[]{}/").find(static_cast<char>(c)) != std::string_view::npos) out += '\\';
        out += static_cast<char>(c);
        return;
    }
    appendUtf8(out, c);
}

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

std::string sourceFindPattern(std::string_view text, const SourceFindOptions& options) {
    std::string out;
    std::string gap;
    // With both options the gap admits any run of blanks, tabs, ideographic spaces and line-break
    // characters; with line breaks alone it admits at most one CRLF, CR or LF.
    if (options.ignoreBlanks && options.ignoreLineBreaks) gap = "[ \\t\\r\\n\u3000]*";
    else if (options.ignoreBlanks) gap = "[ \\t\u3000]*";
    else if (options.ignoreLineBreaks) gap = "(?:\\r\\n|\\r|\\n)?";
    const std::u32string chars = utf8ToUtf32(text);
    bool first = true;
    for (char32_t c : chars) {
        // Blanks in the searched text are dropped, since the gap already admits them.
        if (options.ignoreBlanks && isBlank(c)) continue;
        if (!first) out += gap;
        first = false;
        char32_t twin = 0;
        // 0xFEE0 is the distance from printable ASCII to the full-width forms: 'A' (0x41) pairs
        // with 0xFF21 and back, and the space pairs with the ideographic space.
        if (c >= 0x21 && c <= 0x7E) twin = c + 0xFEE0;
        else if (c >= 0xFF01 && c <= 0xFF5E) twin = c - 0xFEE0;
        else if (c == ' ') twin = 0x3000;
        else if (c == 0x3000) twin = ' ';
        if (options.widthSensitive || twin == 0) {
            appendEscaped(out, c);
        } else {
            out += "(?:";
            appendEscaped(out, c);
            out += '|';
            appendEscaped(out, twin);
            out += ')';
        }
    }
    // A text that was empty, or held only blanks under ignoreBlanks, yields an empty pattern
    // before any word boundaries are added.
    if (out.empty()) return out;
    if (options.wholeWord) out = "\\b" + out + "\\b";
    return out;
}

}  // namespace corvane
