/*
 * Tests the image gallery view: imageList picks image resources out of a SiteModel and orders
 * them, galleryPageHtml renders one page of twenty cells with a count line, a pager and caption
 * cells, and galleryLinkAction and galleryStatusText interpret the links such a page contains. The
 * helpers build resources and zero-padded image lists. They also cut the pager, a caption cell or
 * a link value out of rendered HTML, so each check can compare one exact fragment instead of the
 * whole page. Every test builds its own input, and no state is shared between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sitedata/site_model.h"
#include "support/temp_home.h"
#include "url/url_encoding.h"
#include "views/image_gallery.h"
#include "views/views_site.h"

using namespace corvane;

namespace {

using Kind = GalleryLinkAction::Kind;

// Date and size default to the same strings that images() uses, so most cases only need to give an
// address and a type.
ResourceEntry resource(std::string address, std::string type, std::string date = "2026/01/02 03:04:05",
                       std::string size = "100") {
    ResourceEntry r;
    r.address = std::move(address);
    r.type = std::move(type);
    r.date = std::move(date);
    r.size = std::move(size);
    return r;
}

// n images "http://h/i/000.png" ... in list order.
std::vector<GalleryImage> images(std::size_t n) {
    std::vector<GalleryImage> v;
    for (std::size_t i = 0; i < n; ++i) {
        std::string number = std::to_string(i);
        // Pads the index with zeros to three digits, so 7 becomes "007" and 40 becomes "040"; the
        // forty-first image of images(41) is therefore 040.png.
        number.insert(0, 3 - number.size(), '0');
        v.push_back({"http://h/i/" + number + ".png", "2026/01/02 03:04:05", "100"});
    }
    return v;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Each new search starts one byte past the previous hit, so overlapping matches are counted as
    // well.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The first pager: what lies inside the first right-aligned DIV.
std::string pagerOf(const std::string& html) {
    const std::string open = "<DIV align=\"right\">";
    const std::size_t start = html.find(open);
    if (start == std::string::npos) return "(no pager)";
    const std::size_t body = start + open.size();
    // Only the first pager is returned; a test can then count this text to check that the same
    // pager appears again below the table.
    return html.substr(body, html.find("</DIV>", body) - body);
}

// The caption cell of the only image on a page.
std::string captionOf(const GalleryImage& image) {
    // A one-image page at index 0 has exactly one caption cell, so the first match found is this
    // image's cell.
    const std::string html = galleryPageHtml({image}, 0);
    const std::size_t start = html.find("<TD><A href=");
    if (start == std::string::npos) return "(no caption)";
    // Adding 5, the length of "</TD>", keeps the closing tag inside the returned cell.
    return html.substr(start, html.find("</TD>", start) + 5 - start);
}

std::string hrefAfter(const std::string& html, const std::string& prefix) {
    const std::string open = "href=\"" + prefix;
    const std::size_t start = html.find(open);
    if (start == std::string::npos) return "(no link)";
    // Skipping the six characters of href=" makes the value start at the prefix, so the prefix
    // stays part of the returned link.
    const std::size_t value = start + 6;
    return html.substr(value, html.find('"', value) - value);
}

TEST(ImageList, OnlyImagesInTheOrderOfTheirCommaText) {
    SiteModel model;
    model.addResource(resource("http://h/z.png", "image/png"));
    model.addResource(resource("http://h/style.css", "text/css"));
    model.addResource(resource("http://h/b.jpg", "image/jpeg", "", "??"));
    model.addResource(resource("http://h/a.gif", "image/gif#%x"));
    model.addResource(resource("http://h/image.bin", "application/octet-stream"));
    // A comma makes the address a quoted value, and '"' sorts before 'h'.
    model.addResource(resource("http://h/y,1.png", "image/png", "$abc", "7"));
    model.addResource(resource("http://h/B.png", "image/png"));
    PageEntry page;
    page.address = "http://h/image.html";
    page.type = "image/svg+xml";
    model.addPage(page);

    const std::vector<GalleryImage> expected = {
        {"http://h/y,1.png", "$abc", "7"},
        {"http://h/B.png", "2026/01/02 03:04:05", "100"},
        {"http://h/a.gif", "2026/01/02 03:04:05", "100"},
        {"http://h/b.jpg", "", "??"},
        {"http://h/z.png", "2026/01/02 03:04:05", "100"},
    };
    EXPECT_EQ(imageList(model), expected);
    EXPECT_TRUE(imageList(SiteModel{}).empty());
}

TEST(ImageList, LoadedSiteData) {
    test::TempHome home;
    SiteModel model;
    // The ASSERT ends the test when the prepared site data fails to load, since every later index
    // would otherwise be out of range.
    ASSERT_TRUE(test::loadViewsSite(home.path(), model).loaded());
    const std::vector<GalleryImage> list = imageList(model);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].address, test::kViewsHost + "/img/bg.png");
    EXPECT_EQ(list[1].address, test::kViewsHost + "/img/logo.png");
    EXPECT_EQ(list[0].size, "70");
    EXPECT_FALSE(list[0].date.empty());
}

TEST(GalleryPage, PageCounts) {
    // Pages hold twenty images, rounded up: 21 images give 2 pages, 41 give 3, and 0 images give 0
    // pages rather than one empty page.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}};
    for (const auto& [n, pages] : cases) EXPECT_EQ(galleryPageCount(n), pages) << n;
}

TEST(GalleryPage, LastOfThreePagesHoldsTheFortyFirstImage) {
    const auto list = images(41);
    // Page indices are zero-based, so index 2 is the third page, which holds only the forty-first
    // image, 040.png.
    const std::string html = galleryPageHtml(list, 2);
    EXPECT_NE(html.find("41件中41～41件を表示"), std::string::npos);
    EXPECT_EQ(pagerOf(html),
              "<A class=\"noline\" href=\"ppp:1\">⏮先頭へ</A> <A class=\"noline\" href=\"ppp:2\">⏪前へ</A> "
              "<A href=\"ppp:1\">1</A> <A href=\"ppp:2\">2</A> <B>3</B>");
    EXPECT_EQ(occurrences(html, pagerOf(html)), 2u) << "above and below the table";
    EXPECT_EQ(occurrences(html, "<IMG "), 1u);
    EXPECT_NE(html.find("<IMG src=\"http://h/i/040.png\""), std::string::npos);
    // Every page has twenty cells of width 200. On the last page of 41 images, one cell holds the
    // image and the other 19 are padding cells, which keeps the grid at five rows of four.
    EXPECT_EQ(occurrences(html, "<TD width=\"200\">&nbsp;</TD>"), 19u);
    EXPECT_EQ(occurrences(html, "<TD width=\"200\">"), 20u);
    EXPECT_EQ(occurrences(html, "<TR>"), 5u) << "five rows of four";

    const std::string first = galleryPageHtml(list, 0);
    EXPECT_NE(first.find("41件中1～20件を表示"), std::string::npos);
    // The first page has no links to the first or previous page, while the last page has no links
    // to the next or last page.
    EXPECT_EQ(pagerOf(first),
              "<B>1</B> <A href=\"ppp:2\">2</A> <A href=\"ppp:3\">3</A> "
              "<A class=\"noline\" href=\"ppp:2\">次へ⏩</A> <A class=\"noline\" href=\"ppp:3\">末尾へ⏭</A>");
    EXPECT_EQ(occurrences(first, "<IMG "), 20u);
    EXPECT_NE(galleryPageHtml(list, 1).find("41件中21～40件を表示"), std::string::npos);
}

// The pager lists page numbers in groups of ten, with "～10" and "11～" links that jump to the
// neighbouring groups. For example, 500 images make 25 pages; index 12 is page 13, which sits in
// the group 11 to 20. Its previous link goes to ppp:12, its next link to ppp:14, and its last-page
// link to ppp:25.
TEST(GalleryPage, PageGroupsOfTen) {
    const auto link = [](int n) { return "<A href=\"ppp:" + std::to_string(n) + "\">" + std::to_string(n) + "</A>"; };
    const auto run = [&](int from, int to) {
        std::string t;
        for (int n = from; n <= to; ++n) t += (n == from ? "" : " ") + link(n);
        return t;
    };
    // This link and its trailing space open the pager on every page except the first one.
    const std::string toFirst = "<A class=\"noline\" href=\"ppp:1\">⏮先頭へ</A> ";
    struct Case {
        std::size_t n, page;
        std::string pager;
    };
    const Case cases[] = {
        // An eleventh page opens the next group from the first one.
        {201, 0,
         "<B>1</B> " + run(2, 10) + " | <A href=\"ppp:11\">11～</A> <A class=\"noline\" href=\"ppp:2\">次へ⏩</A> "
                                    "<A class=\"noline\" href=\"ppp:11\">末尾へ⏭</A>"},
        {200, 9, toFirst + "<A class=\"noline\" href=\"ppp:9\">⏪前へ</A> " + run(1, 9) + " <B>10</B>"},
        {201, 10,
         toFirst + "<A class=\"noline\" href=\"ppp:10\">⏪前へ</A> <A href=\"ppp:10\">～10</A> | <B>11</B>"},
        {500, 12,
         toFirst + "<A class=\"noline\" href=\"ppp:12\">⏪前へ</A> <A href=\"ppp:10\">～10</A> | " + run(11, 12) +
             " <B>13</B> " + run(14, 20) +
             " | <A href=\"ppp:21\">21～</A> <A class=\"noline\" href=\"ppp:14\">次へ⏩</A> "
             "<A class=\"noline\" href=\"ppp:25\">末尾へ⏭</A>"},
        {400, 19, toFirst + "<A class=\"noline\" href=\"ppp:19\">⏪前へ</A> <A href=\"ppp:10\">～10</A> | " +
                      run(11, 19) + " <B>20</B>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pagerOf(galleryPageHtml(images(c.n), c.page)), c.pager) << c.n << " images, page " << c.page;
    }
}

TEST(GalleryPage, CountLineGroupsThousands) {
    std::vector<GalleryImage> many(1234, GalleryImage{"http://h/a.png", "", "1"});
    // Index 61 is page 62, which shows images 1,221 to 1,234, the final 14 images. Index 50 starts
    // at 50 × 20 + 1 = 1,001, and all counts are grouped with commas.
    EXPECT_NE(galleryPageHtml(many, 61).find("1,234件中1,221～1,234件を表示"), std::string::npos);
    EXPECT_NE(galleryPageHtml(many, 50).find("1,234件中1,001～1,020件を表示"), std::string::npos);
}

TEST(GalleryPage, PastTheEndShowsTheLastPageAndNoImagesNoPage) {
    const auto list = images(41);
    // An index past the end is treated as the last page, and an empty list renders an empty string
    // rather than an empty frame.
    EXPECT_EQ(galleryPageHtml(list, 3), galleryPageHtml(list, 2));
    EXPECT_EQ(galleryPageHtml({}, 0), "");
}

TEST(GalleryPage, FrameIsUtf8WithHeightsCappedAndTheNote) {
    const std::string html = galleryPageHtml(images(1), 0);
    EXPECT_TRUE(html.starts_with("<HTML lang=\"ja\">\n<HEAD>\n"
                                 "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"));
    EXPECT_NE(html.find("<TITLE>イメージ一覧</TITLE>"), std::string::npos);
    EXPECT_NE(html.find("max-height:400px"), std::string::npos);
    EXPECT_EQ(html.find("<SCRIPT"), std::string::npos);
    EXPECT_NE(html.find("<A href=\"ppp-ref\">再読み込み</A>"), std::string::npos);
    EXPECT_NE(html.find("※注意：画像は、画像元ページへの埋め込みでなく、ページからリンクされたファイルの場合があります。"),
              std::string::npos);
    EXPECT_NE(html.find("また、CSS (Cascading Style Sheet) からのリンクの場合もあります。"), std::string::npos);
    EXPECT_TRUE(html.ends_with("</HTML>\n"));
}

// Names are cut by characters, not by bytes. Up to 18 characters are kept whole; longer names keep
// their first 16 characters and add "...". For example, "0123456789abcde.png" has 19 characters,
// so it becomes "0123456789abcde." + "...". The four-byte characters in the last case are counted
// once each as well.
TEST(GalleryCaption, NamesAreCutOnCharactersAfterEighteen) {
    const std::pair<std::string, std::string> cases[] = {
        {"0123456789abcd.png", "0123456789abcd.png"},      // 18: kept
        {"0123456789abcde.png", "0123456789abcde...."},    // 19: 16 + "..."
        {"あいうえおかきくけこさしすせ.png", "あいうえおかきくけこさしすせ.png"},
        {"あいうえおかきくけこさしすせそ.png", "あいうえおかきくけこさしすせそ...."},
        {"あいうえおかきくけこさしすせそたちつ.png", "あいうえおかきくけこさしすせそた..."},
        {"𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋.gif", "𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋..."},
    };
    for (const auto& [name, shown] : cases) {
        // The address goes through encodeAddress first, yet the expected name is the unencoded
        // one, so the gallery must decode the name before it counts characters.
        const std::string address = encodeAddress("http://h/img/" + name);
        EXPECT_EQ(galleryImageName(address), shown) << name;
        EXPECT_NE(captionOf({address, "", "1"}).find(">" + shown + "</A>"), std::string::npos) << name;
    }
    // The query string is kept as part of the name that follows the last slash.
    EXPECT_EQ(galleryImageName("http://h/a.png?w=1"), "a.png?w=1");
}

TEST(GalleryCaption, SizesAndDates) {
    const std::pair<std::string, std::string> sizes[] = {
        {"1023", "1,023bytes"}, {"1024", "1KB"},  {"1536", "1.5KB"}, {"1048575", "1024KB"}, {"1048576", "1MB"},
        {"1572864", "1.5MB"},   {"0", "0bytes"}, {"??", "-"},       {"", "-"},             {"12a", "-"},
    };
    for (const auto& [size, text] : sizes) {
        EXPECT_EQ(gallerySizeText(size), text) << size;
        EXPECT_NE(captionOf({"http://h/a.png", "", size}).find("<BR>" + text + "<BR>"), std::string::npos) << size;
    }
    const std::pair<std::string, std::string> dates[] = {
        {"", "-"}, {"$9f3a", "-"}, {"??", "??"}, {"2026/01/02 03:04:05", "2026/01/02 03:04:05"}};
    for (const auto& [date, text] : dates)
        EXPECT_NE(captionOf({"http://h/a.png", date, "1"}).find("<SMALL>" + text + "</SMALL>"), std::string::npos)
            << date;
}

TEST(GalleryCaption, CellHasTheImageAndSourcePageLinks) {
    // Each cell holds an Image:-prefixed link named after the file, then the date in SMALL, then
    // the size, and finally a root:-prefixed link to the page the image came from.
    EXPECT_EQ(captionOf({"http://h/img/a.png", "2026/01/02 03:04:05", "1536"}),
              "<TD><A href=\"Image:http://h/img/a.png\">a.png</A><BR><BR><SMALL>2026/01/02 03:04:05</SMALL><BR>"
              "1.5KB<BR><A href=\"root:http://h/img/a.png\">画像元ページへ</A><BR><BR><BR></TD>");
}

// The characters &, <, > and " coming from crawled addresses and dates become entities in the
// href, the alt text and the caption, so none of them can open a tag or close an attribute.
TEST(GalleryPage, CrawledTextIsEscaped) {
    const std::string address = "http://h/a&b<i>\"q\".png";
    const std::string html = galleryPageHtml({{address, "<b>x</b>", "1"}}, 0);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("\"q\""), std::string::npos);
    EXPECT_NE(html.find("href=\"Image:http://h/a&amp;b&lt;i&gt;&quot;q&quot;.png\""), std::string::npos);
    EXPECT_NE(html.find("alt=\"http://h/a&amp;b&lt;i&gt;&quot;q&quot;.png\""), std::string::npos);
    EXPECT_NE(html.find("<SMALL>&lt;b&gt;x&lt;/b&gt;</SMALL>"), std::string::npos);
}

TEST(GalleryPage, LocalImageLinksComeBackAsTheStoredPath) {
    const std::string path = "/home/u/サイト/a b%41.png";
    const std::string html = galleryPageHtml({{path, "", "1"}}, 0);
    EXPECT_NE(html.find("<IMG src=\"file:///home/u/"), std::string::npos);
    // A local "%" is part of the name, not an escape.
    EXPECT_NE(html.find("alt=\"" + path + "\""), std::string::npos);
    EXPECT_NE(html.find(">a b%41.png</A>"), std::string::npos);
    const std::string image = hrefAfter(html, "Image:");
    const std::string source = hrefAfter(html, "root:");
    EXPECT_EQ(image.find(' '), std::string::npos) << image;
    EXPECT_EQ(galleryLinkAction(image), (GalleryLinkAction{Kind::ShowImage, path, 0}));
    EXPECT_EQ(galleryLinkAction(source), (GalleryLinkAction{Kind::ShowSourcePage, path, 0}));
    EXPECT_EQ(galleryStatusText(image), path);
}

// A prefix is recognised only at the start of a link, with either letter case. "ppp:N" gives the
// zero-based page N-1, and 0, non-numbers and an empty number give the default, which means no
// action. Web addresses keep their escapes, while local paths and file: URLs are decoded, and a
// localhost host is dropped. Unknown links also give the default action.
TEST(GalleryLinks, ActionsOfLinks) {
    struct Case {
        std::string link;
        GalleryLinkAction action;
    };
    const Case cases[] = {
        {"corvane://page/ppp-ref", {Kind::Reload, "", 0}},
        {"ppp-ref", {Kind::Reload, "", 0}},
        {"Image:http://h/a.png", {Kind::ShowImage, "http://h/a.png", 0}},
        // The engine lower-cases a scheme; web addresses keep their escapes.
        {"image:http://h/a%20b.png", {Kind::ShowImage, "http://h/a%20b.png", 0}},
        {"image:/home/u/%E7%94%BB.png", {Kind::ShowImage, "/home/u/画.png", 0}},
        {"ppp:1", {Kind::ShowPage, "", 0}},
        {"ppp:12", {Kind::ShowPage, "", 11}},
        {"ppp:0", {}},
        {"ppp:x", {}},
        {"ppp:", {}},
        {"root:http://h/a%20b.png", {Kind::ShowSourcePage, "http://h/a%20b.png", 0}},
        {"root:file:///home/u/%E7%94%BB.png", {Kind::ShowSourcePage, "/home/u/画.png", 0}},
        {"root:file://localhost/x.png", {Kind::ShowSourcePage, "/x.png", 0}},
        {"root:/home/u/a%2Cb.png", {Kind::ShowSourcePage, "/home/u/a,b.png", 0}},
        {"http://h/page.html", {}},
        // A marker inside the image's address does not take over its link.
        {"Image:http://h/ppp-ref.png", {Kind::ShowImage, "http://h/ppp-ref.png", 0}},
        {"root:http://h/image:1.png", {Kind::ShowSourcePage, "http://h/image:1.png", 0}},
        {"Image:http://h/root:ppp:2.png", {Kind::ShowImage, "http://h/root:ppp:2.png", 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(galleryLinkAction(c.link), c.action) << c.link;
}

// An Image: link shows its decoded address, while page, source and reload links show nothing. Any
// other link is shown exactly as given.
TEST(GalleryLinks, StatusTexts) {
    const std::pair<std::string, std::string> cases[] = {
        {"Image:http://h/%E7%94%BB.png", "http://h/画.png"},
        {"image:http://h/a.png", "http://h/a.png"},
        {"ppp:2", ""},
        {"ppp:x", ""},
        {"root:http://h/a.png", ""},
        {"corvane://page/ppp-ref", ""},
        {"http://other.example/x.html", "http://other.example/x.html"},
    };
    for (const auto& [link, text] : cases) EXPECT_EQ(galleryStatusText(link), text) << link;
}

}  // namespace
