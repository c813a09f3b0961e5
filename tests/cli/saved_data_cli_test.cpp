#include <gtest/gtest.h>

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


TEST(SavedDataCli, UsageErrorsExitWithTwo) {
    TempHome home;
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
    test::writeFinishedRun(home.path(), 4);
    const fs::path saved = home.file("saved");

    auto r = runCli({"save", "サイト", "--folder", saved.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (saved / "サイト").string() + "\n");
    EXPECT_NE(r.err.find("[保存成功] 「サイト」を保存しました。"), std::string::npos);
    // Same name in other letters: refused, exit 1.
    test::writeFinishedRun(home.path());
    r = runCli({"save", "さいと", "--folder", saved.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(runCli({"save", "サイト", "--folder", saved.string()}).status, 1);

    r = runCli({"list"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("1. さいと\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("2. サイト\n   URL: http://example.jp/\n"), std::string::npos) << r.out;

    r = runCli({"open", "サイト"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto folders = readCp932Lines(home.file("_TemporaryData") / "Path.cvx").size();
    // Four pages of 1000 to 1003 bytes and an image of 512.
    EXPECT_EQ(r.out, "http://example.jp/\nページ数 4\nリソース数 1\n外部リンク数 1\nリダイレクト数 0\nエラー数 1\n"
                     "フォルダ数 " + std::to_string(folders) + "\n合計サイズ 4,518 バイト\n");
    EXPECT_EQ(runCli({"open", "nothing"}).status, 1);

    r = runCli({"move", "サイト", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1. サイト\n2. さいと\n");

    EXPECT_EQ(runCli({"--no", "delete", "サイト"}).status, 1);
    EXPECT_TRUE(fs::exists(saved / "サイト" / "List.cvz"));
    r = runCli({"delete", "サイト"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("  -> はい"), std::string::npos);
    EXPECT_FALSE(fs::exists(saved / "サイト"));
    EXPECT_EQ(runCli({"list"}).out.find("1. さいと\n"), 0u);
}

TEST(SavedDataCli, OpenLastFinalisesAndLoadsTheTemporaryData) {
    TempHome home;
    test::writeFinishedRun(home.path(), 2);
    auto r = runCli({"open", "--last"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "http://example.jp/");
    EXPECT_NE(r.out.find("ページ数 2\n"), std::string::npos);
}

TEST(SavedDataCli, OverwriteFindsTheSavedDataOfTheRunsStartAddress) {
    TempHome home;
    test::writeFinishedRun(home.path());
    EXPECT_EQ(runCli({"overwrite"}).status, 1);  // nothing saved yet
    ASSERT_EQ(runCli({"save", "site", "--folder", home.file("saved").string()}).status, 0);
    EXPECT_EQ(runCli({"overwrite"}).status, 1);  // already holds this run

    test::writeFinishedRun(home.path(), 5);  // a new run of the same site
    const fs::path list = home.file("saved") / "site" / "List.cvz";
    const auto before = fs::file_size(list);
    auto r = runCli({"overwrite"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("「site」のデータを更新しました。"), std::string::npos);
    EXPECT_GT(fs::file_size(list), before);
}

TEST(SavedDataCli, ImportAndRename) {
    TempHome home;
    const fs::path copied = home.file("copied");
    fs::create_directories(copied);
    test::writeFileBytes(copied / "old.exp", "[site_data]\r\nURL=http://example.jp/\r\n");
    auto r = runCli({"import", (copied / "old.exp").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "old\n");
    r = runCli({"import", (copied / "old.exp").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("「old」はすでに登録済みです。"), std::string::npos);

    r = runCli({"rename", "old", "new"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, home.file("new").string() + "\n");
    EXPECT_TRUE(fs::exists(home.file("new") / "new.exp"));

    fs::create_directories(home.file("archive"));
    r = runCli({"rename", "new", "new", "--folder", home.file("archive").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(home.file("archive") / "new" / "new.exp"));
    EXPECT_EQ(runCli({"rename", "new", "a/b"}).status, 1);
    EXPECT_EQ(runCli({"rename", "none", "x"}).status, 1);
}

}  // namespace
}  // namespace corvane
