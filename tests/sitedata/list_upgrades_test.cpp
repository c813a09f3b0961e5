/*
 * Tests how lists written by older runs are read and brought up to the current record form. It
 * covers date-time texts, lone line breaks, short and plain page records, error-list suffixes, and
 * the date and external-link columns the loader fills. Most tests run a table of cases through one
 * reader and check the result together with the reader's changed flag. Several write a record back
 * with toLines and read it again to check it lands in the current encoded form.
 */
#include "sitedata/list_upgrades.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/base64.h"
#include "common/datetime.h"
#include "common/error.h"
#include "sitedata/field_forms.h"
#include "sitedata/load_rows.h"

namespace corvane {
namespace {

// Expected values are in local time, since mktime reads the fields as local time; tm_isdst of -1
// lets mktime work out daylight saving itself instead of taking it as given.
double dayOf(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return toDayCount(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
}

// Accepted texts are year/month/day with an optional hour:minute and optional seconds, with one-
// or two-digit parts. Impossible days, month 13, hour 24, trailing text, two-digit years, other
// date formats and years outside the clock's range are all refused.
TEST(ListUpgrades, DateTimeTextsOfOlderLists) {
    struct Case {
        const char* text;
        std::optional<double> day;
    };
    const Case cases[] = {
        {"2004/01/02 03:04:05", dayOf(2004, 1, 2, 3, 4, 5)},
        {"2004/1/2 3:04:05", dayOf(2004, 1, 2, 3, 4, 5)},
        {"2004/01/02 03:04", dayOf(2004, 1, 2, 3, 4, 0)},
        {"2004/01/02", dayOf(2004, 1, 2, 0, 0, 0)},
        {"2004/02/31", std::nullopt},  // no such day
        {"2004/13/01", std::nullopt},
        {"2004/01/02 24:00:00", std::nullopt},
        {"2004/01/02 03:04:05 extra", std::nullopt},
        {"04/01/02", std::nullopt},
        {"??", std::nullopt},
        {"", std::nullopt},
        {"Tue, 01 Jan 2004 00:00:00 GMT", std::nullopt},
        {"1010/12/31", std::nullopt},  // beyond the clock's range
        {"9999/12/31 23:59:59", std::nullopt},
    };
    for (const auto& c : cases) {
        auto day = parseDateTimeText(c.text);
        // Presence is asserted first, so a wrong accept or refuse stops the case before an empty
        // optional would be dereferenced.
        ASSERT_EQ(day.has_value(), c.day.has_value()) << c.text;
        if (day) {
            // The day count is a floating value, so it is compared within 1e-9 of a day.
            EXPECT_NEAR(*day, *c.day, 1e-9) << c.text;
        }
    }
    // Shown as the platform's date-time text again.
    EXPECT_EQ(formatDateTime(fromDayCount(*parseDateTimeText("2004/1/2 3:04:05"))), "2004/01/02 03:04:05");
}

// A CR or LF that is not half of a CR LF pair becomes one space per byte, and the return value
// says whether any byte changed. In "a\r\r\nb" the first CR is alone and becomes a space, while
// the CR LF after it stays a line end.
TEST(ListUpgrades, LoneLineBreaksBecomeBlanks) {
    struct Case {
        std::string in, out;
        bool changed;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n", false},
        {"a\rb\r\n", "a b\r\n", true},
        {"a\nb\r\n", "a b\r\n", true},
        {"a\r\r\nb\n\r\n", "a \r\nb \r\n", true},
        {"a\n\n", "a  ", true},
        {"end\r", "end ", true},
    };
    for (auto c : cases) {
        // The string is edited in place, so each case works on its own copy.
        std::string bytes = c.in;
        EXPECT_EQ(repairLineBreaks(bytes), c.changed) << c.in;
        EXPECT_EQ(bytes, c.out);
    }
}

// Seven lines of an older short page record: title, row with "$$$" and the referrer, address,
// date, size, type and icon. The description, keywords and heading lines of a current record are
// absent.
std::vector<std::string> shortRecord(std::string title, std::string address, std::string date, std::string size) {
    return {std::move(title), "0$$$http://ref/", std::move(address), std::move(date), std::move(size), "text/html#%1",
            "13"};
}

TEST(ListUpgrades, ShortRecordsGetTheUnexaminedMarkers) {
    auto lines = shortRecord("Title A", "http://h/a.html", "*38000.5", "100");
    auto more = shortRecord("Title B", "http://h/b.html", "??", "??");
    lines.insert(lines.end(), more.begin(), more.end());
    // The single trailing line is a record cut short; the reader drops it, which is why two
    // records come back.
    lines.push_back("cut");  // a record cut short by a killed run

    const PageListRead read = readPageList(lines);
    EXPECT_EQ(read.form, PageListForm::Short);
    EXPECT_TRUE(read.changed);
    ASSERT_EQ(read.records.size(), 2u);
    const PageRecord& a = read.records[0];
    EXPECT_EQ(a.title, "Title A");
    EXPECT_EQ(a.row, "0");
    EXPECT_EQ(a.referrer, "http://ref/");
    EXPECT_EQ(a.icon, 13);
    // The three missing fields are filled with " - " markers, and the description marker carries
    // the "dscr:" prefix in its text.
    EXPECT_EQ(a.description, "dscr: - ");
    EXPECT_EQ(a.keywords, " - ");
    EXPECT_EQ(a.heading, " - ");

    // Written back it is a current record that reads as the same page.
    const auto back = a.toLines();
    // Ten lines: the seven of the short form plus description, keywords and heading.
    ASSERT_EQ(back.size(), 10u);
    EXPECT_EQ(PageRecord::fromLines(back.data()), a);
    // The written lines are recognised as the encoded form, so a second read takes them as current
    // and not as the short form.
    EXPECT_EQ(pageListForm(back), PageListForm::Encoded);
}

// A ten-line record whose text fields are not base64 is the plain form. Its "desc:" line is read
// without the prefix. Writing back base64-encodes the title, description and keywords, with the
// description under "dscr:".
TEST(ListUpgrades, PlainTenLineRecordsAreEncodedOnTheWayBack) {
    const std::vector<std::string> lines = {
        "題名", "3$$$", "http://h/x.html", "*38000.5", "2048", "text/html#%1", "13",
        "desc:説明です", "キー, ワード", "<h1>見出し</h1>$#A1$#B"};
    const PageListRead read = readPageList(lines);
    EXPECT_EQ(read.form, PageListForm::Plain);
    EXPECT_TRUE(read.changed);
    ASSERT_EQ(read.records.size(), 1u);
    const PageRecord& r = read.records[0];
    EXPECT_EQ(r.title, "題名");
    EXPECT_EQ(r.description, "説明です");
    EXPECT_EQ(r.keywords, "キー, ワード");
    EXPECT_EQ(r.heading, "<h1>見出し</h1>$#A1$#B");
    const auto back = r.toLines();
    EXPECT_EQ(back[0], base64EncodeText("題名"));
    EXPECT_EQ(back[7], "dscr:" + base64EncodeText("説明です"));
    EXPECT_EQ(back[8], base64EncodeText("キー, ワード"));
}

// A record already in the encoded form reads unchanged. Only a "$$$" tail on the size, dropped
// together with anything after it, or a slash date, turned into the day-count field, counts as a
// change.
TEST(ListUpgrades, CurrentRecordsChangeOnlyForSizeSuffixesAndPlainDates) {
    PageRecord base{"T", "0", "", "http://h/", "*38000.5", "10", "text/html#%0", 13, "", "", ""};
    EXPECT_FALSE(readPageList(base.toLines()).changed);

    struct Case {
        const char* what;
        std::string date, size;
        std::string wantDate, wantSize;
        bool changed;
    };
    // The stored day-count field that the slash date in the third case is expected to become.
    const std::string plainDay = dayDateField(dayOf(2004, 1, 2, 3, 4, 5));
    const Case cases[] = {
        {"size suffix", "*38000.5", "10$$$", "*38000.5", "10", true},
        {"size suffix with text", "*1", "10$$$x", "*1", "10", true},
        {"plain date", "2004/01/02 03:04:05", "10", plainDay, "10", true},
        {"digest", "$12345", "10", "$12345", "10", false},
        {"unknown", "??", "??", "??", "??", false},
        {"unreadable date stays", "yesterday", "10", "yesterday", "10", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PageRecord r = base;
        r.date = c.date;
        r.size = c.size;
        const PageListRead read = readPageList(r.toLines());
        EXPECT_EQ(read.form, PageListForm::Encoded);
        EXPECT_EQ(read.changed, c.changed);
        ASSERT_EQ(read.records.size(), 1u);
        EXPECT_EQ(read.records[0].date, c.wantDate);
        EXPECT_EQ(read.records[0].size, c.wantSize);
    }
}

// Both damaged records make the whole read throw rather than being skipped: a non-numeric icon in
// the short form, and an undecodable line in the encoded form.
TEST(ListUpgrades, BrokenRecordsThrow) {
    auto lines = shortRecord("T", "http://h/", "*1", "1");
    lines[6] = "x";  // icon index
    EXPECT_THROW(readPageList(lines), Error);
    PageRecord r{"T", "0", "", "http://h/", "*1", "1", "", 13, "d", "", ""};
    auto encoded = r.toLines();
    encoded[8] = "not base64!";
    EXPECT_THROW(readPageList(encoded), Error);
}

// Records are pairs of an address line and a message line, and the message line ends in "$#$" and
// the referrer. A "$$$" ahead of that mark is dropped together with anything between it and the
// mark, leaving the referrer intact.
TEST(ListUpgrades, ErrorMessagesLoseTheOldSuffix) {
    const std::vector<std::string> lines = {
        "http://h/a", "HTTP/1.1 404 Not Found$#$http://h/",
        "http://h/b", "(No Response)$$$$#$http://h/",
        "http://h/c", "File not found$$$old$#$",
    };
    const ErrorListRead read = readErrorList(lines);
    EXPECT_TRUE(read.changed);
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].message, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(read.records[1].message, "(No Response)");
    EXPECT_EQ(read.records[1].referrer, "http://h/");
    EXPECT_EQ(read.records[2].message, "File not found");
    // The first pair has no suffix, so on its own the list reads unchanged.
    EXPECT_FALSE(readErrorList({lines[0], lines[1]}).changed);
}

TEST(LoadRows, DateColumnsKeepWhatSavingWritesBack) {
    struct Case {
        const char* field;
        std::string text, value;
    };
    const std::string day = formatDateTime(fromDayCount(38000.5));
    const Case cases[] = {
        {"*38000.5", day, "38000.5"},
        {"$1234", "$1234", "$1234"},
        {"??", "??", "??"},
        {"", "", ""},
        {"(unchecked)", "(unchecked)", ""},
        {"*x", "*x", ""},
    };
    for (const auto& c : cases) {
        const DateColumns d = dateColumns(c.field);
        EXPECT_EQ(d.text, c.text) << c.field;
        EXPECT_EQ(d.value, c.value) << c.field;
    }
    // A slash date gets the day count, written through formatDayCount, as its value.
    EXPECT_EQ(dateColumns("2004/01/02 03:04:05").value, formatDayCount(dayOf(2004, 1, 2, 3, 4, 5)));
}

// An empty status shows as "(unchecked)" in both the status and size columns. A slash date stays
// as text and also gets a value. A record from unchecked() has "(unchecked)" date and type with an
// empty value.
TEST(LoadRows, ExternalLinkFieldsFollowTheModel) {
    ExternalLinkRecord r{"http://other/", "", "2004/01/02 03:04:05", "", "more", 7};
    const ExternalLink g = outerRow(r);
    EXPECT_EQ(g.status, "(unchecked)");
    EXPECT_EQ(g.size, "(unchecked)");
    EXPECT_EQ(g.date, "2004/01/02 03:04:05");
    EXPECT_EQ(g.dateValue, formatDayCount(dayOf(2004, 1, 2, 3, 4, 5)));
    EXPECT_EQ(g.type, "more");
    EXPECT_EQ(g.icon, 7);
    const ExternalLink fresh = outerRow(ExternalLinkRecord::unchecked("http://x/"));
    EXPECT_EQ(fresh.date, "(unchecked)");
    EXPECT_EQ(fresh.dateValue, "");
    EXPECT_EQ(fresh.type, "(unchecked)");
}

}  // namespace
}  // namespace corvane
