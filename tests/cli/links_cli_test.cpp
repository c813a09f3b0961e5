/*
 * Runs the links subcommand against the views fixture loaded into a temporary home, after raw link
 * records are appended to its data files. With --to it prints or exports the panels of links
 * leaving one page; with --from it gives the pages linking to one page. Exports go to CP932 files
 * with CRLF line ends and a title line, and replacing an existing file needs --yes. Exit status is
 * 0 on success and 1 for an unknown address, nothing to save or a declined overwrite. Bad usage
 * exits 2 with a usage line on stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "support/cli_run.h"
#include "support/temp_home.h"
#include "views/views_site.h"

// links on the last run of the views fixture, with a few link lines added:
// index.html links to 日本.html (percent-encoded in the data) and to #top;
// 日本.html is linked from sub/deep/c.html before index.html in map order.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::kViewsHost;
using test::readFileBytes;
using test::runCli;

// Reads the whole file, adds each line with a CRLF ending and writes the result back, so the added
// records follow the existing ones.
void appendLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::string bytes = readFileBytes(file);
    for (const auto& line : lines) bytes += line + "\r\n";
    test::writeFileBytes(file, bytes);
}

class LinksCli : public ::testing::Test {
protected:
    // Appending follows the load so the added records extend the fixture's own data files; the
    // record texts are used as they stand.
    void SetUp() override {
        SiteModel scratch;
        ASSERT_TRUE(test::loadViewsSite(home.path(), scratch).loaded());
        const fs::path data = home.path() / "_TemporaryData";
        appendLines(data / "Links.cvx", {kViewsHost + "/%E6%97%A5%E6%9C%AC.html"});  // target 0C
        appendLines(data / "Links3.cvx", {"000000^<00000C", "000000^^000000#top"});
        appendLines(data / "Links4.cvx", {"00000C^000005", "00000C^000000"});
    }
    std::string page(const std::string& path) const { return kViewsHost + path; }
    test::TempHome home;
};

// Without --list all three panels print in order, each under its heading, and the percent-encoded
// target prints decoded as 日本.html. The #top address gives the same output as the plain one, and
// sub/[default] lists sub/b.html; both show that the fragment and the default-page marker are
// dropped before lookup.
TEST_F(LinksCli, ToPrintsThePanelsTopToBottomInDisplayForm) {
    const std::string all = "ページ内リンク (0/1)\n#top\n"
                            "ページ外リンク (0/6)\n" +
                            page("/日本.html\n") + page("/a.html\n") + page("/missing.html\n") + page("/sub\n") +
                            page("/sub/\n") + "http://127.0.0.9:9/outside.html\n" +
                            "ページ内リソース (0/2)\n" + page("/img/logo.png\n") + page("/style.css\n");
    // The window's page: a fragment does not count.
    for (const std::string& address : {page("/index.html"), page("/index.html#top")}) {
        SCOPED_TRACE(address);
        const auto r = runCli({"links", "--last", address, "--to"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, all);
    }
    // Nor does "[default]" of a folder's page.
    const auto sub = runCli({"links", "--last", page("/sub/[default]"), "--to", "--list", "outer"});
    ASSERT_EQ(sub.status, 0) << sub.err;
    EXPECT_EQ(sub.out, "ページ外リンク (0/1)\n" + page("/sub/b.html\n"));

    const auto one = runCli({"links", "--last", page("/index.html"), "--to", "--list", "resources"});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "ページ内リソース (0/2)\n" + page("/img/logo.png\n") + page("/style.css\n"));

    // A page without in-page links shows "（なし）" there.
    const auto b = runCli({"links", "--last", page("/sub/b.html"), "--to", "--list", "inpage"});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.out, "ページ内リンク (0/0)\n（なし）\n");
}

// Output is sorted: index.html comes before sub/deep/c.html, although the map order holds them the
// other way round.
TEST_F(LinksCli, FromPrintsTheLinkingPagesSorted) {
    // Given in display form and with a fragment, as the source window has it.
    const auto r = runCli({"links", "--last", page("/日本.html#x"), "--from"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, page("/index.html\n") + page("/sub/deep/c.html\n"));
}

// Each export is compared against the expected UTF-8 text converted to CP932. CSV and text files
// must match byte for byte, while the HTML file is only searched for its title and the #top row.
TEST_F(LinksCli, ExportsAreCodePage932FilesWithTheirTitles) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        std::string expected;  // UTF-8 before conversion
    };
    const std::string index = page("/index.html");
    const Case cases[] = {
        {{"--to", "--list", "outer", "--csv"}, "outer.csv",
         index + " のページ外リンク一覧\r\n" + page("/日本.html\r\n") + page("/a.html\r\n") + page("/missing.html\r\n") +
             page("/sub\r\n") + page("/sub/\r\n") + "http://127.0.0.9:9/outside.html\r\n"},
        {{"--to", "--list", "inpage", "--text"}, "inpage.txt", index + " のページ内リンク一覧\r\n#top\r\n"},
        {{"--to", "--list", "inpage", "--html"}, "inpage.html",
         "<TITLE>" + index + " のハイパーリンク一覧</TITLE>\r\n"},
        {{"--from", "--csv"}, "from.csv",
         page("/日本.html") + " のリンク元一覧\r\n" + index + "\r\n" + page("/sub/deep/c.html\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = home.path() / c.file;
        // Only the --from case is given the percent-encoded address. Its title line still shows
        // the decoded form, so both spellings name the same page.
        const std::string address = c.args[0] == "--from" ? page("/%E6%97%A5%E6%9C%AC.html") : index;
        std::vector<std::string> args = {"links", "--last", address};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(file.string());
        const auto r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        const std::string bytes = readFileBytes(file);
        if (fs::path(c.file).extension() == ".html") {
            EXPECT_NE(bytes.find(fromUtf8(c.expected, "CP932")), std::string::npos);
            EXPECT_NE(bytes.find("<TR><TD><A href=\"#top\" target=\"WS\">#top</A></TD></TR>\r\n"), std::string::npos);
        } else {
            EXPECT_EQ(bytes, fromUtf8(c.expected, "CP932"));
        }
    }
}

// Without --yes the prompt goes to stderr, the run exits 1 and the old contents stay. The --yes
// option comes before the subcommand.
TEST_F(LinksCli, AnExistingFileIsReplacedOnlyOnYes) {
    const fs::path file = home.path() / "list.txt";
    test::writeFileBytes(file, "old");
    const std::vector<std::string> args = {"links", "--last", page("/index.html"), "--to", "--list", "resources",
                                           "--text", file.string()};
    const auto kept = runCli(args);
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("上書きしますか？"), std::string::npos) << kept.err;
    EXPECT_EQ(readFileBytes(file), "old");

    std::vector<std::string> yes = {"--yes"};
    yes.insert(yes.end(), args.begin(), args.end());
    const auto replaced = runCli(yes);
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(readFileBytes(file), fromUtf8(page("/index.html") + " のページ内リソース一覧\r\n" +
                                                page("/img/logo.png\r\n") + page("/style.css\r\n"),
                                            "CP932"));
}

// The usage errors cover a missing direction, both directions, --list with --from, an export
// without --list, an unknown list name, a format without a file, two formats, a missing address
// and an unknown option. None of them writes to stdout.
TEST_F(LinksCli, BadUsageExitsTwoAndUnknownAddressesOne) {
    const std::string index = page("/index.html");
    const std::string out = (home.path() / "out.txt").string();
    const std::vector<std::vector<std::string>> usage = {
        {"links", "--last", index},
        {"links", "--last", index, "--to", "--from"},
        {"links", "--last", index, "--from", "--list", "outer"},
        {"links", "--last", index, "--to", "--csv", out},
        {"links", "--last", index, "--to", "--list", "all"},
        {"links", "--last", index, "--to", "--list", "outer", "--csv"},
        {"links", "--last", index, "--to", "--list", "outer", "--csv", out, "--text", out},
        {"links", "--last", "--to"},
        {"links", "--last", index, "--to", "--deep"},
    };
    for (const auto& args : usage) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage: corvane-cli [--yes|--no] links"), std::string::npos) << r.err;
    }

    struct Failure {
        std::vector<std::string> args;
        const char* says;
    };
    const Failure failures[] = {
        {{"links", "--last", page("/nowhere.html"), "--to"}, "not a linking page"},
        {{"links", "--last", page("/nowhere.html"), "--from"}, "not a link target"},
        // Nothing to save: no file is made.
        {{"links", "--last", page("/sub/b.html"), "--to", "--list", "inpage", "--html", out}, "nothing to save"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.says);
        const auto r = runCli(f.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(f.says), std::string::npos) << r.err;
    }
    // No failing run, including the empty in-page export, creates the shared output path.
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace corvane
