/*
 * Tests the link list exports: linkListHtml, linkListCsv and linkListText turn a title and entries
 * into CRLF text, and linkListExportTitle and linkToMenuExportTitle choose titles for each list
 * and menu format. writeLinkListExport converts the text to code page 932 and replaces the target
 * file as a whole. The file also covers which lists count as exportable and how sortLinkFromView
 * keeps redirect marks with their entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/temp_home.h"
#include "views/link_list_export.h"

using namespace corvane;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kTwo = {"http://example.jp/a.html", "http://example.jp/b.html#top"};

TEST(LinkListExport, TextsAreByteExactWithCrLf) {
    // The HTML declares the shift_jis charset and repeats the title in TITLE and H3. Each entry is
    // a one-cell row whose link text is the entry itself and whose target is WS.
    EXPECT_EQ(linkListHtml("T", kTwo),
              "<HTML>\r\n"
              "<HEAD>\r\n"
              "<META http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
              "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n"
              "<TITLE>T</TITLE>\r\n"
              "<STYLE type=\"text/css\">A {color:#000000;text-decoration:none;} "
              "A:hover {color:#ff0000; text-decoration:underline;}</STYLE>\r\n"
              "</HEAD>\r\n"
              "<BODY>\r\n"
              "<H3>T</H3>\r\n"
              "<TABLE cellspacing=\"0\" cellpadding=\"2\" border=\"1\" bordercolor=\"#000000\" style=\"font-size:90%\">\r\n"
              "<TR><TD><A href=\"http://example.jp/a.html\" target=\"WS\">http://example.jp/a.html</A></TD></TR>\r\n"
              "<TR><TD><A href=\"http://example.jp/b.html#top\" target=\"WS\">http://example.jp/b.html#top</A></TD></TR>\r\n"
              "</TABLE>\r\n"
              "</BODY>\r\n"
              "</HTML>\r\n");
    // When no field needs quoting, the CSV and text exports give identical bytes.
    const std::string lines = "T\r\nhttp://example.jp/a.html\r\nhttp://example.jp/b.html#top\r\n";
    EXPECT_EQ(linkListCsv("T", kTwo), lines);
    EXPECT_EQ(linkListText("T", kTwo), lines);
}

TEST(LinkListExport, CrawledTextIsEscapedInHtmlAndQuotedInCsv) {
    const std::vector<std::string> entries = {"http://example.jp/?a=1&b=<i>", "x\"><script>"};
    const std::string html = linkListHtml("<b>&", entries);
    EXPECT_NE(html.find("<TITLE>&lt;b&gt;&amp;</TITLE>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<H3>&lt;b&gt;&amp;</H3>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<A href=\"http://example.jp/?a=1&amp;b=&lt;i&gt;\" target=\"WS\">"
                        "http://example.jp/?a=1&amp;b=&lt;i&gt;</A>"),
              std::string::npos);
    // A quote cannot end the attribute, nor a tag start inside the page.
    EXPECT_NE(html.find("href=\"x&quot;&gt;&lt;script&gt;\""), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);

    struct Case {
        const char* field;
        const char* csv;
    };
    // The CSV export quotes only fields with a comma or a quote and doubles inner quotes, so a
    // lone quote becomes four quotes. Characters such as &, < and non-ASCII letters pass through
    // unchanged.
    const Case cases[] = {
        {"http://example.jp/a,b.html", "\"http://example.jp/a,b.html\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"a&b<c> 日本", "a&b<c> 日本"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(linkListCsv(c.field, {c.field}), std::string(c.csv) + "\r\n" + c.csv + "\r\n");
        // The text export keeps every field as it is.
        EXPECT_EQ(linkListText(c.field, {c.field}), std::string(c.field) + "\r\n" + c.field + "\r\n");
    }
}

TEST(LinkListExport, TitlesByListAndMenu) {
    const std::string c = "http://example.jp/日本.html";
    EXPECT_EQ(linkListExportTitle(LinkToList::InPage, c), c + " のページ内リンク一覧");
    EXPECT_EQ(linkListExportTitle(LinkToList::Resources, c), c + " のページ内リソース一覧");
    EXPECT_EQ(linkListExportTitle(LinkToList::Outer, c), c + " のページ外リンク一覧");
    EXPECT_EQ(linkListExportTitle(LinkListTitle::LinkFrom, c), c + " のリンク元一覧");
    EXPECT_EQ(linkListExportTitle(LinkListTitle::Hyperlinks, c), c + " のハイパーリンク一覧");
    EXPECT_EQ(linkListExportTitle(LinkListTitle::ResourceFiles, c), c + " のリソース一覧");

    struct Case {
        LinkToList list;
        LinkListFormat format;
        const char* suffix;
    };
    // For HTML and CSV, InPage and Resources take the hyperlink and resource list suffixes, while
    // the text format keeps each list's own title. Outer uses the same suffix in all three
    // formats.
    const Case cases[] = {
        {LinkToList::InPage, LinkListFormat::Html, " のハイパーリンク一覧"},
        {LinkToList::InPage, LinkListFormat::Csv, " のハイパーリンク一覧"},
        {LinkToList::InPage, LinkListFormat::Text, " のページ内リンク一覧"},
        {LinkToList::Resources, LinkListFormat::Html, " のリソース一覧"},
        {LinkToList::Resources, LinkListFormat::Csv, " のリソース一覧"},
        {LinkToList::Resources, LinkListFormat::Text, " のページ内リソース一覧"},
        {LinkToList::Outer, LinkListFormat::Html, " のページ外リンク一覧"},
        {LinkToList::Outer, LinkListFormat::Csv, " のページ外リンク一覧"},
        {LinkToList::Outer, LinkListFormat::Text, " のページ外リンク一覧"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.suffix);
        EXPECT_EQ(linkToMenuExportTitle(k.list, k.format, c), c + k.suffix);
    }
}

TEST(LinkListExport, OnlyRealEntriesAreExportable) {
    // A list that is empty, or whose only entry is the placeholder, cannot be exported. The
    // placeholder next to a real entry is allowed, and a bare fragment such as "#top" counts as a
    // real entry.
    EXPECT_FALSE(linkListExportable({}));
    EXPECT_FALSE(linkListExportable({"（なし）"}));
    EXPECT_TRUE(linkListExportable({"#top"}));
    EXPECT_TRUE(linkListExportable({"http://example.jp/", "（なし）"}));
}

TEST(LinkListExport, LinkFromListSortsWithItsRedirectMarks) {
    LinkFromWindowView view;
    view.entries = {"http://example.jp/c.html", "http://example.jp/a.html", "http://example.jp/c.html",
                    "http://example.jp/b.html"};
    view.redirect = {true, false, false, true};
    // The sort moves each entry together with its redirect flag, and it is stable, so the first
    // c.html keeps its true mark and the second keeps false.
    sortLinkFromView(view);
    EXPECT_EQ(view.entries, (std::vector<std::string>{"http://example.jp/a.html", "http://example.jp/b.html",
                                                      "http://example.jp/c.html", "http://example.jp/c.html"}));
    // Equal entries keep their order, so each keeps its own mark.
    EXPECT_EQ(view.redirect, (std::vector<bool>{false, true, true, false}));
}

TEST(LinkListExport, FilesAreCodePage932WithCrLf) {
    TempDir dir;
    const std::vector<std::string> entries = {"http://example.jp/日本.html", "http://example.jp/한.html"};
    struct Case {
        LinkListFormat format;
        const char* name;
        std::string expected;  // the title line and the entries
    };
    // 日本 is 93 FA 96 7B; 한 has no place in code page 932.
    const Case cases[] = {
        {LinkListFormat::Text, "list.txt",
         "\x93\xFA\x96\x7B,1\r\nhttp://example.jp/\x93\xFA\x96\x7B.html\r\nhttp://example.jp/?.html\r\n"},
        {LinkListFormat::Csv, "list.csv",
         "\"\x93\xFA\x96\x7B,1\"\r\nhttp://example.jp/\x93\xFA\x96\x7B.html\r\nhttp://example.jp/?.html\r\n"},
    };
    // In the text and CSV files, a character outside code page 932 becomes "?", and the CSV export
    // quotes the title because it contains a comma.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeLinkListExport(dir.path() / c.name, c.format, "日本,1", entries);
        EXPECT_EQ(readFileBytes(dir.path() / c.name), c.expected);
    }

    // The HTML file writes such characters as numeric character references, which is why no "?"
    // may appear in it.
    writeLinkListExport(dir.path() / "list.html", LinkListFormat::Html, "日本 한", entries);
    const std::string html = readFileBytes(dir.path() / "list.html");
    EXPECT_NE(html.find("<TITLE>\x93\xFA\x96\x7B &#54620;</TITLE>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<TR><TD><A href=\"http://example.jp/&#54620;.html\" target=\"WS\">"
                        "http://example.jp/&#54620;.html</A></TD></TR>\r\n"),
              std::string::npos);
    EXPECT_EQ(html.find('?'), std::string::npos);
    EXPECT_TRUE(html.ends_with("</HTML>\r\n"));
}

TEST(LinkListExport, ReplacesAWholeFileAndLeavesNothingBehindOnFailure) {
    TempDir dir;
    const fs::path file = dir.path() / "list.txt";
    writeFileBytes(file, std::string(1000, 'x'));
    // The file gets a non-default permission set, so the check below can show that replacing the
    // file keeps its permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeLinkListExport(file, LinkListFormat::Text, "T", {"a"});
    EXPECT_EQ(readFileBytes(file), "T\r\na\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A link chosen as the file keeps linking; what it names is replaced.
    const fs::path link = dir.path() / "link.txt";
    fs::create_symlink(file, link);
    // Writing through a symlink replaces the file it names and leaves the link itself in place.
    writeLinkListExport(link, LinkListFormat::Text, "U", {"b"});
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFileBytes(file), "U\r\nb\r\n");

    // A folder cannot be replaced by a file; the half-made file goes.
    const fs::path folder = dir.path() / "folder";
    fs::create_directory(folder);
    writeFileBytes(folder / "kept.txt", "kept");
    // Both failures throw WriteError: the target is a directory in the first case, and the parent
    // folder does not exist in the second.
    EXPECT_THROW(writeLinkListExport(folder, LinkListFormat::Text, "T", {"a"}), WriteError);
    EXPECT_THROW(writeLinkListExport(dir.path() / "missing" / "list.txt", LinkListFormat::Text, "T", {"a"}),
                 WriteError);
    EXPECT_EQ(readFileBytes(folder / "kept.txt"), "kept");
    // Listing the folder shows that the failed writes left no temporary files behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder", "link.txt", "list.txt"}));
}

}  // namespace
