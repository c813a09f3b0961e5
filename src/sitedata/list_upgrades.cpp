#include "sitedata/list_upgrades.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <tuple>

#include "common/base64.h"
#include "common/datetime.h"
#include "common/error.h"
#include "sitedata/data_files.h"
#include "sitedata/field_forms.h"

namespace corvane {
namespace {

constexpr std::string_view kOldDescriptionMark = "desc:";

// Reads up to `maxDigits` digits at `pos`.
std::optional<int> number(std::string_view text, std::size_t& pos, std::size_t maxDigits) {
    std::size_t end = pos;
    while (end < text.size() && end - pos < maxDigits && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == pos) return std::nullopt;
    int value = 0;
    // Four digits at most cannot overflow int, and pos moves only when a digit was read.
    std::from_chars(text.data() + pos, text.data() + end, value);
    pos = end;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// The current form of a date line: a plain date-time text becomes "*" and
// its day count; anything else that is not a date field stays.
std::string upgradedDate(const std::string& date, bool& changed) {
    // Dates already starting with '*' or '$', empty ones and the unknown marker pass unchanged; a
    // text that does not parse stays too.
    if (date.empty() || date.front() == '*' || date.front() == '$' || date == kUnknownField) return date;
    auto day = parseDateTimeText(date);
    if (!day) return date;
    changed = true;
    return dayDateField(*day);
}

std::string withoutSizeSuffix(const std::string& size, bool& changed) {
    // The size is cut at the referrer mark, and the list is flagged to be written back.
    const auto at = size.find(kReferrerMark);
    if (at == std::string::npos) return size;
    changed = true;
    return size.substr(0, at);
}

PageRecord shortRecord(const std::string* l) {
    PageRecord r;
    r.title = l[0];
    // The second line of a record holds the row and, after the referrer mark, the referrer.
    std::tie(r.row, r.referrer) = splitAtFirst(l[1], kReferrerMark);
    r.address = l[2];
    r.date = l[3];
    r.size = l[4];
    r.contentType = l[5];
    auto icon = parseIconIndex(l[6]);
    if (!icon) throw Error("アイコン番号が不正です: " + l[6]);
    r.icon = *icon;
    // The short form has no description, keywords or heading lines, so the unexamined markers fill
    // them.
    r.description = kUnexaminedDescription;
    r.keywords = kUnexamined;
    r.heading = kUnexamined;
    return r;
}

PageRecord plainRecord(const std::string* l) {
    PageRecord r = shortRecord(l);
    r.title = l[0];
    if (!l[7].starts_with(kOldDescriptionMark)) throw Error("説明の行が不正です: " + l[7]);
    r.description = l[7].substr(kOldDescriptionMark.size());
    r.keywords = l[8];
    r.heading = l[9];
    return r;
}

}  // namespace

std::optional<double> parseDateTimeText(std::string_view text) {
    std::size_t pos = 0;
    std::tm tm{};
    auto year = number(text, pos, 4);
    // pos starts at zero, so pos == 4 demands a four-digit year.
    if (!year || pos != 4 || !expect(text, pos, '/')) return std::nullopt;
    auto month = number(text, pos, 2);
    if (!month || !expect(text, pos, '/')) return std::nullopt;
    auto day = number(text, pos, 2);
    if (!day) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    // After the date, only a space and h:n may follow, with an optional :s, and then nothing more.
    if (pos < text.size()) {
        if (!expect(text, pos, ' ')) return std::nullopt;
        auto h = number(text, pos, 2);
        if (!h || !expect(text, pos, ':')) return std::nullopt;
        auto m = number(text, pos, 2);
        if (!m) return std::nullopt;
        hour = *h;
        minute = *m;
        if (pos < text.size()) {
            if (!expect(text, pos, ':')) return std::nullopt;
            auto s = number(text, pos, 2);
            if (!s) return std::nullopt;
            second = *s;
        }
        if (pos != text.size()) return std::nullopt;
    }
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide whether daylight saving time applies.
    tm.tm_isdst = -1;
    const int wantedDay = tm.tm_mday;
    const std::time_t t = std::mktime(&tm);
    // mktime would turn 31 February into March: such a text is no date.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != wantedDay) return std::nullopt;
    // The clock holds about 1678 to 2262; a year past that is damage, and
    // converting it would overflow.
    constexpr auto kClockSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::duration::max()).count();
    if (t < -kClockSeconds || t > kClockSeconds) return std::nullopt;
    return toDayCount(std::chrono::system_clock::from_time_t(t));
}

bool repairLineBreaks(std::string& bytes) {
    bool changed = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // A CR followed by LF is a real line break, so both are stepped over. For example,
            // "a\rb\r\nc\nd" becomes "a b\r\nc d".
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
                continue;
            }
            bytes[i] = ' ';
            changed = true;
        } else if (bytes[i] == '\n') {
            bytes[i] = ' ';  // a CR before it was stepped over with it
            changed = true;
        }
    }
    return changed;
}

PageListForm pageListForm(const std::vector<std::string>& lines) {
    // Fewer than eight lines cannot hold a ten-line record, so the list is read as short.
    if (lines.size() < 8) return PageListForm::Short;
    if (lines[7].starts_with(kDescriptionMark)) return PageListForm::Encoded;
    if (lines[7].starts_with(kOldDescriptionMark)) return PageListForm::Plain;
    return PageListForm::Short;
}

PageListForm pageListForm(std::string_view bytes) {
    std::size_t start = 0;
    for (int i = 0; i < 7; ++i) {
        const auto lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) return PageListForm::Short;
        start = lf + 1;
    }
    // Only a whole eighth line counts, as in the split lines.
    if (bytes.find('\n', start) == std::string_view::npos) return PageListForm::Short;
    const std::string_view line8 = bytes.substr(start);
    if (line8.starts_with(kDescriptionMark)) return PageListForm::Encoded;
    if (line8.starts_with(kOldDescriptionMark)) return PageListForm::Plain;
    return PageListForm::Short;
}

PageListRead readPageList(const std::vector<std::string>& lines) {
    PageListRead out;
    out.form = pageListForm(lines);
    // Records are seven lines in the short form and kPageLines otherwise; any form other than
    // Encoded is written back.
    const std::size_t n = out.form == PageListForm::Short ? 7 : datafile::kPageLines;
    out.changed = out.form != PageListForm::Encoded;
    out.records.reserve(lines.size() / n);
    // The bound i + n <= size stops before a trailing part record.
    for (std::size_t i = 0; i + n <= lines.size(); i += n) {
        const std::string* l = &lines[i];
        PageRecord r = out.form == PageListForm::Encoded ? PageRecord::fromLines(l)
                       : out.form == PageListForm::Plain ? plainRecord(l)
                                                         : shortRecord(l);
        r.size = withoutSizeSuffix(r.size, out.changed);
        r.date = upgradedDate(r.date, out.changed);
        out.records.push_back(std::move(r));
    }
    return out;
}

ErrorListRead readErrorList(const std::vector<std::string>& lines) {
    ErrorListRead out;
    out.records.reserve(lines.size() / datafile::kErrorLines);
    for (std::size_t i = 0; i + datafile::kErrorLines <= lines.size(); i += datafile::kErrorLines) {
        // A message cut at the referrer mark loses its old suffix and marks the list as changed.
        ErrorRecord r = ErrorRecord::fromLines(&lines[i]);
        const auto at = r.message.find(kReferrerMark);
        if (at != std::string::npos) {
            r.message.resize(at);
            out.changed = true;
        }
        out.records.push_back(std::move(r));
    }
    return out;
}

}  // namespace corvane
