/*
 * Checks the page and resource list views: how stored PageEntry and ResourceEntry fields become
 * cell text, colour, hint, search match, sort order, copy command and metadata pop-up. Most tests
 * start from page(), change one field and compare one view function's output with an exact display
 * string, so each expectation pins one display rule. Colour and hint functions take a ListLookup
 * built over a SiteModel, and that model's redirects turn target addresses blue. Sort and search
 * functions work through an order vector of indices into the entry list, and the rows they return
 * are positions in that order, not crawl indices.
 */
#include <gtest/gtest.h>

#include "sitedata/site_model.h"
#include "views/page_lists.h"

namespace corvane {
namespace {

// Fills every field with an ordinary value, none of them empty or a not-examined marker, so a case
// that edits one field sees no marker effect from the rest. The heading uses the stored "$#A1$#B"
// entry form and the type carries a "#%3" suffix, and the display strips both.
PageEntry page(std::string address, std::string title = "T") {
    PageEntry p;
    p.title = std::move(title);
    p.address = std::move(address);
    p.date = "2024/01/02 03:04:05";
    p.dateValue = "45293.12";
    p.size = "1234";
    p.type = "text/html#%3";
    p.referrer = "http://site.test/";
    p.description = "desc";
    p.keywords = "kw";
    p.heading = "Head$#A1$#B";
    return p;
}

TEST(PageList, CellTextsOfStoredValues) {
    struct Case {
        const char* what;
        int column;
        void (*edit)(PageEntry&);
        std::string text;
    };
    const Case cases[] = {
        {"size grouped", pagecol::Size, [](PageEntry& p) { p.size = "1234567"; }, "1,234,567"},
        {"size marker as stored", pagecol::Size, [](PageEntry& p) { p.size = "??"; }, "??"},
        {"type without the character-set code", pagecol::Type, [](PageEntry& p) { p.type = "text/html#%20"; }, "text/html"},
        {"digest date unknown", pagecol::Date, [](PageEntry& p) { p.date = "$ab12"; }, "(不明)"},
        {"date as stored", pagecol::Date, [](PageEntry&) {}, "2024/01/02 03:04:05"},
        {"description not examined", pagecol::Description, [](PageEntry& p) { p.description = "dscr: - "; }, "（未チェック）"},
        {"description none", pagecol::Description, [](PageEntry& p) { p.description = ""; }, "（なし）"},
        {"description decoded", pagecol::Description, [](PageEntry& p) { p.description = "a &amp; b&nbsp;c"; }, "a & b c"},
        {"keywords not examined", pagecol::Keywords, [](PageEntry& p) { p.keywords = " - "; }, "（未チェック）"},
        // A description marker in the keyword column is a value, not a marker.
        {"keywords take only their own marker", pagecol::Keywords, [](PageEntry& p) { p.keywords = "dscr: - "; }, "dscr: - "},
        {"keywords none", pagecol::Keywords, [](PageEntry& p) { p.keywords = ""; }, "（なし）"},
        {"two headings on two lines", pagecol::Heading, [](PageEntry& p) { p.heading = "One$#A1$#B$#$Two &lt;b&gt;$#A2$#B"; },
         "One\r\nTwo <b>"},
        {"heading not examined", pagecol::Heading, [](PageEntry& p) { p.heading = " - "; }, "（未チェック）"},
        {"heading none", pagecol::Heading, [](PageEntry& p) { p.heading = ""; }, "（なし）"},
        {"default document address", pagecol::Address, [](PageEntry& p) { p.address = "http://site.test/dir/[default]"; },
         "http://site.test/dir/"},
        {"address display form", pagecol::Address, [](PageEntry& p) { p.address = "http://site.test/%E6%97%A5.html"; },
         "http://site.test/日.html"},
        {"title that is an address", pagecol::Title, [](PageEntry& p) { p.title = "http://site.test/%E6%97%A5.html"; },
         "http://site.test/日.html"},
        {"title decoded", pagecol::Title, [](PageEntry& p) { p.title = "A &amp;amp; B"; }, "A &amp; B"},
    };
    for (const Case& c : cases) {
        // Every case restarts from page(), so an earlier case's edit never carries over.
        PageEntry p = page("http://site.test/a.html");
        c.edit(p);
        EXPECT_EQ(pageCellText(p, c.column), c.text) << c.what;
    }
}

TEST(PageList, ColoursOfMarkersRedirectsAndMixedContent) {
    SiteModel model;
    // The redirect is added before ListLookup is constructed from the model. Only the target side
    // is checked below, because the old address is not a listed page.
    model.addRedirect(Redirect{"http://site.test/old", "http://site.test/dir/", 0});
    ListLookup lookup(model);

    PageEntry unexamined = page("http://site.test/a.html");
    unexamined.description = "dscr: - ";
    unexamined.keywords = " - ";
    unexamined.heading = " - ";
    // Each column has its own not-examined marker, "dscr: - " for the description and " - " for
    // the others, and all three turn red. The title has no marker and stays normal.
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Heading})
        EXPECT_EQ(pageCellColour(unexamined, c, lookup), CellColour::Red) << c;
    EXPECT_EQ(pageCellColour(unexamined, pagecol::Title, lookup), CellColour::Normal);

