/*
 * Writes one search record in the database's line format and converts the whole record to code
 * page 932 in one step. appendOneLine flattens a field to a single line. appendTextLines splits
 * the page text at CR LF, a lone CR or a lone LF, and writes each piece on its own CR LF line.
 */
#include "search/search_record.h"

#include "common/encoding.h"

namespace corvane {
namespace {

void appendOneLine(std::string& out, std::string_view field) {
    for (char c : field) out += c == '\r' || c == '\n' ? ' ' : c;
    out += "\r\n";
}

void appendTextLines(std::string& out, std::string_view text) {
    std::size_t p = 0;
    do {
        std::size_t end = text.find_first_of("\r\n", p);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(p, end - p);
        if (line.starts_with("@@@")) out += ' ';
        out.append(line);
        out += "\r\n";
        p = end;
        // CR LF counts as one break: "a\r\rb" gives "a", "" and "b", and a final break adds no
        // empty line.
        if (p < text.size()) p += text.substr(p, 2) == "\r\n" ? 2 : 1;
    } while (p < text.size());
}

}  // namespace

std::string searchRecordBytes(std::string_view startAddress, const SearchRecord& record) {
    std::string lines;
    lines.reserve(record.text.size() + record.title.size() + record.address.size() * 2 + 128);
    appendOneLine(lines, startAddress);
    lines += "@@@begin\r\n";
    appendOneLine(lines, record.address);
    appendOneLine(lines, record.title);
    appendOneLine(lines, record.information);
    appendTextLines(lines, record.text);
    lines += "@@@end\r\n";
    return utf8ToCp932(lines);
}

}  // namespace corvane
