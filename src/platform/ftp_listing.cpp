/*
 * Parses one line of an FTP directory listing into an entry, in either the Unix "ls -l" form or
 * the DOS form. parseFtpListLine splits the line into tokens separated by whitespace, and each
 * token records where it ends, so the name can be taken as the raw rest of the line with its inner
 * spaces kept. A line whose first token starts with a digit goes to parseDos and any other goes to
 * parseUnix. Lines with fewer than four tokens, or that neither parser accepts, give no entry. The
 * caller's current time settles Unix dates that leave out the year.
 */
#include "platform/ftp_listing.h"

#include <array>
#include <charconv>
#include <cctype>
#include <string>
#include <vector>

namespace corvane {

namespace {

using namespace std::chrono;

struct Token {
    std::string_view text;
    std::size_t end;  // position after the token in the line
};

// Splits on spaces and tabs only. Runs of them yield no empty tokens, and a trailing CR stays
// inside the last token.
std::vector<Token> tokens(std::string_view line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back({line.substr(start, i - start), i});
    }
    return out;
}

// Accepts only a string of digits that fits in 64 bits, so "12a", "-1", "" and overflowing digits
// all give nothing.
std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t v = 0;
    if (text.empty()) return std::nullopt;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// Gives 1 for "Jan" through 12 for "DEC", ignoring case, and 0 for anything else, which callers
// treat as no month.
int monthOf(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3) return 0;
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < kMonths.size(); ++i)
        if (lower == kMonths[i]) return static_cast<int>(i) + 1;
    return 0;
}

std::optional<TimePoint> makeTime(int y, int mo, int d, int h, int mi) {
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Rejects impossible values such as February 30 or hour 24 rather than letting them roll over.
    if (!date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
    return time_point_cast<system_clock::duration>(sys_days(date) + hours(h) + minutes(mi));
}

// "12:34" to hours and minutes.
bool clock(std::string_view text, int& h, int& mi) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const auto hh = number(text.substr(0, colon));
    // Minutes come from at most two digits, and two characters must follow the colon: "9:5" fails,
    // while "12:34PM" gives 12 and 34 and ignores the suffix.
    const auto mm = number(text.substr(colon + 1, 2));
    if (!hh || !mm || text.size() - colon - 1 < 2) return false;
    h = static_cast<int>(*hh);
    mi = static_cast<int>(*mm);
    return true;
}

std::string_view restAfter(std::string_view line, std::size_t pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::string_view rest = line.substr(pos);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.remove_suffix(1);
    return rest;
}

std::optional<FtpEntry> parseUnix(std::string_view line, const std::vector<Token>& t, TimePoint now) {
    const std::string_view mode = t[0].text;
    // Ten mode characters and a known type letter are required.
    if (mode.size() < 10 || std::string_view("-dlbcps").find(mode[0]) == std::string_view::npos) return std::nullopt;
    // The owner and group columns vary between servers: find the date.
    for (std::size_t m = 2; m + 3 < t.size(); ++m) {
        const int mo = monthOf(t[m].text);
        const auto d = number(t[m + 1].text);
        const auto size = number(t[m - 1].text);
        if (!mo || !d || !size) continue;
        FtpEntry e;
        e.folder = mode[0] == 'd';
        e.size = *size;
        std::string_view name = restAfter(line, t[m + 2].end);
        if (mode[0] == 'l') {
            // For a link, "a -> b" gives the name "a".
            if (const auto arrow = name.find(" -> "); arrow != std::string_view::npos) name = name.substr(0, arrow);
        }
        if (name.empty()) return std::nullopt;
        e.name = std::string(name);
        int h = 0, mi = 0;
        if (clock(t[m + 2].text, h, mi)) {
            // Within the last half year the year is left out.
            const int thisYear = static_cast<int>(year_month_day(floor<days>(now)).year());
            e.lastWrite = makeTime(thisYear, mo, static_cast<int>(*d), h, mi);
            // A date more than a day ahead belongs to the previous year, so "Dec 31 10:00" seen on
            // January 2 is dated last year.
            if (e.lastWrite && *e.lastWrite > now + days(1))
                e.lastWrite = makeTime(thisYear - 1, mo, static_cast<int>(*d), h, mi);
        } else if (const auto y = number(t[m + 2].text)) {
            e.lastWrite = makeTime(static_cast<int>(*y), mo, static_cast<int>(*d), 0, 0);
        }
        return e;
    }
    return std::nullopt;
}

std::optional<FtpEntry> parseDos(std::string_view line, const std::vector<Token>& t) {
    const std::string_view date = t[0].text;
    const std::string_view time = t[1].text;
    if (date.size() < 8 || date[2] != '-' || date[5] != '-') return std::nullopt;
    const auto mo = number(date.substr(0, 2));
    const auto d = number(date.substr(3, 2));
    const auto yy = number(date.substr(6));
    int h = 0, mi = 0;
    if (!mo || !d || !yy || !clock(time, h, mi)) return std::nullopt;
    int y = static_cast<int>(*yy);
    // Two-digit years below 70 are taken as 20xx, so "05-17-98" gives 1998 and "05-17-05" gives
    // 2005.
    if (date.size() == 8) y += y < 70 ? 2000 : 1900;
    // In the 12-hour form "03:45PM", position 5 holds the letter: 03 PM becomes 15, 12 PM stays 12
    // and 12 AM becomes 0.
    if (time.size() >= 7) {
        const char ap = static_cast<char>(std::toupper(static_cast<unsigned char>(time[5])));
        if (ap == 'P' && h < 12) h += 12;
        if (ap == 'A' && h == 12) h = 0;
    }
    FtpEntry e;
    // Folders keep the default size. A third token that is neither "<DIR>" nor a number rejects
    // the line.
    if (t[2].text == "<DIR>") {
        e.folder = true;
    } else if (const auto size = number(t[2].text)) {
        e.size = *size;
    } else {
        return std::nullopt;
    }
    const std::string_view name = restAfter(line, t[2].end);
    if (name.empty()) return std::nullopt;
    e.name = std::string(name);
    e.lastWrite = makeTime(y, static_cast<int>(*mo), static_cast<int>(*d), h, mi);
    return e;
}

}  // namespace

std::optional<FtpEntry> parseFtpListLine(std::string_view line, TimePoint now) {
    const auto t = tokens(line);
    if (t.size() < 4) return std::nullopt;
    // t[0] is never empty, because tokens makes no empty tokens.
    if (std::isdigit(static_cast<unsigned char>(t[0].text[0]))) return parseDos(line, t);
    return parseUnix(line, t, now);
}

}  // namespace corvane