    PageEntry none = page("http://site.test/a.html");
    none.description = none.keywords = none.heading = "";
    // A date starting with "$" is a digest, not a time, and it shares grey with the empty metadata
    // values.
    none.date = "$digest";
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Heading, pagecol::Date})
        EXPECT_EQ(pageCellColour(none, c, lookup), CellColour::Grey) << c;

    // The target of a redirect, compared without "[default]".
    const PageEntry target = page("http://site.test/dir/[default]");
    EXPECT_EQ(pageCellColour(target, pagecol::Address, lookup), CellColour::Blue);
    // The hint is the display address with "[default]" removed, followed by CRLF and the redirect
    // note.
    EXPECT_EQ(pageCellHint(target, pagecol::Address, lookup),
              "http://site.test/dir/\r\n青字のURLは他のリンクからリダイレクトされていることを示しています");
    EXPECT_EQ(pageCellColour(page("http://site.test/b.html"), pagecol::Address, lookup), CellColour::Normal);

    // Plain HTTP reached from HTTPS: red with the same hint in every column,
    // whatever else the cell would say.
    PageEntry mixed = none;
    mixed.referrer = "https://site.test/";
    // Loops over every column index from 0 to pagecol::Count - 1, which expects the column ids to
    // be contiguous.
    for (int c = 0; c < pagecol::Count; ++c) {
        EXPECT_EQ(pageCellColour(mixed, c, lookup), CellColour::Red) << c;
        EXPECT_EQ(pageCellHint(mixed, c, lookup), "このファイルは混合コンテンツの一種です。") << c;
    }
    // The reverse direction, an HTTPS page referred from plain HTTP, is not mixed content and
    // keeps its normal colour.
    PageEntry secure = page("https://site.test/a.html");
    secure.referrer = "http://site.test/";
    EXPECT_EQ(pageCellColour(secure, pagecol::Title, lookup), CellColour::Normal);
}

// Hints put the marker meanings into words, and an ordinary description gets an empty hint. A date
// hint labels the digest value only when something follows the "$": "$ab12" gets the prefix, while
// a bare "$" is returned as is. Size and type hints match their cell texts.
TEST(PageList, HintsOfMetadataAndDates) {
    ListLookup lookup;
    struct Case {
        int column;
        void (*edit)(PageEntry&);
        std::string hint;
    };
    const Case cases[] = {
        {pagecol::Description, [](PageEntry& p) { p.description = "dscr: - "; }, "（メタ・ディスクリプションはチェックされていません。）"},
        {pagecol::Description, [](PageEntry& p) { p.description = ""; }, "（メタ・ディスクリプションは設定されていません。）"},
        {pagecol::Description, [](PageEntry&) {}, ""},
        {pagecol::Keywords, [](PageEntry& p) { p.keywords = " - "; }, "（メタ・キーワードはチェックされていません。）"},
        {pagecol::Keywords, [](PageEntry& p) { p.keywords = ""; }, "（メタ・キーワードは設定されていません。）"},
        {pagecol::Heading, [](PageEntry& p) { p.heading = " - "; }, "（H1 タグはチェックされていません。）"},
        {pagecol::Heading, [](PageEntry& p) { p.heading = ""; }, "（H1 タグは使用されていません。）"},
        {pagecol::Date, [](PageEntry& p) { p.date = "$ab12"; }, "ファイルのデータ値：$ab12"},
        {pagecol::Date, [](PageEntry& p) { p.date = "$"; }, "$"},
        {pagecol::Size, [](PageEntry& p) { p.size = "98765"; }, "98,765"},
        {pagecol::Type, [](PageEntry& p) { p.type = "application/xhtml+xml#%1"; }, "application/xhtml+xml"},
    };
    for (const Case& c : cases) {
        PageEntry p = page("http://site.test/a.html");
        c.edit(p);
        EXPECT_EQ(pageCellHint(p, c.column, lookup), c.hint) << c.column;
    }
}

