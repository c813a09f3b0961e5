/*
 * Writes and parses the small field forms of the data files: link numbers in upper-case
 * hexadecimal of at least six digits, decimal icon indexes, date fields marked "*" for a day count
 * or "$" for a digest, and splits of a line at a marker. The parsers return nullopt for empty,
 * partly numeric or overflowing text rather than throwing.
 */
#include "sitedata/field_forms.h"

#include <charconv>
#include <cstdio>

#include "common/datetime.h"

namespace corvane {

void appendLinkNumber(std::string& out, std::size_t n) {
    // Written twice for every link of every page: no format parsing.
    static constexpr char kHex[] = "0123456789ABCDEF";
    char buf[2 * sizeof n];
    std::size_t i = sizeof buf;
    do {
        // Digits fill the buffer from its end, so none need reversing; two hex digits per byte fit
        // any size_t.
        buf[--i] = kHex[n & 15];
        n >>= 4;
    } while (n);
    while (sizeof buf - i < 6) buf[--i] = '0';
    out.append(buf + i, sizeof buf - i);
}

std::string formatLinkNumber(std::size_t n) {
    std::string out;
    appendLinkNumber(out, n);
    return out;
}

std::optional<std::size_t> parseLinkNumber(std::string_view text) {
    std::size_t n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n, 16);
    // ptr != end rejects trailing text: "1Fz" and "0x10" both give nullopt.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

std::optional<int> parseIconIndex(std::string_view text) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, n);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return n;
}

std::string dayDateField(double dayCount) { return "*" + formatDayCount(dayCount); }

std::string digestDateField(std::string_view digest) { return "$" + std::string(digest); }

DateField parseDateField(std::string_view field) {
    DateField f;
    // An empty field gives a default-constructed DateField.
    if (field.empty()) return f;
    if (field == kUnknownField) {
        f.kind = DateField::Kind::Unknown;
    } else if (field.front() == '*') {
        if (auto day = parseDayCount(field.substr(1))) {
            f.kind = DateField::Kind::Day;
            f.day = *day;
        } else {
            // A "*" field whose rest is not a day count keeps its whole text, mark included.
            f.kind = DateField::Kind::Other;
            f.text = field;
        }
    } else if (field.front() == '$') {
        f.kind = DateField::Kind::Digest;
        f.text = field.substr(1);
    } else {
        f.kind = DateField::Kind::Other;
        f.text = field;
    }
    return f;
}

std::pair<std::string, std::string> splitAtFirst(std::string_view line, std::string_view marker) {
    auto at = line.find(marker);
    if (at == std::string_view::npos) return {std::string(line), {}};
    return {std::string(line.substr(0, at)), std::string(line.substr(at + marker.size()))};
}

std::pair<std::string, std::string> splitAtLast(std::string_view line, std::string_view marker) {
    auto at = line.rfind(marker);
    if (at == std::string_view::npos) return {std::string(line), {}};
    return {std::string(line.substr(0, at)), std::string(line.substr(at + marker.size()))};
}

std::string singleLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace corvane
