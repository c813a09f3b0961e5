/*
 * Drives LinkRecorder over a SiteModel and a SiteDataWriter, then checks the four link files and
 * the model's lists. As the tests show, Links holds target addresses in order of first finding,
 * and Links2 holds source addresses. Links3 has one pair line per link: source number, kind mark,
 * target number, then any fragment. Links4 has one map line per link with the target number before
 * the source number. recordLink and recordRedirect report whether the target is new on the current
 * page.
 */
#include "sitedata/link_recorder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "sitedata/data_files.h"
#include "sitedata/record_file.h"
#include "support/temp_home.h"

// The link files as a run writes them, against the model's link lists.
namespace corvane {
namespace {

using Lines = std::vector<std::string>;
using test::TempDir;

// Members are built in declaration order, so the folder exists before the writer, and the model
// and writer exist before the recorder that holds both.
struct CrawlFiles {
    TempDir dir;
    SiteDataFolder folder{dir.path()};
    SiteModel model;
    SiteDataWriter files{folder, {}};
    LinkRecorder links{model, files};

    Lines file(std::string_view name) {
        // Closing first makes every written line reach the file before it is read.
        files.close();
        return readWholeLines(folder.file(name));
    }
};

TEST(LinkRecorder, APageFoundOnTwoPagesHasOneTargetLineAndTwoOfEachPair) {
    CrawlFiles run;
    for (const char* page : {"http://example.jp/", "http://example.jp/a.html"}) {
        run.links.beginPage(page);
        // b.html is new on each page, so both calls report a new target.
        EXPECT_TRUE(run.links.recordLink(page, LinkKind::Navigation, "http://example.jp/b.html", ""));
    }
    EXPECT_EQ(run.file(datafile::kLinks), Lines{"http://example.jp/b.html"});
    EXPECT_EQ(run.file(datafile::kLinks2), (Lines{"http://example.jp/", "http://example.jp/a.html"}));
    // Source numbers follow Links2 and target numbers follow Links, and "<" marks a navigation
    // link.
    EXPECT_EQ(run.file(datafile::kLinks3), (Lines{"000000^<000000", "000001^<000000"}));
    EXPECT_EQ(run.file(datafile::kLinks4), (Lines{"000000^000000", "000000^000001"}));
    // The target remembers the first page it was found on.
    ASSERT_EQ(run.model.linkReferrers.size(), 1u);
    EXPECT_EQ(run.model.linkReferrer(0), "http://example.jp/");
}

TEST(LinkRecorder, TwoLinksToOneTargetOnAPageGiveTwoPairsButOneMapLine) {
    CrawlFiles run;
    run.links.beginPage("http://example.jp/");
    EXPECT_TRUE(run.links.recordLink("http://example.jp/", LinkKind::Navigation, "http://example.jp/b.html", ""));
    // The fragment does not make the target new on the page.
    EXPECT_FALSE(run.links.recordLink("http://example.jp/", LinkKind::Navigation, "http://example.jp/b.html", "#top"));
    EXPECT_EQ(run.file(datafile::kLinks3), (Lines{"000000^<000000", "000000^<000000#top"}));
    EXPECT_EQ(run.file(datafile::kLinks4), Lines{"000000^000000"});
    // The model keeps both pair lines, but the map list keeps only one.
    EXPECT_EQ(run.model.linkPairs.toVector(), (Lines{"000000^<000000", "000000^<000000#top"}));
    EXPECT_EQ(run.model.linkMap.sorted(), Lines{"000000^000000"});
}

TEST(LinkRecorder, ALinkToThePageItselfCountsAsSeen) {
    CrawlFiles run;
    run.links.beginPage("http://example.jp/a.html");
    // The page counts as seen from beginPage, so a link to itself is never new. "^" marks an
    // in-page link, and no map line is written.
    EXPECT_FALSE(run.links.recordLink("http://example.jp/a.html", LinkKind::InPage, "http://example.jp/a.html", "#x"));
    EXPECT_EQ(run.file(datafile::kLinks3), Lines{"000000^^000000#x"});
    EXPECT_EQ(run.file(datafile::kLinks4), Lines{});
}

// Which links count as new on their page, against a plain set of addresses
// cleared at every page, over random pages, links and redirects (the page
// itself among the targets, before and after it has a number).
TEST(LinkRecorder, SeenOnAPageAgreesWithASetOfAddresses) {
    CrawlFiles run;
    std::set<std::string> seen;
    std::mt19937 random(7);
    // With only 40 addresses, repeats and links to the page itself are frequent.
    const auto address = [&] { return "http://example.jp/" + std::to_string(random() % 40); };
    std::string page = "http://example.jp/start";
    for (int step = 0; step < 20000; ++step) {
        const unsigned what = random() % 20;
        if (what == 0) {
            page = address();
            run.links.beginPage(page);
            // beginPage resets what the page has seen to the page itself.
            seen = {page};
        } else if (what == 1) {
            const std::string target = address();
            // A redirect target counts toward the same seen set as links.
            ASSERT_EQ(run.links.recordRedirect(page, target), seen.insert(target).second) << step;
        } else {
            const std::string target = address();
            ASSERT_EQ(run.links.recordLink(page, LinkKind::Navigation, target, ""), seen.insert(target).second) << step;
        }
    }
}

TEST(LinkRecorder, ARedirectWritesANavigationPairAndAMarkedMapLine) {
    CrawlFiles run;
    // Three sources and seven targets before it, so the numbers are 3 and 7.
    run.links.beginPage("http://example.jp/p0");
    for (int i = 0; i < 7; ++i) {
        // Sources p0 to p2 get numbers 0 to 2 and targets t0 to t6 get 0 to 6, even though only p0
        // began a page.
        const std::string page = "http://example.jp/p" + std::to_string(i % 3);
        run.links.recordLink(page, LinkKind::Navigation, "http://example.jp/t" + std::to_string(i), "");
    }
    // p3 becomes source 3 and the new target becomes 7. A second identical redirect is not new but
    // still writes a pair line.
    EXPECT_TRUE(run.links.recordRedirect("http://example.jp/p3", "http://example.jp/new/"));
    EXPECT_FALSE(run.links.recordRedirect("http://example.jp/p3", "http://example.jp/new/"));
    const auto pairs = run.file(datafile::kLinks3);
    const auto maps = run.file(datafile::kLinks4);
    // Seven link pairs plus the two redirect pairs.
    ASSERT_EQ(pairs.size(), 9u);
    EXPECT_EQ(pairs[7], "000003^<000007");
    // "~!" marks the redirect's map line.
    EXPECT_EQ(maps.back(), "000007^000003~!");
    // The redirect's source is the first referrer of target 7.
    EXPECT_EQ(run.model.linkReferrer(7), "http://example.jp/p3");
    // Repeated lines are one entry of the sorted map list.
    EXPECT_EQ(run.model.linkMap.size(), 8u);
}

TEST(LinkRecorder, StyleReferencesAndMailLinks) {
    CrawlFiles run;
    run.links.beginPage("http://example.jp/");
    run.links.recordStyleReference("http://example.jp/s.css", "http://example.jp/bg.png", "");
    run.links.recordStyleReference("http://example.jp/s.css", "http://example.jp/bg.png", "#a");
    run.links.recordMail("http://example.jp/", "mailto:山田@example.jp");
    // ">" marks a style reference, and the fragment gives a second pair line.
    EXPECT_EQ(run.file(datafile::kLinks3), (Lines{"000000^>000000", "000000^>000000#a"}));
    // Unlike the sorted model list, the file keeps repeated map lines.
    EXPECT_EQ(run.file(datafile::kLinks4), (Lines{"000000^000000", "000000^000000"}));
    // The mail line takes the page's source number, 1 after the style sheet's 0, followed by the
    // address as written.
    EXPECT_EQ(run.model.mailLinks, Lines{"000001===mailto:山田@example.jp"});
    EXPECT_EQ(run.file(datafile::kLinks2), (Lines{"http://example.jp/s.css", "http://example.jp/"}));
}

}  // namespace
}  // namespace corvane
