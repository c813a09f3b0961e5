/*
 * Tests the reverse and forward link lookups over a SiteModel. findLinkingPages reads linkMapText,
 * where each line starts with a six-hex-digit target index and names the linking page by source
 * index or, in the inline form, by address after "===". findLinkTargets reads linkPairs and splits
 * a page's outgoing links into outer, resource and in-page lists. Around these lookups the tests
 * check the panel, window and menu views built from the results, and prepareLinkMapText, which
 * fills linkMapText from a file or from the crawler's linkMap.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sitedata/site_model.h"
#include "support/temp_home.h"
#include "views/link_menus.h"
#include "views/link_relations.h"

using namespace corvane;

namespace {

// Targets and sources named "t<n>" / "s<n>" under one site, so a number
// and an address are easy to tell apart in a failure.
std::string target(int n) { return "http://example.jp/t" + std::to_string(n) + ".html"; }
std::string source(int n) { return "http://example.jp/s" + std::to_string(n) + ".html"; }

// Targets and sources are appended in order, so a hex number in a map line is an index: "00000A"
// names target(10) and "00000C" names source(12). The optional pairs fill linkPairs for the
// forward lookups.
SiteModel modelWith(int targets, int sources, std::string mapText, std::vector<std::string> pairs = {}) {
    SiteModel m;
    for (int i = 0; i < targets; ++i) m.linkTargets.append(target(i));
    for (int i = 0; i < sources; ++i) m.linkSources.append(source(i));
    m.linkMapText = std::move(mapText);
    for (auto& p : pairs) m.linkPairs.append(std::move(p));
    return m;
}

std::vector<LinkingPage> pages(std::initializer_list<std::pair<int, bool>> list) {
    std::vector<LinkingPage> v;
    for (auto [n, redirect] : list) v.push_back({source(n), redirect});
    return v;
}

struct FromCase {
    const char* name;
    std::string mapText;
    std::vector<LinkingPage> expected;
};

// Target 0x0A throughout; 16 targets and 16 sources exist.
TEST(LinkFrom, MatchesTheTargetNumberOnlyAtLineStarts) {
    // In the first case, only lines whose whole leading number is 00000A count, so "000002^000004"
    // is skipped. The sources 000003, 000001, 000003 come out as s3, s1, s3 in map order.
    const FromCase cases[] = {
        {"index form in map order, duplicates kept",
         "00000A^000003\n000002^000004\n00000A^000001\n00000A^000003\n", pages({{3, false}, {1, false}, {3, false}})},
        {"the number as a source of another line is not a match", "00000B^00000A\n00000A^000002\n",
         pages({{2, false}})},
        {"a longer number ending in the same digits is not a match", "100000A^000004\n00000A^000005\n",
         pages({{5, false}})},
        {"letter case of the digits is ignored", "00000a^00000c\n", pages({{12, false}})},
        {"a redirect line is marked", "00000A^000006~!\n00000A^000007\n", pages({{6, true}, {7, false}})},
        {"CR LF line ends and blanks are trimmed", "00000A^000008\r\n  \r\n00000A^000009~!  \r\n",
         pages({{8, false}, {9, true}})},
        {"an unparsable or unknown source skips only its line",
         "00000A^0000ZZ\n00000A^0000FF\n00000A^000001junk\n00000A^000002\n", pages({{2, false}})},
        {"a last line without a line end counts", "000001^000002\n00000A^000003", pages({{3, false}})},
        {"inline form: the line names the page",
         "000001===http://example.jp/s1.html\n00000A===http://example.jp/s4.html\n", pages({{4, false}})},
        {"inline form: the key inside a source address is not a match",
         "000001===http://example.jp/q?00000A===x\n00000A===http://example.jp/s2.html\n", pages({{2, false}})},
        {"inline form: \"~!\" inside an address is no redirect mark",
         "00000A===http://example.jp/~!s.html\n", {{"http://example.jp/~!s.html", false}}},
        {"both forms in one text are read", "00000A^000001\n00000A===http://example.jp/s2.html\n",
         pages({{1, false}, {2, false}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With sixteen of each, 00000A and 00000C are in range, while 0000FF points past the
        // sources, so that line is dropped as unknown.
        const SiteModel m = modelWith(16, 16, c.mapText);
        const auto r = findLinkingPages(m, target(10));
        EXPECT_FALSE(r.failure.has_value());
        EXPECT_EQ(r.pages, c.expected);
    }
}

TEST(LinkFrom, FailuresAndTheirPanelTexts) {
    struct Case {
        const char* name;
        std::string mapText;
        std::string address;
        LinkLookupFailure failure;
        const char* panel;
    };
    // An address missing from linkTargets gives NotInTargets, an empty map gives MapEmpty, and a
    // map with no line for the target gives NoOccurrence. "000011" ends in the target's digits but
    // still is not its line. Each failure has its own panel text.
    const Case cases[] = {
        {"not a link target", "000000^000001\n", "http://example.jp/none.html", LinkLookupFailure::NotInTargets,
         "データが見つかりません：エラー 0x00000001"},
        {"empty map", "", target(1), LinkLookupFailure::MapEmpty, "データが見つかりません：エラー 0x00000002"},
        {"no line names it", "000000^000001\n000011^000001\n", target(1), LinkLookupFailure::NoOccurrence,
         "データが見つかりません：エラー 0x00000004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SiteModel m = modelWith(4, 4, c.mapText);
        const auto r = findLinkingPages(m, c.address);
        ASSERT_TRUE(r.failure.has_value());
        EXPECT_EQ(*r.failure, c.failure);
        EXPECT_TRUE(r.pages.empty());
        EXPECT_EQ(linkFromPanelText(*r.failure), c.panel);
    }
    // NoLinkData has a panel text of its own, while a failed copy reuses kLinkErrorText.
    EXPECT_EQ(linkFromPanelText(LinkLookupFailure::NoLinkData), "データが見つかりません：エラー 0x00000000");
    EXPECT_EQ(linkFromPanelText(LinkLookupFailure::CopyFailed), kLinkErrorText);
}

TEST(LinkFrom, PanelShowsDisplayFormsWithRedirectMarksOrTheFailure) {
    // There is one target, and the sources are appended after the call. Index 0 is the
    // percent-encoded page and index 1 is old.html, the page reached through a redirect.
    SiteModel m = modelWith(1, 0, "000000^000000\n000000^000001~!\n");
    m.linkSources.append("http://example.jp/%E6%97%A5.html");
    m.linkSources.append("http://example.jp/old.html");
    const auto found = linkFromPanelView(findLinkingPages(m, target(0)));
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.entries, (std::vector<std::string>{"http://example.jp/日.html", "http://example.jp/old.html"}));
    EXPECT_EQ(found.redirect, (std::vector<bool>{false, true}));
    const auto missing = linkFromPanelView(findLinkingPages(m, "http://example.jp/none.html"));
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.entries, std::vector<std::string>{"データが見つかりません：エラー 0x00000001"});
}

TEST(LinkFrom, AddressIsNormalisedBeforeTheLookup) {
    // The targets are appended after construction, so index 0 is the site root and index 1 the
    // encoded page. The map links the root from source 1 and the encoded page from source 0.
    SiteModel m = modelWith(0, 2, "000000^000001\n000001^000000\n");
    m.linkTargets.append("http://example.jp/");
    m.linkTargets.append("http://example.jp/%E6%97%A5.html");
    struct Case {
        const char* address;
        bool cutFragment;
        std::string expected;  // the source found, or "" for none
    };
    // The "[default]" form becomes the folder address, and the plain 日 is percent-encoded before
    // the target list is searched. A fragment is cut only when cutFragment is set, so the last
    // case is looked up with "#a" and is not found.
    const Case cases[] = {
        {"http://example.jp/[default]", false, source(1)},
        {"http://example.jp/日.html", false, source(0)},
        {"http://example.jp/日.html#a", true, source(0)},
        {"http://example.jp/日.html#a", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        LinkFromOptions o;
        o.cutFragment = c.cutFragment;
        const auto r = findLinkingPages(m, c.address, o);
        if (c.expected.empty()) {
            EXPECT_EQ(r.failure, LinkLookupFailure::NotInTargets);
        } else {
            ASSERT_EQ(r.pages.size(), 1u);
            EXPECT_EQ(r.pages[0].address, c.expected);
        }
    }
}

TEST(LinkFrom, PreparingTheMapTextReadsTheFileOrTheCrawlersList) {
    test::TempDir dir;
    SiteModel m = modelWith(2, 2, "");
    // When not crawling, with no map text and no link file in the folder, there is nothing to
    // read.
    EXPECT_EQ(prepareLinkMapText(m, false, dir.path()), LinkLookupFailure::NoLinkData);

    // With Links4.cvx in the folder, the text is loaded from it, including the CR LF lines and the
    // "~!" mark.
    test::writeFileBytes(dir.path() / "Links4.cvx", "000001^000000\r\n000001^000001~!\r\n");
    EXPECT_FALSE(prepareLinkMapText(m, false, dir.path()).has_value());
    EXPECT_EQ(findLinkingPages(m, target(1)).pages, pages({{0, false}, {1, true}}));

    // During a crawl the crawler's list wins over whatever was loaded.
    m.linkMap.insert("000000^000001");
    // While crawling, linkMap's single line becomes the text. Target 0 is then reached from source
    // 1, and target 1, named only in the file, has no line.
    EXPECT_FALSE(prepareLinkMapText(m, true, dir.path()).has_value());
    EXPECT_EQ(findLinkingPages(m, target(0)).pages, pages({{1, false}}));
    EXPECT_EQ(findLinkingPages(m, target(1)).failure, LinkLookupFailure::NoOccurrence);

    // After a run its list is the map, sorted, whatever the file holds.
    m.linkMapText.clear();
    m.linkMap.insert("000001^000001~!");
    EXPECT_FALSE(prepareLinkMapText(m, false, dir.path()).has_value());
    // The text is linkMap's entries in sorted order, each ended by a line feed. The line inserted
    // before the crawling call is still included, so that call left linkMap alone, while this call
    // empties it.
    EXPECT_EQ(m.linkMapText, "000000^000001\n000001^000001~!\n");
    EXPECT_TRUE(m.linkMap.empty());
}

TEST(LinkFrom, InlineFormIsToldByTheFirstLine) {
    // Only the first line decides. An inline line later in the text does not count, and empty text
    // is never inline.
    EXPECT_TRUE(linkMapIsInline("000001===http://example.jp/\n"));
    EXPECT_FALSE(linkMapIsInline("000001^000002\n000001===http://example.jp/\n"));
    EXPECT_FALSE(linkMapIsInline(""));
}

// A target linked from 40 pages; page 2 reaches it through a redirect.
SiteModel fortyLinkingPages() {
    std::string map;
    for (int i = 0; i < 40; ++i) {
        char buf[16];
        // %06X writes each index as six upper-case hex digits, the same width as the target
        // numbers in the map. Only i == 2 gets the redirect mark.
        std::snprintf(buf, sizeof buf, "%06X", i);
        map += std::string("000000^") + buf + (i == 2 ? "~!" : "") + "\n";
    }
    SiteModel m = modelWith(1, 40, map);
    m.identity.startAddress = "http://example.jp/";
    return m;
}

// Each caption gets one accelerator key, "0" to "9" and then "A" to "Z": index 10 gives A and
// index 34 gives Y, 36 keys in all. The drop-down takes all 36 items and the submenu 35, and index
// 36 has no key.
TEST(LinkMenus, FortyLinkingPagesGiveThirtyFiveSubmenuAndThirtySixDropDownItems) {
    const SiteModel m = fortyLinkingPages();
    EXPECT_EQ(findLinkingPages(m, target(0)).pages.size(), 40u);
    // The window counts all 40 pages, even though both menus cut the list short.
    EXPECT_EQ(linkFromWindowView(findLinkingPages(m, target(0))).statusText, "40個のデータ");

    const auto sub = linkFromMenu(m, target(0), LinkMenuStyle::Submenu);
    const auto drop = linkFromMenu(m, target(0), LinkMenuStyle::DropDown);
    EXPECT_FALSE(sub.message.has_value());
    ASSERT_EQ(sub.items.size(), 35u);
    ASSERT_EQ(drop.items.size(), 36u);

    struct Caption {
        std::size_t index;
        std::string text;
    };
    for (const auto& c : {Caption{0, "(&0) " + source(0)}, Caption{9, "(&9) " + source(9)},
                          Caption{10, "(&A) " + source(10)}, Caption{34, "(&Y) " + source(34)}}) {
        EXPECT_EQ(sub.items[c.index].caption, c.text);
        EXPECT_EQ(drop.items[c.index].caption, c.text);
    }
    EXPECT_EQ(drop.items[35].caption, "(&Z) " + source(35));
    EXPECT_EQ(linkMenuAccelerator(36), "");
}

TEST(LinkMenus, RedirectOriginIsMarkedInTheSubmenuOnly) {
    const SiteModel m = fortyLinkingPages();
    const auto sub = linkFromMenu(m, target(0), LinkMenuStyle::Submenu);
    const auto drop = linkFromMenu(m, target(0), LinkMenuStyle::DropDown);
    const std::vector<LinkMenuSubItem> plain = {{"開く(&O)", LinkMenuCommand::Open},
                                                {"ソース内検索(&S)", LinkMenuCommand::SearchInSource},
                                                {"アドレスをコピー(&C)", LinkMenuCommand::CopyAddress}};
    const std::vector<LinkMenuSubItem> redirect = {{"リダイレクト元を見る(&R)", LinkMenuCommand::ShowRedirect},
                                                   {"アドレスをコピー(&C)", LinkMenuCommand::CopyAddress}};
    // Item 2 comes from the line with "~!". In the submenu it is checked and offers the redirect
    // commands; in the drop-down it is a plain item.
    EXPECT_TRUE(sub.items[2].checked);
    EXPECT_EQ(sub.items[2].subItems, redirect);
    EXPECT_FALSE(sub.items[1].checked);
    EXPECT_EQ(sub.items[1].subItems, plain);
    EXPECT_FALSE(drop.items[2].checked);
    EXPECT_EQ(drop.items[2].subItems, plain);
}

TEST(LinkMenus, CaptionsShowTheDisplayFormAndCommandsKeepTheEncodedForm) {
    SiteModel m = modelWith(1, 0, "000000^000000~!\n000000^000001\n");
    m.linkSources.append("http://example.jp/%E6%97%A5%E6%9C%AC.html");
    m.linkSources.append("http://example.jp/a%20b.html");
    const auto sub = linkFromMenu(m, target(0), LinkMenuStyle::Submenu);
    ASSERT_EQ(sub.items.size(), 2u);
    EXPECT_EQ(sub.items[0].caption, "(&0) http://example.jp/日本.html");
    // The item's address keeps the encoded form that commands act on, while the caption is
    // decoded.
    EXPECT_EQ(sub.items[0].address, "http://example.jp/%E6%97%A5%E6%9C%AC.html");
    // A redirect origin copies the encoded form, any other page its display form.
    EXPECT_EQ(sub.items[0].copyText, "http://example.jp/%E6%97%A5%E6%9C%AC.html");
    EXPECT_EQ(sub.items[1].copyText, "http://example.jp/a b.html");
    // The find text turns the "[default]" form into the folder address.
    EXPECT_EQ(linkMenuFindText("http://example.jp/[default]"), "http://example.jp/");
}

TEST(LinkMenus, StartPageThatNoPageLinksTo) {
    // Only target 1 has a line, and the start page is not among the targets at all. Because it is
    // the start page, it still gets a box that is not an error, and the window opens afterwards.
    SiteModel m = modelWith(2, 2, "000001^000000\n");
    m.identity.startAddress = "http://example.jp/";

    const auto start = linkFromMenu(m, "http://example.jp/[default]", LinkMenuStyle::Submenu);
    EXPECT_TRUE(start.items.empty());
    ASSERT_TRUE(start.message.has_value());
    EXPECT_EQ(start.message->text, "このファイルにリンクしているページはありません。");
    EXPECT_EQ(start.message->buttons, PromptButtons::Ok);
    EXPECT_NE(start.message->icon, PromptIcon::Error);
    EXPECT_TRUE(start.openLinkFromWindow);
    // ... and the link-from window then lists "（なし）".
    const auto view = linkFromWindowView(findLinkingPages(m, start.address));
    EXPECT_EQ(view.entries, std::vector<std::string>{"（なし）"});
    EXPECT_EQ(view.statusText, "0個のデータ");
    EXPECT_FALSE(view.exportEnabled);

    // Any other unknown address is an error: a box with the shared error text and caption, the
    // error icon, and no window.
    const auto other = linkFromMenu(m, "http://example.jp/lost.html", LinkMenuStyle::Submenu);
    ASSERT_TRUE(other.message.has_value());
    EXPECT_EQ(other.message->text, kLinkErrorText);
    EXPECT_EQ(other.message->caption, "リンク取得エラー");
    EXPECT_EQ(other.message->icon, PromptIcon::Error);
    EXPECT_FALSE(other.openLinkFromWindow);

    // A target without lines gives an empty menu and no box.
    const auto none = linkFromMenu(m, target(0), LinkMenuStyle::DropDown);
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(none.message.has_value());
}

struct ToCase {
    const char* name;
    std::vector<std::string> pairs;
    std::vector<std::string> outer, resources, inPage;
};

// Page s1 (source 1); target 1 is s1's own address in these cases.
TEST(LinkTo, ListsInBothFormsAndOnlyLinesOfThePage) {
    // A page's lines start with its own six-digit number, then "^" and a kind: "<" for an outer
    // link, ">" for a resource and "^" for an in-page anchor, which lists only its fragment. The
    // inline form names the address after "===" with $H$, $X$ or $L$ for the same kinds. Each list
    // comes out sorted with duplicates dropped. A seven-digit number, a number inside another
    // line, or an unknown kind matches nothing.
    const ToCase cases[] = {
        {"only #top anchors: once in the in-page list",
         {"000001^^000001#top", "000001^^000001#top", "000001^^000001#top"},
         {},
         {},
         {"#top"}},
        {"index form sorted, duplicates ignored, fragments kept",
         {"000001^<000003", "000001^>000002", "000001^<000000#b", "000001^<000003", "000001^>000002"},
         {target(0) + "#b", target(3)},
         {target(2)},
         {}},
        {"inline form",
         {"000001===$H$http://example.jp/z.html", "000001===$X$http://example.jp/i.png",
          "000001===$L$http://example.jp/s1.html#top", "000001===$H$http://example.jp/a.html"},
         {"http://example.jp/a.html", "http://example.jp/z.html"},
         {"http://example.jp/i.png"},
         {"#top"}},
        {"other pages' lines, also where the number appears inside them",
         {"000002^<000001", "1000001^<000002", "000002===$H$http://example.jp/000001^<", "000001^<000000"},
         {target(0)},
         {},
         {}},
        {"a target number beyond the list or unparsable skips the line",
         {"000001^<0000FF", "000001^<00000Z", "000001^?000000", "000001^>000002"},
         {},
         {target(2)},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Four targets and three sources; every case reads page s1.
        const SiteModel m = modelWith(4, 3, "", c.pairs);
        const auto lists = findLinkTargets(m, source(1));
        EXPECT_TRUE(lists.known);
        EXPECT_EQ(lists.outer, c.outer);
        EXPECT_EQ(lists.resources, c.resources);
        EXPECT_EQ(lists.inPage, c.inPage);
    }
}

TEST(LinkTo, PanelsOfAPageWithOnlyTopAnchors) {
    const SiteModel m = modelWith(2, 2, "", {"000001^^000001#top", "000001^^000001#top"});
    const auto lists = findLinkTargets(m, source(1));
    EXPECT_EQ(linkToPanelEntries(lists.inPage), std::vector<std::string>{"#top"});
    EXPECT_EQ(linkToPanelEntries(lists.outer), std::vector<std::string>{"（なし）"});
    EXPECT_EQ(linkToPanelEntries(lists.resources), std::vector<std::string>{"（なし）"});
    // With nothing selected, the caption shows 0 before the count, and an empty list's panel holds
    // the single "（なし）" entry.
    EXPECT_EQ(linkToPanelCaption(LinkToList::InPage, lists.inPage.size()), "ページ内リンク (0/1)");
    EXPECT_EQ(linkToPanelCaption(LinkToList::Outer, lists.outer.size()), "ページ外リンク (0/0)");
    EXPECT_EQ(linkToSourceTabTitle(lists, source(1)), "ソース + リンク先一覧");
}

TEST(LinkTo, TitlesAndSelection) {
    const SiteModel m = modelWith(4, 3, "", {"000002^>000000", "000002^<000001", "000002^<000003#x"});
    EXPECT_FALSE(findLinkTargets(m, "http://example.jp/unknown.html").known);
    // An address absent from the sources is unknown and gets the plain source title.
    EXPECT_EQ(linkToSourceTabTitle(findLinkTargets(m, "http://example.jp/unknown.html"), "x"), "ページソース");
    EXPECT_EQ(linkToSourceTabTitle(findLinkTargets(m, source(0)), source(0)), "ページソース");  // known, no lines
    const auto lists = findLinkTargets(m, source(2));
    // The stylesheet title comes from the address passed in, not from the lists. ".CSS" matches in
    // any letter case, with the query ignored, while "css.html" does not match.
    EXPECT_EQ(linkToSourceTabTitle(lists, "http://example.jp/css/Site.CSS?v=2"), "スタイルシート");
    EXPECT_EQ(linkToSourceTabTitle(lists, "http://example.jp/css.html"), "ソース + リンク先一覧");

    // Outer links are searched before resources.
    const auto sel = findLinkToSelection(lists, target(3) + "#x");
    ASSERT_TRUE(sel.has_value());
    EXPECT_EQ(sel->list, LinkToList::Outer);
    // Outer holds target(1) and then target(3)#x in sorted order, so the match is at index 1. The
    // caption shows it one-based as 2/2.
    EXPECT_EQ(sel->index, 1u);
    EXPECT_EQ(linkToPanelCaption(sel->list, lists.outer.size(), sel->index), "ページ外リンク (2/2)");
    EXPECT_EQ(findLinkToSelection(lists, target(0))->list, LinkToList::Resources);
    EXPECT_FALSE(findLinkToSelection(lists, target(2)).has_value());
}

}  // namespace