// Marking tests the stored value with an exact-case substring search. So the size matches "4567"
// but not the grouped "1,234", and stored suffixes and markers such as "#%3" and "dscr" match. An
// empty search text marks nothing.
TEST(PageList, SearchBoxMarksStoredNotShownTexts) {
    PageEntry p = page("http://site.test/dir/[default]");
    p.size = "1234567";
    p.description = "dscr: - ";
    // "[default]" is stored, not shown; "1,234" is shown, not stored.
    EXPECT_TRUE(pageCellMarked(p, pagecol::Address, "[default]"));
    EXPECT_FALSE(pageCellMarked(p, pagecol::Size, "1,234"));
    EXPECT_TRUE(pageCellMarked(p, pagecol::Size, "4567"));
    EXPECT_TRUE(pageCellMarked(p, pagecol::Description, "dscr"));
    EXPECT_TRUE(pageCellMarked(p, pagecol::Type, "#%3"));
    // Exact case.
    EXPECT_FALSE(pageCellMarked(p, pagecol::Title, "t"));
    EXPECT_FALSE(pageCellMarked(p, pagecol::Title, ""));
}

std::vector<PageEntry> sortFixture() {
    std::vector<PageEntry> pages;
    auto add = [&](const char* address, const char* size, const char* date, const char* value, const char* type) {
        PageEntry p = page(address, address);
        p.size = size;
        p.date = date;
        p.dateValue = value;
        p.type = type;
        pages.push_back(p);
    };
    add("http://s/a.html", "??", "??", "", "text/html#%3");                                    // 0
    add("http://s/b.html", "900", "2020/01/01 00:00:00", "43831", "text/html#%3");             // 1
    add("http://s/c.html", "", "$abcd", "$abcd", "??");                                        // 2
    // 5000000000 is above the uint32 maximum of 4294967295, so the size comparison must parse into
    // a wider type to place this row after 1000.
    add("http://s/d.html", "5000000000", "2021/01/01 00:00:00", "*44197", "text/plain#%3");    // 3
    add("http://s/e.html", "20", "(no response)", "", "text/css");                             // 4
    add("http://s/f.php", "1000", "2019/06/01 00:00:00", "43617", "");                        // 5
    return pages;
}

TEST(PageList, SortBySizeDateAndType) {
    const auto pages = sortFixture();
    using V = std::vector<std::uint32_t>;
    // Numbers as numbers; a size beyond a billion still sorts before the
    // rows without one, which keep their crawl order.
    EXPECT_EQ(pageOrder(pages, pagecol::Size, true), (V{4, 1, 5, 3, 0, 2}));
    // Descending reverses 20, 900, 1000 and 5000000000 but not the sizeless rows. Rows 0 and 2
    // lead here in crawl order, just as they trail in crawl order when ascending, so the tie order
    // does not flip with the direction.
    EXPECT_EQ(pageOrder(pages, pagecol::Size, false), (V{0, 2, 3, 5, 1, 4}));
    // The later date first; "*" before a day count (rows made during a
    // crawl) counts; rows without a date last.
    EXPECT_EQ(pageOrder(pages, pagecol::Date, true), (V{3, 1, 5, 0, 2, 4}));
    // Rows with a content type by type, then the typeless ones by the
    // extension of their address (".html" before ".php").
    EXPECT_EQ(pageOrder(pages, pagecol::Type, true), (V{4, 0, 1, 3, 2, 5}));
    EXPECT_LT(comparePages(pages[2], pages[5], pagecol::Type), 0);
    // A typed row, here text/css, comes before the typeless row 5.
    EXPECT_GT(comparePages(pages[5], pages[4], pagecol::Type), 0);
    // Size 20 sorts before an empty size, so in this direction a missing size is placed after a
    // number.
    EXPECT_LT(comparePages(pages[4], pages[2], pagecol::Size), 0);
    EXPECT_EQ(comparePages(pages[0], pages[2], pagecol::Size), 0);
}

