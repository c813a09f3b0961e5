/*
 * Drives the saved-data commands through runCli against a temporary home that writeFinishedRun
 * fills with a finished run of an example site. Each test builds its own TempHome, so
 * registrations and folders start empty. Status 2 marks a usage error, 1 a refused or failed
 * operation and 0 a success. Questions are answered by --yes, --no or a preselected default, and
 * the chosen answer is echoed on stderr, where the tests look for it. The refusal test snapshots
 * the whole home before and after a command to show that a refused operation changes no file,
 * folder or link.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cli/cli.h"
#include "common/linefile.h"
#include "sitedata/saved_data_fixture.h"
#include "support/cli_run.h"
#include "support/temp_home.h"

// save, overwrite, list, open, import, rename, delete and move from the command line.
namespace corvane {
namespace {

using test::runCli;

namespace fs = std::filesystem;
using test::TempHome;
// The fixture's site is not on this machine: saves run offline, so nothing is looked up.


TEST(SavedDataCli, UsageErrorsExitWithTwo) {
    TempHome home;
    // Each of these lacks an argument, has one too many, or gives move a position that is zero or
    // not a number.
    for (const auto& args : std::vector<std::vector<std::string>>{{"save"},
                                                                  {"save", "a", "b"},
                                                                  {"save", "a", "--folder"},
                                                                  {"overwrite", "x"},
                                                                  {"open"},
                                                                  {"open", "--first"},
                                                                  {"rename", "a"},
                                                                  {"move", "a", "0"},
                                                                  {"move", "a", "x"},
                                                                  {"delete"},
                                                                  {"import"}})
        EXPECT_EQ(runCli(args).status, 2) << args[0] << " " << args.size();
}

TEST(SavedDataCli, SaveListOpenMoveAndDelete) {
    TempHome home;
    // The 4 goes to writeFinishedRun; opening the saved data below reports four pages for it.
    test::writeFinishedRun(home.path(), 4);
    const fs::path saved = home.file("saved");

    auto r = runCli({"save", "サイト", "--folder", saved.string(), "--offline"});
    ASSERT_EQ(r.status, 0) << r.err;
    // save prints the new folder, the --folder path joined with the data name, on stdout, and its
    // message on stderr.
    EXPECT_EQ(r.out, (saved / "サイト").string() + "\n");
    EXPECT_NE(r.err.find("[保存成功] 「サイト」を保存しました。"), std::string::npos);
    // Same name in other letters: refused, exit 1.
    test::writeFinishedRun(home.path());
    r = runCli({"save", "さいと", "--folder", saved.string(), "--offline"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(runCli({"save", "サイト", "--folder", saved.string(), "--offline"}).status, 1);

    r = runCli({"list"});
    ASSERT_EQ(r.status, 0);
    // list numbers entries from 1; the later save, さいと, is listed first.
    EXPECT_EQ(r.out.find("1. さいと\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("2. サイト\n   URL: http://example.jp/\n"), std::string::npos) << r.out;

    r = runCli({"open", "サイト"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The folder count is taken from the Path.cvx that open writes back into _TemporaryData, one
    // line per folder, so the expected text does not fix it in advance.
    const auto folders = readCp932Lines(home.file("_TemporaryData") / "Path.cvx").size();
    // Four pages of 1000 to 1003 bytes and an image of 512.
    EXPECT_EQ(r.out, "http://example.jp/\nページ数 4\nリソース数 1\n外部リンク数 1\nリダイレクト数 0\nエラー数 1\n"
                     "フォルダ数 " + std::to_string(folders) + "\n合計サイズ 4,518 バイト\n");
    EXPECT_EQ(runCli({"open", "nothing"}).status, 1);

    // move puts サイト at position 1 and prints the whole list in its new order.
    r = runCli({"move", "サイト", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1. サイト\n2. さいと\n");

    // With --no, the delete question is declined: exit 1, and the saved files stay.
    EXPECT_EQ(runCli({"--no", "delete", "サイト"}).status, 1);
    EXPECT_TRUE(fs::exists(saved / "サイト" / "List.cvz"));
    // Without an answer option, this question is answered Yes, and はい is echoed on stderr.
    r = runCli({"delete", "サイト"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("  -> はい"), std::string::npos);
    EXPECT_FALSE(fs::exists(saved / "サイト"));
    EXPECT_EQ(runCli({"list"}).out.find("1. さいと\n"), 0u);
}

TEST(SavedDataCli, OpenLastFinalisesAndLoadsTheTemporaryData) {
    TempHome home;
    test::writeFinishedRun(home.path(), 2);
    // open --last needs no registered name; it reads the temporary data and prints the start URL
    // first.
    auto r = runCli({"open", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "http://example.jp/");
    EXPECT_NE(r.out.find("ページ数 2\n"), std::string::npos);
}

TEST(SavedDataCli, OverwriteFindsTheSavedDataOfTheRunsStartAddress) {
    TempHome home;
    test::writeFinishedRun(home.path());
    EXPECT_EQ(runCli({"overwrite"}).status, 1);  // nothing saved yet
    ASSERT_EQ(runCli({"save", "site", "--folder", home.file("saved").string(), "--offline"}).status, 0);
    EXPECT_EQ(runCli({"overwrite"}).status, 1);  // already holds this run

    // Five pages this time, against the default before, make List.cvz grow, so the size check
    // shows that the overwrite wrote the new run.
    test::writeFinishedRun(home.path(), 5);  // a new run of the same site
    const fs::path list = home.file("saved") / "site" / "List.cvz";
    const auto before = fs::file_size(list);
    auto r = runCli({"overwrite", "--offline"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("「site」のデータを更新しました。"), std::string::npos);
    EXPECT_GT(fs::file_size(list), before);
}

TEST(SavedDataCli, ImportAndRename) {
    TempHome home;
    const fs::path copied = home.file("copied");
    fs::create_directories(copied);
    // A description file holding only a site_data section with a URL is enough to import; the data
    // takes its name, old, from the file's stem.
    test::writeFileBytes(copied / "old.exp", "[site_data]\r\nURL=http://example.jp/\r\n");
    auto r = runCli({"import", (copied / "old.exp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "old\n");
    r = runCli({"import", (copied / "old.exp").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("「old」はすでに登録済みです。"), std::string::npos);

    // Without --folder, the renamed data lands in a folder of the new name directly under the
    // home, and its description file becomes new.exp.
    r = runCli({"rename", "old", "new"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, home.file("new").string() + "\n");
    EXPECT_TRUE(fs::exists(home.file("new") / "new.exp"));

    fs::create_directories(home.file("archive"));
    // Keeping the name and giving --folder only moves the data.
    r = runCli({"rename", "new", "new", "--folder", home.file("archive").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(home.file("archive") / "new" / "new.exp"));
    // A name containing a slash and an unregistered name both fail with 1.
    EXPECT_EQ(runCli({"rename", "new", "a/b"}).status, 1);
    EXPECT_EQ(runCli({"rename", "none", "x"}).status, 1);
}

// Every file and folder under `root` with its bytes (a link with its target).
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keys are paths relative to root and a directory maps to "/", so even an added empty folder
    // changes the map; a symlink is recorded by its target, and the default iterator options don't
    // descend through linked directories.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string at = fs::relative(e.path(), root).string();
        if (e.is_symlink()) out[at] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) out[at] = "/";
        else out[at] = test::readFileBytes(e.path());
    }
    return out;
}

TEST(SavedDataCli, RefusedRenameImportAndSaveChangeNothing) {
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(const TempHome&)> args;
        std::function<std::string(const TempHome&)> message;  // in stderr
    };
    const std::vector<Case> cases = {
        {"rename into a folder that does not exist",
         [](auto& h) { return std::vector<std::string>{"rename", "a", "b", "--folder", h.file("none/dir").string()}; },
         [](auto& h) { return "フォルダ " + h.file("none/dir").string() + " が見つかりません。"; }},
        {"rename into a file",
         [](auto& h) { return std::vector<std::string>{"rename", "a", "b", "--folder", h.file("note.txt").string()}; },
         [](auto& h) { return "フォルダ " + h.file("note.txt").string() + " が見つかりません。"; }},
        {"rename onto a folder of the new name",
         [](auto& h) { return std::vector<std::string>{"rename", "a", "b", "--folder", h.file("taken").string()}; },
         [](auto&) { return std::string("既に登録済みです。別のディレクトリを選択して下さい。"); }},
        {"import of a second description in a registered folder",
         [](auto& h) { return std::vector<std::string>{"import", (h.file("saved") / "a" / "alias.exp").string()}; },
         [](auto& h) {
             // alias.exp sits in a's registered folder, so importing it is refused because that
             // folder is already in use.
             return "フォルダ“" + (h.file("saved") / "a").string() +
                    "”は登録済みの「a」のデータが使用しています。別のフォルダを選んでください。";
         }},
        {"save whose folder is a registered one through a link",
         [](auto& h) { return std::vector<std::string>{"save", "link", "--folder", h.path().string(), "--offline"}; },
         [](auto& h) {
             // The link under the home resolves to saved/a, so saving "link" into the home is
             // caught as a registered folder, and the message names the path through the link.
             return "フォルダ“" + h.file("link").string() +
                    "”は登録済みの「a」のデータが使用しています。別のフォルダを選んでください。";
         }},
        {"save over data files, answered by the preselected No",
         [](auto& h) { return std::vector<std::string>{"save", "c", "--folder", h.file("leftover").string(), "--offline"}; },
         [](auto& h) {
             return "フォルダ“" + h.file("leftover/c").string() +
                    "”には既にサイトデータのファイル「List.cvz」などがあります。\n    上書きしますか？\n  -> いいえ";
         }},
        {"save over data files with --no",
         [](auto& h) { return std::vector<std::string>{"--no", "save", "c", "--folder", h.file("leftover").string(), "--offline"}; },
         [](auto&) { return std::string("などがあります。\n    上書きしますか？\n  -> いいえ"); }},
    };
    // Each case gets a fresh home holding saved data a, a later unsaved run, and everything the
    // cases trip over: a plain file, a taken folder b, a second .exp in a's folder, a link to that
    // folder and a leftover List.cvz.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        test::writeFinishedRun(home.path());
        ASSERT_EQ(runCli({"save", "a", "--folder", home.file("saved").string(), "--offline"}).status, 0);
        test::writeFinishedRun(home.path(), 5);  // a later run, not saved yet
        test::writeFileBytes(home.file("note.txt"), "note");
        fs::create_directories(home.file("taken") / "b");
        fs::copy_file(home.file("saved") / "a" / "a.exp", home.file("saved") / "a" / "alias.exp");
        fs::create_symlink(home.file("saved") / "a", home.file("link"));
        fs::create_directories(home.file("leftover") / "c");
        test::writeFileBytes(home.file("leftover") / "c" / "List.cvz", "someone's list");
        ASSERT_EQ(runCli({"list"}).status, 0);  // the start's clean-up is done
        const auto before = snapshot(home.path());

        const auto r = runCli(c.args(home));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message(home)), std::string::npos) << r.err;
        // The whole tree, links included, must match, so a refusal may leave no half-made folder
        // or copied file.
        EXPECT_EQ(snapshot(home.path()), before);
        EXPECT_EQ(runCli({"list"}).out.find("1. a\n"), 0u);
    }
}

TEST(SavedDataCli, RenameAndMoveTogetherOrSaveOverDataFilesWithYes) {
    TempHome home;
    test::writeFinishedRun(home.path());
    ASSERT_EQ(runCli({"save", "a", "--folder", home.file("saved").string(), "--offline"}).status, 0);
    fs::create_directories(home.file("archive"));
    // A new name together with --folder renames and moves at once: the old folder is removed and
    // nothing of the new name is left in saved.
    auto r = runCli({"rename", "a", "b", "--folder", home.file("archive").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (home.file("archive") / "b").string() + "\n");
    EXPECT_TRUE(fs::exists(home.file("archive") / "b" / "b.exp"));
    EXPECT_FALSE(fs::exists(home.file("saved") / "a"));
    EXPECT_FALSE(fs::exists(home.file("saved") / "b"));

    fs::create_directories(home.file("leftover") / "c");
    test::writeFileBytes(home.file("leftover") / "c" / "List.cvz", "someone's list");
    // --yes answers the overwrite question, and the save replaces the leftover List.cvz with its
    // own.
    r = runCli({"--yes", "save", "c", "--folder", home.file("leftover").string(), "--offline"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("  -> はい"), std::string::npos);
    EXPECT_NE(test::readFileBytes(home.file("leftover") / "c" / "List.cvz"), "someone's list");
}

}  // namespace
}  // namespace corvane
