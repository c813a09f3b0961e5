/*
 * Tests link counting: countLinks reads a model's linkPairs and mailLinks, tallies the kinds A, B,
 * C and D for each link source, and reports seven steps to a callback that may stop the run. Other
 * functions give each column's title, tone and width, format cell texts, sort rows, and write the
 * rows as CSV text or as a code page 932 file. modelWith builds a model with the given sources and
 * mail lines, plus a fixed set of targets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/encoding.h"
#include "sitedata/site_model.h"
#include "support/temp_home.h"
#include "views/link_counts.h"

using namespace corvane;

namespace {

// There are always four targets, t0 to t3, so target indices 000000 to 000003 resolve and any
// higher index has no target.
SiteModel modelWith(std::vector<std::string> sources, std::vector<std::string> pairs,
                    std::vector<std::string> mails = {}) {
    SiteModel m;
    for (auto& s : sources) m.linkSources.append(std::move(s));
    for (int i = 0; i < 4; ++i) m.linkTargets.append("http://example.jp/t" + std::to_string(i) + ".html");
    for (auto& p : pairs) m.linkPairs.append(std::move(p));
    m.mailLinks = std::move(mails);
    return m;
}

std::vector<LinkCounts> countsOf(const LinkCountRun& run) {
    std::vector<LinkCounts> v;
    for (const auto& r : run.rows) v.push_back(r.counts);
    return v;
}

TEST(LinkCounts, KindsDuplicatesAndBothLineForms) {
    struct Case {
        const char* name;
        std::vector<std::string> pairs;
        std::vector<std::string> mails;
        bool ignoreDuplicates;
        std::vector<LinkCounts> expected;  // A, B, C, D per source 0, 1, 2
    };
    // Pair lines take an index form, "source^kind target", or an inline form,
    // "source===$kind$address", with six-character source indices. Duplicate lines of one source
    // count once when duplicates are ignored, but a different fragment makes a different line:
    // ^<000001 and ^<000001#a give B=2. Lines with an unknown kind, a missing target or trailing
    // text after the target are skipped. Mail lines add to C, and mail lines for a source index
    // with no source, such as 000009, are dropped.
    const Case cases[] = {
        {"a page linked twice by the same link counts once",
         {"000001^<000002", "000001^<000002"}, {}, true, {{}, {0, 1, 0, 0}, {}}},
        {"... and twice when duplicates count",
         {"000001^<000002", "000001^<000002"}, {}, false, {{}, {0, 2, 0, 0}, {}}},
        {"index form kinds: ^ is A, < is B, > is D",
         {"000000^^000000#top", "000000^<000001", "000000^>000002", "000000^>000003", "000000^^000000#end"},
         {},
         true,
         {{2, 1, 0, 2}, {}, {}}},
        {"inline form kinds: L is A, H is B, X is D",
         {"000002===$L$http://example.jp/s2.html#top", "000002===$H$http://example.jp/a.html",
          "000002===$X$http://example.jp/i.png", "000002===$X$http://example.jp/i.png"},
         {},
         true,
         {{}, {}, {1, 1, 0, 1}}},
        {"duplicates are the same line of the same page only",
         {"000000^<000001", "000001^<000001", "000000^<000001#a", "000000^<000001"}, {}, true,
         {{0, 2, 0, 0}, {0, 1, 0, 0}, {}}},
        {"lines of interleaved pages are grouped by their page",
         {"000000^<000001", "000002^>000003", "000000^<000002", "000002^>000003", "000000^<000001"}, {}, true,
         {{0, 2, 0, 0}, {}, {0, 0, 0, 1}}},
        {"mail addresses are C, duplicates likewise",
         {"000000^<000001"},
         {"000001===mailto:a@example.jp", "000001===mailto:a@example.jp", "000001===mailto:b@example.jp",
          "000009===mailto:c@example.jp", "garbage"},
         true,
         {{0, 1, 0, 0}, {0, 0, 2, 0}, {}}},
        {"unknown sources and broken lines are left out",
         {"0000FF^<000001", "000000^?000001", "000000^<", "zz^<000001", "000000^<000001x"}, {}, true,
         {{}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SiteModel m = modelWith({"http://example.jp/s0.html", "http://example.jp/s1.html",
                                       "http://example.jp/s2.html"},
                                      c.pairs, c.mails);
        const auto run = countLinks(m, c.ignoreDuplicates);
        EXPECT_TRUE(run.ran);
        EXPECT_FALSE(run.stopped);
        ASSERT_EQ(run.rows.size(), 3u);
        // There is one row per source, in source order, even when all its counts are zero.
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(run.rows[i].source, i);
        EXPECT_EQ(countsOf(run), c.expected);
    }
}

TEST(LinkCounts, NothingToCountAndStopping) {
    // Without pairs or without sources, no run takes place.
    EXPECT_FALSE(countLinks(modelWith({"http://example.jp/"}, {}), true).ran);
    EXPECT_FALSE(countLinks(modelWith({}, {"000000^<000001"}), true).ran);

    const SiteModel m = modelWith({"http://example.jp/"}, {"000000^<000001"});
    std::vector<int> steps;
    // The callback returns whether to go on. Here it returns false at step 4, so the run stops
    // with no rows and the recorded steps end at 4.
    const auto stopped = countLinks(m, true, [&](int step) {
        steps.push_back(step);
        return step < 4;
    });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.rows.empty());
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4}));

    // Before step 4 a stop request is not honoured.
    const auto early = countLinks(m, true, [](int step) { return step >= 4; });
    EXPECT_FALSE(early.stopped);
    EXPECT_EQ(early.rows.size(), 1u);
}

TEST(LinkCounts, TextsColumnsAndCells) {
    // There are seven steps, and from step 4 the text adds the Esc hint, since that is the first
    // step at which a stop request is honoured.
    EXPECT_EQ(linkCountStepText(1), "計算中...(1/7)");
    EXPECT_EQ(linkCountStepText(4), "計算中...(4/7)    Esc キーで中止");
    // The selection index is zero-based and is shown one-based, so 2 of 120 is shown as [3/120].
    EXPECT_EQ(linkCountSelectionText(2, 120), "[3/120]  ダブルクリックでページソースとリンク先一覧を開きます");

    const char* titles[] = {"ファイル名", "A", "B", "C", "小計", "D", "合計"};
    const LinkCountTone tones[] = {LinkCountTone::Plain, LinkCountTone::Blue,     LinkCountTone::Blue,
                                   LinkCountTone::Blue,  LinkCountTone::BlueBold, LinkCountTone::Red,
                                   LinkCountTone::Bold};
    for (int c = 0; c < kLinkCountColumns; ++c) {
        const auto info = linkCountColumnInfo(static_cast<LinkCountColumn>(c));
        EXPECT_EQ(info.title, titles[c]);
        EXPECT_EQ(info.tone, tones[c]);
        EXPECT_EQ(info.width, c == 0 ? 570 : 54);
        EXPECT_EQ(info.rightAligned, c != 0);
    }

    const SiteModel m = modelWith({"http://example.jp/%E6%97%A5.html"}, {"000000^<000001"});
    // With counts A=1, B=1200, C=3 and D=40, the subtotal is A+B+C = 1,204 and the total adds D to
    // give 1,244. Numbers get commas, and the address cell is shown decoded.
    const LinkCountRow row{0, {1, 1200, 3, 40}};
    const std::string cells[] = {"http://example.jp/日.html", "1", "1,200", "3", "1,204", "40", "1,244"};
    for (int c = 0; c < kLinkCountColumns; ++c)
        EXPECT_EQ(linkCountCellText(m, row, static_cast<LinkCountColumn>(c)), cells[c]);
}

TEST(LinkCounts, SortsCountsAsNumbersAndAddressesAsText) {
    const SiteModel m = modelWith({"http://example.jp/b.html", "http://example.jp/a.html", "http://example.jp/c.html"}, {});
    const std::vector<LinkCountRow> rows = {{0, {0, 9, 0, 0}}, {1, {0, 10, 0, 0}}, {2, {0, 9, 0, 1}}};
    auto sources = [](const std::vector<LinkCountRow>& v) {
        std::vector<std::size_t> s;
        for (const auto& r : v) s.push_back(r.source);
        return s;
    };
    struct Case {
        LinkCountColumn column;
        bool ascending;
        std::vector<std::size_t> expected;
    };
    // Sorting on B compares numbers, so the values 9, 10, 9 sort ascending to sources 0, 2, 1.
    // Equal values keep their order in both directions, and addresses compare as text, with a
    // before b before c.
    const Case cases[] = {
        {LinkCountColumn::Outer, true, {0, 2, 1}},   // 9 < 10 as numbers; ties keep their order
        {LinkCountColumn::Outer, false, {1, 0, 2}},
        {LinkCountColumn::Total, true, {0, 1, 2}},
        {LinkCountColumn::Address, true, {1, 0, 2}},
        {LinkCountColumn::Address, false, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        auto v = rows;
        sortLinkCountRows(m, v, c.column, c.ascending);
        EXPECT_EQ(sources(v), c.expected) << static_cast<int>(c.column) << " " << c.ascending;
    }
}

TEST(LinkCounts, CsvTextAndFile) {
    const SiteModel m = modelWith({"http://example.jp/%E6%97%A5.html", "http://example.jp/a,b.html",
                                   "http://example.jp/q%22.html"},
                                  {});
    const std::vector<LinkCountRow> rows = {{0, {2, 1500, 0, 7}}, {1, {0, 1, 0, 0}}, {2, {}}};
    // Fields are quoted only when they contain a comma or a quote, and quotes inside them are
    // doubled. Formatted numbers such as 1,500 get quoted because of their commas.
    const std::string expected =
        "ファイル名,ページ内リンク,ページ外リンク,メールアドレス,小計,ページ内リソース,合計\r\n"
        "http://example.jp/日.html,2,\"1,500\",0,\"1,502\",7,\"1,509\"\r\n"
        "\"http://example.jp/a,b.html\",0,1,0,1,0,1\r\n"
        "\"http://example.jp/q\"\".html\",0,0,0,0,0,0\r\n";
    EXPECT_EQ(linkCountCsv(m, rows), expected);

    test::TempDir dir;
    const auto file = dir.path() / "リンクの詳細.csv";
    writeLinkCountCsv(file, m, rows);
    // The file holds the same text as the CSV string, converted to code page 932.
    EXPECT_EQ(test::readFileBytes(file), utf8ToCp932(expected));
}

}  // namespace