TEST(PageList, TextOrderPutsCaseAfterTheLetter) {
    // Case decides only between otherwise equal texts; a shorter text first;
    // kana before kanji by code point.
    std::vector<PageEntry> pages;
    // Nine titles in scrambled order, all with the same address, so only the title decides.
    for (const char* title : {"b", "B", "ab", "A", "a", "Ab", "漢字", "かな", "a b"})
        pages.push_back(page("http://s/", title));
    std::vector<std::string> sorted;
    for (auto i : pageOrder(pages, pagecol::Title, true)) sorted.push_back(pages[i].title);
    // "a b" precedes "ab" because the space sorts before the letter b. "A" precedes "ab" because
    // case only breaks ties after the shorter text has won.
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "A", "a b", "ab", "Ab", "b", "B", "かな", "漢字"}));
    EXPECT_LT(compareCollated("a", "A"), 0);
    EXPECT_LT(compareCollated("A", "ab"), 0);
    EXPECT_EQ(compareCollated("Same", "Same"), 0);
}

TEST(PageList, TypeOrderIsATrueOrder) {
    // A pairwise rule that compared types when both have one and extensions
    // otherwise is cyclic here: a < b by extension, b < c by type, c < a by
    // extension. Every permutation must sort to the same order.
    std::vector<PageEntry> pages = {page("http://s/x.mmm"), page("http://s/y.zzz"), page("http://s/z.aaa")};
    pages[0].type = "??";
    pages[1].type = "text/a";
    pages[2].type = "text/b";
    std::vector<std::string> first;
    // perm starts sorted, so next_permutation walks all six orders before returning false.
    std::vector<int> perm = {0, 1, 2};
    do {
        std::vector<PageEntry> shuffled;
        for (int i : perm) shuffled.push_back(pages[i]);
        std::vector<std::string> sorted;
        // Indices from pageOrder point into shuffled, not pages, so the addresses are read from
        // the shuffled copy.
        for (auto i : pageOrder(shuffled, pagecol::Type, true)) sorted.push_back(shuffled[i].address);
        // The first permutation's result becomes the reference that every later one must equal.
        if (first.empty()) first = sorted;
        EXPECT_EQ(sorted, first);
    } while (std::next_permutation(perm.begin(), perm.end()));
}

TEST(PageList, CopyCommandFollowsTheFocusedColumn) {
    PageEntry p = page("http://site.test/dir/[default]");
    // Two heading entries. The copy command takes only the first, "First", without its "$#A1$#B"
    // tail.
    p.heading = "First$#A1$#B$#$Second$#A2$#B";
    struct Case {
        int column;
        const char* caption;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {pagecol::Title, "タイトルをコピー(&A)", "T", true},
        {pagecol::Address, "URL をコピー(&A)", "http://site.test/dir/", true},
        {pagecol::Heading, "H1 タグをコピー(&A)", "First", true},
        {pagecol::Type, "ファイルタイプをコピー(&A)", "text/html", true},
        {pagecol::Size, "サイズをコピー(&A)", "1234", true},
    };
    // Every caption ends in the same "(&A)" accelerator. Copied texts are partly display forms:
    // the address loses "[default]" and the type loses its "#%3", but the size stays the stored
    // "1234" rather than "1,234".
    for (const Case& c : cases) {
        const CopyCommand cmd = pageCopyCommand(p, c.column);
        EXPECT_EQ(cmd.caption, c.caption);
        EXPECT_EQ(cmd.text, c.text) << c.column;
        EXPECT_EQ(cmd.enabled, c.enabled) << c.column;
    }
    PageEntry markers = p;
    markers.description = "dscr: - ";
    markers.keywords = "";
    markers.date = "$abc";
    // A not-examined description, an empty keyword value and a digest date leave nothing worth
    // copying, so the command is disabled.
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Date})
        EXPECT_FALSE(pageCopyCommand(markers, c).enabled) << c;
}

