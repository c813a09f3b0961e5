/*
 * Table tests for the report's small texts: site size with thousands separators and a KB or MB
 * suffix, the external-link tail whose markup depends on checking state, the achievement rate as
 * text and whole-number gauge, period labels, password masks, content and attribute escaping, and
 * base directory and host display forms.
 */
#include <gtest/gtest.h>

#include "reports/report_texts.h"

// The small texts of the site report.
namespace corvane {
namespace {

TEST(ReportTexts, SiteSizeWithItsSuffix) {
    struct Case {
        long long bytes, unmeasured;
        const char* text;
    };
    // Zero bytes gives the unknown text whatever the unmeasured count; the suffix starts at 1024
    // bytes, and a nonzero unmeasured count is appended. 1048575 / 1024 is 1023.999, which shows
    // as 1024KB.
    const Case cases[] = {
        {0, 0, "不明"},
        {0, 4, "不明"},
        {500, 0, "500バイト"},
        {1023, 0, "1,023バイト"},
        {1024, 0, "1,024バイト (1KB)"},
        {1536, 2, "1,536バイト (1.5KB)（サイズ不明ファイル2を除く）"},
        // Just below a megabyte rounds up to 1024 kilobytes.
        {1048575, 0, "1,048,575バイト (1024KB)"},
        {1048576, 0, "1,048,576バイト (1MB)"},
        // 128.09375: four decimals first, then two.
        {131168, 0, "131,168バイト (128.09KB)"},
        {1572864, 0, "1,572,864バイト (1.5MB)"},
    };
    for (const Case& c : cases) EXPECT_EQ(siteSizeText(c.bytes, c.unmeasured), c.text) << c.bytes;
}

TEST(ReportTexts, ExternalLinksNeverCheckedCheckedOrBeingChecked) {
    struct Case {
        std::size_t links;
        long long unchecked;
        bool running;
        const char* text;
    };
    // Unchecked -1 (never checked) and any positive count add the check-now link, while 0 leaves
    // it out. A running check replaces the whole tail with the in-progress text.
    const Case cases[] = {
        {7, -1, false, "<SPAN class=\"rd\">（未チェック 7）</SPAN></SPAN> <A href=\"CORVX00G\">今すぐチェックする</A>"},
        {7, 0, false, "<SPAN class=\"rd\">（未チェック 0）</SPAN></SPAN>"},
        {7, 2, false, "<SPAN class=\"rd\">（未チェック 2）</SPAN></SPAN> <A href=\"CORVX00G\">今すぐチェックする</A>"},
        {7, -1, true, " 現在チェック中</SPAN>"},
        {7, 2, true, " 現在チェック中</SPAN>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(externalLinkTail(c.links, c.unchecked, c.running), c.text) << c.unchecked << c.running;
}

TEST(ReportTexts, AchievementRateInTwoRoundings) {
    struct Case {
        long long requests, checked;
        const char* text;
        int gauge;
    };
    // The rate is checked / requests × 100: 1/3 gives text 33.33 and gauge 33. Zero requests give
    // empty text and gauge 0.
    const Case cases[] = {
        {3, 1, "33.33", 33},
        {12, 7, "58.33", 58},
        {3, 3, "100", 100},
        {8, 1, "12.5", 12},       // the gauge rounds half to even
        {2000, 1, "0.05", 1},     // above 0 shows at least 1
        {20000, 1, "0", 0},       // 0.005 % rounds to 0
        {4, 5, "125", 125},       // more checked than requested
        {0, 5, "", 0},
    };
    for (const Case& c : cases) {
        const AchievementRate r = achievementRate(c.requests, c.checked);
        EXPECT_EQ(r.text, c.text) << c.requests << "/" << c.checked;
        EXPECT_EQ(r.gauge, c.gauge) << c.requests << "/" << c.checked;
    }
}

TEST(ReportTexts, PeriodLabelsAndPasswordMask) {
    // Labels count down, so period n is labelled 11 − n, with single digits in full-width form.
    EXPECT_EQ(periodLabel(1), "第10期");
    EXPECT_EQ(periodLabel(2), "第９期");
    EXPECT_EQ(periodLabel(10), "第１期");
    // The mask has one star per character, not per byte: three Japanese characters give three
    // stars.
    EXPECT_EQ(passwordMask("pass5"), "*****");
    EXPECT_EQ(passwordMask("ひみつ"), "***");
}

TEST(ReportTexts, EscapesForContentAndAttributes) {
    // Content text escapes only < and >, while attribute text also escapes & and the double quote.
    EXPECT_EQ(reportContentText("<b>A & \"B\"</b>"), "&lt;b&gt;A & \"B\"&lt;/b&gt;");
    EXPECT_EQ(reportAttributeText("http://h/?a=1&b=\"<x>\""), "http://h/?a=1&amp;b=&quot;&lt;x&gt;&quot;");
}

TEST(ReportTexts, BaseDirectoryAndHostInDisplayForm) {
    struct Case {
        const char* start;
        const char* base;
    };
    // The base keeps everything through the path's last slash and drops the file and query, so a
    // bare host stays as is. Percent escapes are shown decoded, and a local path works the same
    // way.
    const Case cases[] = {
        {"http://example.jp/dir/a.html", "http://example.jp/dir/"},
        {"http://example.jp/dir/", "http://example.jp/dir/"},
        {"http://example.jp", "http://example.jp"},
        {"http://example.jp/%E6%97%A5%E6%9C%AC/a.php?x=1", "http://example.jp/日本/"},
        {"/home/user/site/index.html", "/home/user/site/"},
    };
    for (const Case& c : cases) EXPECT_EQ(baseDirectoryText(c.start), c.base) << c.start;
    // Punycode labels show in Unicode, and other labels and the port stay as they are.
    EXPECT_EQ(hostDisplayText("xn--wgv71a.jp"), "日本.jp");
    EXPECT_EQ(hostDisplayText("www.xn--wgv71a.jp:8080"), "www.日本.jp:8080");
    EXPECT_EQ(hostDisplayText("example.jp"), "example.jp");
}

}  // namespace
}  // namespace corvane