TEST(PageList, MetadataPopupEscapesCrawledText) {
    PageEntry p = page("http://site.test/a.html");
    p.title = "<script>alert(1)</script> &lt;b&gt;";
    p.description = "say <img src=x onerror=alert(1)> here";
    p.heading = "<i>One</i>$#A1$#B$#$Two$#A2$#B";
    // The third argument is the search text to highlight; the "img" search below shows how it is
    // marked.
    const std::string title = pageMetadataPopup(p, pagecol::Title, "");
    EXPECT_EQ(title.find("<script"), std::string::npos);
    // Stored text is decoded and then escaped. "<script>" shows as "&lt;script&gt;", and the
    // stored "&lt;b&gt;" decodes to "<b>" only to be escaped again.
    EXPECT_NE(title.find("&lt;script&gt;"), std::string::npos);
    // The decoded "&lt;b&gt;" must not become a tag either.
    EXPECT_EQ(title.find("<b>"), std::string::npos);
    // Each column's pop-up links to its own scheme: "titl:", "dsc:", and "h1tag:<n>" for each
    // heading.
    EXPECT_NE(title.find("href=\"titl:\""), std::string::npos);
    EXPECT_NE(title.find("<b id=\"topic\">タイトル</b>"), std::string::npos);

    const std::string desc = pageMetadataPopup(p, pagecol::Description, "img");
    EXPECT_EQ(desc.find("<img"), std::string::npos);
    // The marking wraps the matched text in red bold markup inside the already escaped value, so
    // the escaped "&lt;" before it stays intact.
    EXPECT_NE(desc.find("&lt;<font color=\"red\"><b>img</b></font> src=x"), std::string::npos);
    EXPECT_NE(desc.find("href=\"dsc:\""), std::string::npos);

    const std::string h1 = pageMetadataPopup(p, pagecol::Heading, "");
    EXPECT_EQ(h1.find("<i>"), std::string::npos);
    EXPECT_NE(h1.find("href=\"h1tag:1\""), std::string::npos);
    EXPECT_NE(h1.find("href=\"h1tag:2\""), std::string::npos);
    // Heading links are numbered in entry order, and the first one appears before the second
    // heading's text.
    EXPECT_LT(h1.find("h1tag:1"), h1.find("Two"));

    // The search text is itself escaped before it is marked.
    PageEntry amp = page("http://site.test/a.html");
    amp.keywords = "a<b";
    // The search "<" is escaped to "&lt;" first, so it matches the escaped value and is wrapped as
    // "<b>&lt;</b>".
    EXPECT_NE(pageMetadataPopup(amp, pagecol::Keywords, "<").find("<b>&lt;</b>"), std::string::npos);

    // Markers, empty values and other columns hide the pop-up.
    PageEntry markers = page("http://site.test/a.html");
    markers.description = "dscr: - ";
    markers.keywords = "";
    markers.heading = " - ";
    // Address and Date give an empty pop-up here just as the marker and empty-value columns do.
    for (int c : {pagecol::Description, pagecol::Keywords, pagecol::Heading, pagecol::Address, pagecol::Date})
        EXPECT_TRUE(pageMetadataPopup(markers, c, "").empty()) << c;
}

TEST(PageList, SearchDownAndUpInDisplayOrder) {
    std::vector<PageEntry> pages = {page("http://s/one.html", "alpha"), page("http://s/two.html", "beta"),
                                page("http://s/three.html", "alpha two")};
    // Display row 0 is pages[2] ("alpha two"), row 1 is pages[0] ("alpha") and row 2 is pages[1]
    // ("beta").
    const std::vector<std::uint32_t> order = {2, 0, 1};  // as sorted on screen
    // From nothing focused: the first display row, first matching column.
    EXPECT_EQ(findPageDown(pages, order, std::nullopt, "alpha"), (CellPos{0, pagecol::Title}));
    // From the focused title cell: the same row's later columns first.
    EXPECT_EQ(findPageDown(pages, order, CellPos{0, pagecol::Title}, "t"), (CellPos{0, pagecol::Address}));
    EXPECT_EQ(findPageDown(pages, order, CellPos{0, pagecol::Title}, "alpha"), (CellPos{1, pagecol::Title}));
    // Display forms: the grouped size is found, the "[default]" is not.
    pages[1].size = "1234567";
    // pages[1] sits at display row 2, and its size shows as "1,234,567", which contains "4,567".
    EXPECT_EQ(findPageDown(pages, order, std::nullopt, "4,567"), (CellPos{2, pagecol::Size}));
    // From row 2's Type column only later cells remain. The earlier "alpha" rows are not
    // revisited, so the search does not wrap.
    EXPECT_EQ(findPageDown(pages, order, CellPos{2, pagecol::Type}, "alpha"), std::nullopt);
    EXPECT_EQ(findPageDown(pages, order, std::nullopt, ""), std::nullopt);

    // Up: from the last row when nothing is focused, so it is searched too.
    EXPECT_EQ(findPageUp(pages, order, std::nullopt, "beta"), 2u);
    EXPECT_EQ(findPageUp(pages, order, 2u, "alpha"), 1u);
    // Row 0 is the top row, so nothing above it can match, and the search does not wrap to the
    // bottom.
    EXPECT_EQ(findPageUp(pages, order, 0u, "alpha"), std::nullopt);
}

// Resource rows follow their own colour rules: a missing date reddens every column but the name,
// and mixed content reddens the address but not the name.
TEST(ResourceList, TextsColoursAndSearch) {
    SiteModel model;
    model.addRedirect(Redirect{"http://s/old.css", "http://s/new.css", 0});
    ListLookup lookup(model);
    ResourceEntry r;
    // Name and address hold percent-encoded UTF-8, and the name cell shows it decoded.
    r.name = "%E7%94%BB%E5%83%8F.png";
    r.address = "http://s/%E7%94%BB%E5%83%8F.png";
    // An empty date shows as the unknown text and, per the checks below, turns the row's other
    // columns red.
    r.date = "";
    r.size = "20480";
    r.type = "image/png";
    r.referrer = "http://s/";
    EXPECT_EQ(resourceCellText(r, rescol::Name), "画像.png");
    EXPECT_EQ(resourceCellText(r, rescol::Date), "(不明)");
    EXPECT_EQ(resourceCellText(r, rescol::Size), "20,480");
    // No date: every column but the name is red.
    EXPECT_EQ(resourceCellColour(r, rescol::Name, lookup), CellColour::Normal);
    EXPECT_EQ(resourceCellColour(r, rescol::Size, lookup), CellColour::Red);
    r.date = "$d1";
    // A "$" digest date is grey in its own column and returns the other columns to normal.
    EXPECT_EQ(resourceCellColour(r, rescol::Date, lookup), CellColour::Grey);
    EXPECT_EQ(resourceCellColour(r, rescol::Size, lookup), CellColour::Normal);
    ResourceEntry target = r;
    target.name = "new.css";
    target.address = "http://s/new.css";
    EXPECT_EQ(resourceCellColour(target, rescol::Address, lookup), CellColour::Blue);
    EXPECT_NE(resourceCellHint(target, rescol::Address, lookup).find("\r\n青字のURL"), std::string::npos);
    // Unlike the page list, mixed content here leaves the name's colour normal, yet the name's
    // hint still carries the mixed-content text.
    target.referrer = "https://s/";
    EXPECT_EQ(resourceCellColour(target, rescol::Name, lookup), CellColour::Normal);
    EXPECT_EQ(resourceCellColour(target, rescol::Address, lookup), CellColour::Red);
    EXPECT_EQ(resourceCellHint(target, rescol::Name, lookup), "このファイルは混合コンテンツの一種です。");

    std::vector<ResourceEntry> list = {r, target, r};
    list[2].name = "other.js";
    list[2].address = "http://s/other.js";
    const auto order = naturalOrder(list.size());
    // Nothing focused: the first row is searched too.
    EXPECT_EQ(findResourceDown(list, order, std::nullopt, "画像"), 0u);
    // Row 2 was renamed to other.js, so starting from row 0 no later row contains the name, and
    // the search does not wrap back to row 0.
    EXPECT_EQ(findResourceDown(list, order, 0u, "画像"), std::nullopt);
    EXPECT_EQ(findResourceDown(list, order, 0u, "new"), 1u);
    EXPECT_EQ(findResourceUp(list, order, std::nullopt, "other"), 2u);
    // Copying a resource gives its stored, still percent-encoded address, not the decoded display
    // form.
    EXPECT_EQ(resourceCopyCommand(r).text, r.address);
}

}  // namespace
}  // namespace corvane
