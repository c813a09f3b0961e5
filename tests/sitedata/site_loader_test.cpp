/*
 * Tests loadSiteData end to end: a fixture writes the files a run or a save leaves, either as
 * plain temporary data with a description file or as compressed saved data registered in the
 * config file, then loads them into a SiteModel. Each test checks the model, the LoadResult, the
 * questions and messages the ScriptedPrompter recorded, the progress texts RecordingProgress kept,
 * and what the load wrote back into the folder. The prompter answers from its script, falling back
 * to enter. The fixture's model, prompter and options persist through a test, so cases clear or
 * replace them before each load.
 */
#include "sitedata/site_loader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/base64.h"
#include "common/encoding.h"
#include "sitedata/folder_structure.h"
#include "sitedata/checked_lines.h"
#include "sitedata/error_record.h"
#include "sitedata/folder_lines.h"
#include "sitedata/link_lines.h"
#include "sitedata/external_link_record.h"
#include "sitedata/page_record.h"
#include "sitedata/resource_record.h"
#include "sitedata/run_description.h"
#include "sitedata/site_data_folder.h"
#include "support/scripted_prompter.h"
#include "load_fixture.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::DataFolder;
using test::Lines;

// Flattens page records into the line sequence the page list holds, each record's lines in order.
Lines records(const std::vector<PageRecord>& pages) {
    Lines out;
    for (const auto& p : pages)
        for (auto& l : p.toLines()) out.push_back(std::move(l));
    return out;
}

// A page with fixed row, icon 13, description, keywords and heading, so tests vary only address,
// date, size and title.
PageRecord page(std::string address, std::string date, std::string size, std::string title = "T") {
    return PageRecord{std::move(title), "0", "", std::move(address), std::move(date), std::move(size),
                      "text/html#%1", 13, "desc", "kw", "h1"};
}

class LoaderTest : public ::testing::Test {
protected:
    // Points the loader at the temporary home and a config file inside it, where saved data is
    // registered.
    LoaderTest() { options.environment = {home.path(), home.path() / "CORVX.ini"}; }

    // Two pages, two resource records (one with a broken icon index), an
    // external link, a redirect, an error, a mail link, link lists and a
    // queue: everything a finalised run leaves.
    void writeSite(const DataFolder& d) {
        // Three folder paths; the tree shows the same folders by leading spaces and each has one
        // image index.
        d.write(datafile::kPath, {"http://", "http://h", "http://h/a"});
        d.write(datafile::kTree, {"http://", " h", "  a"});
        d.write(datafile::kImageIndexes, {"0", "0", "0"});
        Lines icons(datafile::kInitialIconKeys.begin(), datafile::kInitialIconKeys.end());
        icons.push_back(".gif");
        d.write(datafile::kIcons, icons);
        // Dates in two forms: a star with a number and a dollar with text; the model keeps the
        // number without its star and the dollar text as it is.
        PageRecord top = page("http://h/[default]", "*38000.5", "100", "Top");
        top.referrer = "";
        PageRecord x = page("http://h/a/x.html", "$123", "??", "X");
        x.row = "1";
        x.referrer = "http://h/";
        d.write(datafile::kList, records({top, x}));
        Lines bin = ResourceRecord{"img.gif", "0", "http://h/a/img.gif", "*38001", "50", "http://h/a/x.html",
                                   "image/gif", 14}
                        .toLines();
        // The second resource's line at index 6 is replaced by x, which the loader rejects,
        // dropping this record alone.
        Lines broken = ResourceRecord{"bad.gif", "1", "http://h/bad.gif", "??", "??", "", "??", 0}.toLines();
        broken[6] = "x";
        bin.insert(bin.end(), broken.begin(), broken.end());
        d.write(datafile::kBinList, bin);
        d.write(datafile::kOuterList, ExternalLinkRecord::unchecked("http://other/").toLines());
        d.write(datafile::kRedirect, {"http://h/old", "http://h/a/x.html"});
        d.write(datafile::kError, ErrorRecord{"http://h/gone", "HTTP/1.1 404 Not Found", "http://h/"}.toLines());
        d.write(datafile::kMail, {MailLink{0, "mailto:a@h"}.encodedLine()});
        d.write(datafile::kLinks, {"http://h/a/x.html", "http://h/a/img.gif", "http://h/old"});
        d.write(datafile::kLinks2, {"http://h/", "http://h/a/x.html"});
        d.write(datafile::kLinks3, {"000000^<000000", "000000^>000001", "000001^<000002#top"});
        d.write(datafile::kLinks4, {"000001^000000", "000000^000000", "000002^000001"});
        d.write(datafile::kRequests, {"http://h/a/y.html"});
        d.write(datafile::kChecked, {"http://h/", "http://h/a/z.html", deletedCheckLine("http://h/a/z.html")});
    }

    // Temporary data: plain files under _TemporaryData and a description file with the start URL,
    // the line-break check marked done and the counts.
    DataFolder temporary() {
        DataFolder d(home.path() / "_TemporaryData");
        writeSite(d);
        IniFile(d.file(datafile::kDescription))
            .write({{"site_data", "URL", "http://h/"},
                    {"site_data", "check_list_cvx", "1"},
                    {"site_data", "checked", "2"},
                    {"site_data", "unchecked", "1"},
                    {"site_data", "requests", "3"}});
        return d;
    }

    // Saved data as saving leaves it: compressed files and a registry entry.
    DataFolder saved(const std::string& name = "Site1") {
        DataFolder d(home.path() / "saved" / name);
        writeSite(d);
        // The saved form has compressed .cvz files in place of the plain ones.
        d.compressAll();
        IniFile ini(options.environment.configFile);
        // The saved data entry maps the name to its folder; the name's own section holds the URL,
        // counts, and a total size and unmeasured count that a load takes as they stand.
        ini.write({{"saved data", name, d.path().string()},
                   {name, "URL", "http://h/"},
                   {name, "data_path", d.path().string()},
                   {name, "check_list_cvx", "1"},
                   {name, "checked", "2"},
                   {name, "unchecked", "0"},
                   {name, "requests", "2"},
                   {name, "totalsize", "999"},
                   {name, "unmeasured", "7"}});
        return d;
    }

    // Every test loads through here, so options set earlier in a test apply to all its later
    // loads.
    LoadResult load(const std::string& name) { return loadSiteData(name, model, prompter, progress, options); }

    test::TempHome home;
    SiteModel model;
    test::ScriptedPrompter prompter{test::ScriptedPrompter::enter};
    test::RecordingProgress progress;
    LoadOptions options;
};

TEST_F(LoaderTest, TemporaryDataFillsEveryListAndTheFolders) {
    DataFolder d = temporary();
    const LoadResult r = load("_TemporaryData");
    ASSERT_TRUE(r.loaded()) << r.failure;
    EXPECT_TRUE(prompter.asked.empty());

    // Two pages give two entries in page-list order.
    ASSERT_EQ(model.pages().size(), 2u);
    const PageEntry& top = model.pages()[0];
    EXPECT_EQ(top.title, "Top");
    EXPECT_EQ(top.dateValue, "38000.5");
    EXPECT_EQ(top.description, "desc");
    EXPECT_EQ(model.pages()[1].referrer, "http://h/");
    EXPECT_EQ(model.pages()[1].date, "$123");
    // The broken resource record is left out alone.
    ASSERT_EQ(model.resources().size(), 1u);
    EXPECT_EQ(model.resources()[0].address, "http://h/a/img.gif");
    EXPECT_EQ(model.resourceIndexOf("http://h/a/img.gif"), 0u);
    ASSERT_EQ(model.externalLinks.size(), 1u);
    EXPECT_EQ(model.externalLinks[0].type, "(unchecked)");
    EXPECT_EQ(model.redirectTargets(), (Lines{"http://h/a/x.html"}));
    ASSERT_EQ(model.errors.size(), 1u);
    EXPECT_EQ(model.errors[0].referrer, "http://h/");
    EXPECT_EQ(model.mailLinks, (Lines{MailLink{0, "mailto:a@h"}.text()}));
    EXPECT_EQ(model.fileFolders.sorted(), (Lines{"http://h", "http://h/a"}));
    // The fourteen initial keys plus .gif.
    EXPECT_EQ(model.iconNames.size(), 15u);
    EXPECT_EQ(model.queue.toVector(), (Lines{"http://h/a/y.html"}));
    // The queue is the requests file as it stands, and the checked set has z.html cancelled.
    EXPECT_EQ(model.checked.toVector(), (Lines{"http://h/"}));

    EXPECT_EQ(model.linkTargets.size(), 3u);
    ASSERT_EQ(model.linkReferrers.size(), 3u);
    for (const auto& [target, referrer] : {std::pair<std::size_t, const char*>{0, "http://h/"}, {1, "http://h/"},
                                           {2, "http://h/a/x.html"}})
        EXPECT_EQ(model.linkReferrer(target), referrer) << target;
    EXPECT_EQ(model.linkPairs.size(), 3u);
    // The Links4 lines joined, each ended by a single LF.
    EXPECT_EQ(model.linkMapText, "000001^000000\n000000^000000\n000002^000001\n");

    // Folders: totals counted anew (none were saved) and kept as a file.
    EXPECT_EQ(model.folderPaths.toVector(), (Lines{"http://", "http://h", "http://h/a"}));
    ASSERT_EQ(model.folderInfos.size(), 3u);
    EXPECT_EQ(parseFolderInfo(model.folderInfos[0])->size, 150u);
    EXPECT_EQ(parseFolderInfo(model.folderInfos[2])->count, 2u);
    EXPECT_EQ(d.read(datafile::kFolders), model.folderInfos);
    // The child list cache is written with one line per folder path; the cache test below expects
    // this same content after any rebuild.
    EXPECT_EQ(d.read(datafile::kNodes), (Lines{"1", "2", "-1"}));
    ASSERT_TRUE(r.folders);
    const auto& groups = r.folders->groups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].caption, "http://h");
    ASSERT_EQ(groups[1].files.size(), 1u);
    // A file entry that is not a resource refers to a page row, here the top page's.
    ASSERT_FALSE(groups[1].files[0].resource);
    EXPECT_EQ(model.pages().at(groups[1].files[0].row).address, "http://h/[default]");
    EXPECT_EQ(groups[2].files.size(), 2u);
    ASSERT_EQ(groups[0].subFolders.size(), 1u);
    // The root's one subfolder item, h, has icon 12 and the half-width label checked here in its
    // third column.
    EXPECT_EQ(groups[0].subFolders[0].subItem(2), "ｻｰﾊﾞ");
    EXPECT_EQ(groups[0].subFolders[0].icon, 12);
    ASSERT_EQ(groups[1].subFolders.size(), 1u);
    EXPECT_EQ(groups[1].subFolders[0].caption, "a");
    // The subfolder a shows size 50 in its second column and a text with the file count 2 in its
    // fifth.
    EXPECT_EQ(groups[1].subFolders[0].subItem(1), "50");
    EXPECT_EQ(groups[1].subFolders[0].subItem(4), "含まれるファイル数 2");

    // Identity, counts and what the window does next.
    const DataIdentity& id = model.identity;
    EXPECT_TRUE(id.temporary);
    // The data folder path is given with a trailing slash.
    EXPECT_EQ(id.currentDataFolder, d.path().string() + "/");
    EXPECT_EQ(id.currentDataName, "");
    EXPECT_EQ(id.startAddress, "http://h/");
    EXPECT_EQ(id.startFolder, "http://h/");
    EXPECT_EQ(id.totalSize, 150);
    EXPECT_EQ(id.unmeasured, 1);
    // The start page is row 0, the top page.
    EXPECT_EQ(r.startPage, 0u);
    // A resume is offered because the queue still holds y.html.
    EXPECT_TRUE(r.resumeOffered);
    // The status texts carry the description file's checked 2 and unchecked 1.
    EXPECT_EQ(r.checkedStatus, "検査済み2");
    EXPECT_EQ(r.uncheckedStatus, "未検査1");
    // Overwrite stays off for temporary data without a data name.
    EXPECT_FALSE(r.overwriteEnabled);
    for (auto t : {"データを読み込んでいます...", "HTMLデータを読み込んでいます...", "HTMLデータの読み込み完了...",
                   "リソースデータの読み込み完了...", "外部リンクデータの読み込み完了...", "リダイレクト一覧の読み込み完了...",
                   "エラー一覧の読み込み完了...", "データフローを設定しています...", "リンクデータを復元しています..."})
        EXPECT_TRUE(progress.showed(t)) << t;
    // The plain files of the temporary data stay plain.
    EXPECT_FALSE(d.has("List.cvz"));
}

TEST_F(LoaderTest, TemporaryDataOfSavedDataOffersTheOverwrite) {
    DataFolder d = temporary();
    // A data name with registered 0 makes the temporary data a continuation of Site1, which turns
    // on overwrite.
    IniFile(d.file(datafile::kDescription)).write({{"site_data", "data_name", "Site1"}, {"site_data", "registered", "0"}});
    const LoadResult r = load("_TemporaryData");
    ASSERT_TRUE(r.loaded());
    EXPECT_TRUE(r.overwriteEnabled);
    EXPECT_EQ(model.identity.currentDataName, "Site1");
}

// The last run as the crawler leaves it, never saved: its folder list and
// errors still have their working names and the queue its dequeued log.
// Reopening it must give what the run found, and a stopped run its resume.
TEST_F(LoaderTest, TheLastRunOpensFromTheFilesTheCrawlerLeft) {
    struct Case {
        const char* name;
        Lines requested;  // Rqsts.cvx; Dele.cvx takes the first two
        Lines queue;      // what is left to fetch
        bool resumeOffered;
    };
    const Case cases[] = {
        {"finished", {"http://h/", "http://h/a/x.html"}, {}, false},
        {"stopped", {"http://h/", "http://h/a/x.html", "http://h/a/y.html"}, {"http://h/a/y.html"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home.path() / "_TemporaryData");
        DataFolder d = temporary();
        // The folder list and error file get their working names, as a run leaves them before
        // finalising.
        fs::rename(d.file(datafile::kPath), d.file(datafile::kFolderWork));
        fs::rename(d.file(datafile::kError), d.file(datafile::kErrata));
        d.write(datafile::kRequests, c.requested);
        // Both cases dequeue the same two addresses; only the stopped case has a third request
        // left over.
        d.write(datafile::kDequeued, {"http://h/", "http://h/a/x.html"});
        IniFile(d.file(datafile::kDescription))
            .write({{"site_data", "finished", "2"}, {"site_data", "checked", "0"}, {"site_data", "unchecked", "0"}});
        // A fresh model and empty prompt log for each case, so the first case's lists and
        // questions do not carry over.
        model = SiteModel();
        prompter.asked.clear();

        const LoadResult r = load("_TemporaryData");
        ASSERT_TRUE(r.loaded()) << (prompter.asked.empty() ? r.failure : prompter.asked[0].text);
        EXPECT_TRUE(prompter.asked.empty());
        EXPECT_EQ(model.folderPaths.toVector(), (Lines{"http://", "http://h", "http://h/a"}));
        ASSERT_EQ(model.errors.size(), 1u);
        EXPECT_EQ(model.errors[0].address, "http://h/gone");
        EXPECT_EQ(model.queue.toVector(), c.queue);
        EXPECT_EQ(r.resumeOffered, c.resumeOffered);
        // The unchecked status counts the remaining queue, not the description's unchecked 0.
        EXPECT_EQ(r.uncheckedStatus, "未検査" + std::to_string(c.queue.size()));
        // Left in the form saving and the next load read.
        EXPECT_TRUE(d.has(datafile::kPath));
        EXPECT_FALSE(d.has(datafile::kFolderWork));
        EXPECT_FALSE(d.has(datafile::kErrata));
    }
}

TEST_F(LoaderTest, MissingRequiredFileStopsWithItsMessage) {
    for (auto name : {datafile::kPath, datafile::kIcons, datafile::kTree, datafile::kLinks, datafile::kLinks2,
                      datafile::kLinks3, datafile::kLinks4, datafile::kList}) {
        SCOPED_TRACE(name);
        DataFolder d = temporary();
        fs::remove(d.file(name));
        // The open data gets a marker error, to show that a failed load leaves the model
        // untouched.
        model.clear();
        model.errors.push_back(CrawlError{"kept", "", ""});
        prompter.asked.clear();
        const LoadResult r = load("_TemporaryData");
        EXPECT_EQ(r.outcome, LoadResult::Outcome::Failed);
        // The stem is the name less its four-character suffix, for example Path from Path.cvx; the
        // message names it with each extension.
        const std::string stem(name.substr(0, name.size() - 4));
        EXPECT_EQ(prompter.texts(),
                  (Lines{stem + ".cvz または " + stem + ".cvx が見つかりません。データを読み込むことができませんでした。"}));
        // The open data stays as it was.
        ASSERT_EQ(model.errors.size(), 1u);
        EXPECT_EQ(model.errors[0].address, "kept");
    }
}

TEST_F(LoaderTest, EmptyPageListStops) {
    DataFolder d = temporary();
    // An empty page list fails with its own message instead of loading no pages.
    d.writeRaw(datafile::kList, "");
    EXPECT_EQ(load("_TemporaryData").outcome, LoadResult::Outcome::Failed);
    EXPECT_EQ(prompter.texts(), (Lines{"List.cvx にはデータ内容がありません。データを読み込むことができませんでした。"}));
}

TEST_F(LoaderTest, ShortRecordsLoadWithUnexaminedMarkersAndAreWrittenBackInFull) {
    DataFolder d = temporary();
    // A seven-line record in the old form: plain title, a second line of 0 with $$$ after it, and
    // no description, keywords or heading lines.
    d.write(datafile::kList, {"Plain title", "0$$$", "http://h/[default]", "*38000.5", "100", "text/html#%1", "13"});
    ASSERT_TRUE(load("_TemporaryData").loaded());
    ASSERT_EQ(model.pages().size(), 1u);
    const PageEntry& p = model.pages()[0];
    EXPECT_EQ(p.title, "Plain title");
    // The missing fields get their unexamined markers, with the spaces shown.
    EXPECT_EQ(p.description, "dscr: - ");
    EXPECT_EQ(p.keywords, " - ");
    EXPECT_EQ(p.heading, " - ");
    const Lines back = d.read(datafile::kList);
    ASSERT_EQ(back.size(), 10u);
    // Writing back gives the full ten lines: the title in base64 and the encoded description after
    // a dscr: prefix.
    EXPECT_EQ(back[0], base64EncodeText("Plain title"));
    EXPECT_EQ(back[7], "dscr:" + base64EncodeText("dscr: - "));

    // Read again, the written form gives the same page.
    SiteModel again;
    ASSERT_TRUE(loadSiteData("_TemporaryData", again, prompter, progress, options).loaded());
    // Loading the written form gives equal pages, so the markers survive the round trip.
    EXPECT_EQ(again.pages(), model.pages());
}

TEST_F(LoaderTest, PlainDescriptionFormIsWrittenBackEncoded) {
    DataFolder d = temporary();
    // Plain description form: desc: before the text, a date written as text and a size with $$$
    // after it.
    d.write(datafile::kList, {"題名", "0$$$", "http://h/[default]", "2004/01/02 03:04:05", "100$$$",
                              "text/html#%1", "13", "desc:説明", "キーワード", "見出し"});
    ASSERT_TRUE(load("_TemporaryData").loaded());
    const PageEntry& p = model.pages()[0];
    EXPECT_EQ(p.description, "説明");
    EXPECT_EQ(p.date, "2004/01/02 03:04:05");
    EXPECT_EQ(p.size, "100");
    const Lines back = d.read(datafile::kList);
    ASSERT_EQ(back.size(), 10u);
    EXPECT_EQ(back[0], base64EncodeText("題名"));
    // The text date is turned into a number and written back after a star; the size loses its $$$.
    EXPECT_EQ(back[3], "*" + p.dateValue);
    EXPECT_EQ(back[4], "100");
    EXPECT_EQ(back[7], "dscr:" + base64EncodeText("説明"));
    EXPECT_EQ(back[8], base64EncodeText("キーワード"));
    EXPECT_EQ(back[9], base64EncodeText("見出し"));
    EXPECT_TRUE(progress.showed("List.cvz の内容を更新しています..."));
}

TEST_F(LoaderTest, LineBreakRepairRunsOnceAndIsRecorded) {
    DataFolder d = temporary();
    IniFile desc(d.file(datafile::kDescription));
    // 0 says the line-break check has not yet run on this list.
    desc.writeString("site_data", "check_list_cvx", "0");
    // A title with a lone LF would shift every later record.
    d.writeRaw(datafile::kList, "Two\nlines\r\n0$$$\r\nhttp://h/[default]\r\n*1\r\n1\r\ntext/html#%1\r\n13\r\n");
    ASSERT_TRUE(load("_TemporaryData").loaded());
    ASSERT_EQ(model.pages().size(), 1u);
    // The lone LF inside the title becomes a space and the lines read as one page.
    EXPECT_EQ(model.pages()[0].title, "Two lines");
    // After a successful repair the mark is set to 1, so the check does not run again.
    EXPECT_EQ(desc.readString("site_data", "check_list_cvx"), "1");
}

TEST_F(LoaderTest, LineBreakRepairIsRecordedOnlyOnceTheRepairedListIsWritten) {
    const std::string broken = "Two\nlines\r\n0$$$\r\nhttp://h/[default]\r\n*1\r\n1\r\ntext/html#%1\r\n13\r\n";
    struct Case {
        std::string name;
        bool saved;
        std::string partFile;  // where the written list goes first
    };
    // Temporary data writes its list back plain and saved data compressed, each first to a .part
    // file beside it.
    const Case cases[] = {{"_TemporaryData", false, "List.cvx.part"}, {"Site1", true, "List.cvz.part"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder d = c.saved ? saved(c.name) : temporary();
        d.writeRaw(datafile::kList, broken);
        if (c.saved) d.compressAll();
        IniFile mark = c.saved ? IniFile(options.environment.configFile) : IniFile(d.file(datafile::kDescription));
        const std::string section = c.saved ? c.name : "site_data";
        mark.writeString(section, "check_list_cvx", "0");
        // A folder in the way of the part file: writing the list back fails.
        const fs::path blocker = d.file(c.partFile);
        // A nonempty directory at the part file's path makes writing it fail.
        fs::create_directories(blocker / "x");

        // Two rounds: each load still repairs the list in memory, but nothing was written, so the
        // mark stays 0 and the repair is tried again.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            model = SiteModel();
            ASSERT_TRUE(load(c.name).loaded());
            ASSERT_EQ(model.pages().size(), 1u);
            EXPECT_EQ(model.pages()[0].title, "Two lines");
            EXPECT_EQ(mark.readString(section, "check_list_cvx"), "0");
        }

        // With the blocker gone the repaired list is written, and only then does the mark become
        // 1.
        fs::remove_all(blocker);
        model = SiteModel();
        ASSERT_TRUE(load(c.name).loaded());
        EXPECT_EQ(model.pages()[0].title, "Two lines");
        EXPECT_EQ(mark.readString(section, "check_list_cvx"), "1");
    }
}

TEST_F(LoaderTest, UnmeasuredSizesAreCountedWhenNoTotalWasSaved) {
    DataFolder d = temporary();
    d.write(datafile::kList, records({page("http://h/a/1", "*1", "100"), page("http://h/a/2", "*1", "??"),
                                      page("http://h/a/3", "*1", "0"), page("http://h/a/4", "*1", ""),
                                      page("http://h/a/5", "*1", "20")}));
    ASSERT_TRUE(load("_TemporaryData").loaded());
    EXPECT_EQ(model.identity.totalSize, 170);  // 100 + 20 + the resource's 50
    EXPECT_EQ(model.identity.unmeasured, 3);

    // A saved total stands as it is.
    saved();
    ASSERT_TRUE(load("Site1").loaded());
    EXPECT_EQ(model.identity.totalSize, 999);
    EXPECT_EQ(model.identity.unmeasured, 7);
}

TEST_F(LoaderTest, ChildListCacheIsKeptWhileItFitsAndRebuiltOtherwise) {
    struct Case {
        const char* what;
        Lines nodes;
        bool rewritten;
    };
    // Only a cache of one line per folder path with the values the tree gives is kept; a wrong
    // length, other values or an unparsable line is rebuilt.
    const Case cases[] = {
        {"fits", {"1", "2", "-1"}, false},
        {"too short", {"1", "-1"}, true},
        {"too long", {"1", "2", "-1", "-1"}, true},
        {"stale", {"2", "-1", "-1"}, true},
        {"unreadable", {"1", "x", "-1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder d = temporary();
        d.write(datafile::kNodes, c.nodes);
        // The write time shows whether the fitting cache was left untouched.
        const auto before = fs::last_write_time(d.file(datafile::kNodes));
        const LoadResult r = load("_TemporaryData");
        ASSERT_TRUE(r.loaded());
        EXPECT_EQ(d.read(datafile::kNodes), (Lines{"1", "2", "-1"}));
        if (!c.rewritten) {
            EXPECT_EQ(fs::last_write_time(d.file(datafile::kNodes)), before);
        }
        // The sub-folder items follow the tree, not the cache.
        EXPECT_EQ(r.folders->groups()[1].subFolders.size(), 1u);
        EXPECT_EQ(r.folders->groups()[2].subFolders.size(), 0u);
    }
}

TEST_F(LoaderTest, SavedFolderKeepsOnlyCompressedFiles) {
    DataFolder d = saved();
    // A plain List.cvx without List.cvz, as an older program left it.
    fs::remove(d.file("List.cvz"));
    // The same helper as for temporary data, so every plain file is written again beside the
    // compressed ones.
    writeSite(d);  // every plain file again, beside the .cvz ones
    // Removes every plain file but List.cvx, so the list exists only plain and the rest only
    // compressed.
    for (auto name : {"Path.cvx", "Tree.cvx", "Icons.cvx", "Links.cvx", "Links2.cvx", "Links3.cvx", "Links4.cvx",
                      "BinList.cvx", "OuterList.cvx", "Redirect.cvx", "Error.cvx", "MA.cvx", "Rqsts.cvx", "Chkd.cvx",
                      "ImgIdx.cvx"})
        fs::remove(d.file(name));

    const LoadResult r = load("Site1");
    ASSERT_TRUE(r.loaded()) << r.failure;
    EXPECT_EQ(model.pages().size(), 2u);
    EXPECT_FALSE(d.has("List.cvx"));
    ASSERT_TRUE(d.has("List.cvz"));
    // The load compresses the plain list into List.cvz and removes List.cvx; 2 pages of 10 lines
    // give 20.
    EXPECT_EQ(d.readCompressed("List.cvz").size(), 20u);
    // What the load computed is kept compressed too.
    EXPECT_TRUE(d.has("Folders.cvz"));
    EXPECT_TRUE(d.has("Nodes.cvz"));
    // No plain file is left in saved data after loading.
    for (const auto& e : fs::directory_iterator(d.path())) EXPECT_NE(e.path().extension(), ".cvx") << e.path();

    const DataIdentity& id = model.identity;
    EXPECT_FALSE(id.temporary);
    EXPECT_EQ(id.currentDataName, "Site1");
    EXPECT_EQ(id.currentDataUrl, "http://h/");
    EXPECT_EQ(id.currentDataFolder, d.path().string() + "/");
    EXPECT_FALSE(r.resumeOffered);
}

TEST_F(LoaderTest, DamagedCompressedFilesGiveTheirReadErrors) {
    struct Case {
        const char* file;
        const char* message;
        LoadResult::Outcome outcome;
    };
    const Case cases[] = {
        {"List.cvz", "HTML データを読み込むことが出来ませんでした。", LoadResult::Outcome::Failed},
        {"Tree.cvz", "Tree.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Failed},
        {"BinList.cvz", "BinList.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"OuterList.cvz", "OuterList.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Redirect.cvz", "Redirect.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Error.cvz", "Error.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links.cvz", "Links.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links2.cvz", "Links2.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links3.cvz", "Links3.cvz の復元中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。",
         LoadResult::Outcome::Loaded},
        {"Links4.cvz", "Links4.cvz の復元中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。",
         LoadResult::Outcome::Loaded},
    };
    // Zeros that expand far past a small bound.
    const std::string bomb = compressBytes(std::string(4'000'000, '0'));
    // A small expansion limit that the 4,000,000 zero bytes exceed.
    options.expansionLimit = ExpansionLimit{1'000'000, 64, std::uint64_t{1} << 30};
    for (const auto& c : cases) {
        // Each file is tried with bytes that are not compressed data at all and with the oversized
        // bomb; both give the same message.
        for (const auto& [kind, bytes] : {std::pair<const char*, std::string>{"corrupt", "BZh9 not really"},
                                          std::pair<const char*, std::string>{"too large", bomb}}) {
            SCOPED_TRACE(std::string(c.file) + " " + kind);
            fs::remove_all(home.path() / "saved");
            DataFolder d = saved();
            d.writeRaw(c.file, bytes);
            prompter.asked.clear();
            model.clear();
            const LoadResult r = load("Site1");
            EXPECT_EQ(r.outcome, c.outcome);
            EXPECT_EQ(prompter.texts(), (Lines{c.message}));
            // A failed load leaves no pages in the model.
            if (c.outcome == LoadResult::Outcome::Failed) {
                EXPECT_TRUE(model.pages().empty());
            }
        }
    }
}

TEST_F(LoaderTest, FilesOfMoreRecordsThanTheirSizeAllowsGiveTheirReadErrors) {
    struct Case {
        const char* file;
        const char* message;
        LoadResult::Outcome outcome;
    };
    const Case cases[] = {
        {"List.cvz", "HTML データを読み込むことが出来ませんでした。", LoadResult::Outcome::Failed},
        {"Path.cvz", "Path.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Failed},
        {"Tree.cvz", "Tree.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Failed},
        {"BinList.cvz", "BinList.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"OuterList.cvz", "OuterList.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Redirect.cvz", "Redirect.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Error.cvz", "Error.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"MA.cvz", "MA.cvx を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Icons.cvz", "Icons.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Folders.cvz", "Folders.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Rqsts.cvz", "Rqsts.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Chkd.cvz", "Chkd.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links.cvz", "Links.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links2.cvz", "Links2.cvz を読み込むことが出来ませんでした。", LoadResult::Outcome::Loaded},
        {"Links3.cvz", "Links3.cvz の読み込み中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。",
         LoadResult::Outcome::Loaded},
        {"Links4.cvz", "Links4.cvz の読み込み中にエラーが発生しました。リンクデータが正常に動作しない可能性があります。",
         LoadResult::Outcome::Loaded},
    };
    // Far inside the expansion bound, yet each line would cost more memory
    // than its two bytes many times over.
    std::string empty;
    // 30,000 empty lines expand to only 60,000 bytes.
    for (int i = 0; i < 30'000; ++i) empty += "\r\n";
    // The page list's flood passes its reader: records with only an icon
    // index and the description mark.
    std::string pages;
    // 3,000 ten-line records in which only the seventh line, 0, and the eighth, dscr:, have text.
    for (int i = 0; i < 3'000; ++i) pages += "\r\n\r\n\r\n\r\n\r\n\r\n0\r\ndscr:\r\n\r\n\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(home.path() / "saved");
        DataFolder d = saved();
        // Only the page list gets the record flood; every other file gets the empty lines.
        d.writeRaw(c.file, compressBytes(std::string(c.file) == "List.cvz" ? pages : empty));
        prompter.asked.clear();
        model.clear();
        const LoadResult r = load("Site1");
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(prompter.texts(), (Lines{c.message}));
    }
}

TEST_F(LoaderTest, QuestionsBeforeTheLoad) {
    saved();
    ASSERT_TRUE(load("Site1").loaded());

    // Reopening the open data asks first; No (the default) keeps it.
    model.errors.push_back(CrawlError{"marker", "", ""});
    // The name differs from Site1 only in case and is still taken as the open data.
    LoadResult r = load("site1");
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Declined);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, "「site1」は既に開かれています。\n開き直しますか？");
    EXPECT_EQ(prompter.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter.asked[0].preselected, PromptAnswer::No);
    EXPECT_EQ(model.errors.back().address, "marker");

    // Unsaved changes: Cancel stops, Yes saves first, a failed save stops.
    prompter.asked.clear();
    // Overwrite enabled stands for changed open data, so a load asks to overwrite first.
    options.overwriteEnabled = true;
    int saves = 0;
    bool saveWorks = false;
    options.saveOpenData = [&] {
        ++saves;
        return saveWorks;
    };
    prompter.script = {PromptAnswer::Cancel};
    // Cancel declines without calling the save, as the count of 1 after the next load shows.
    EXPECT_EQ(load("Other").outcome, LoadResult::Outcome::Declined);
    EXPECT_EQ(prompter.asked[0].text, "「Site1」のデータが更新されています。\n上書きしますか？");
    EXPECT_EQ(prompter.asked[0].buttons, PromptButtons::YesNoCancel);
    prompter.script = {PromptAnswer::Yes};
    // Yes calls the save, which returns false, so the load declines.
    EXPECT_EQ(load("Site1").outcome, LoadResult::Outcome::Declined);
    EXPECT_EQ(saves, 1);
    saveWorks = true;
    // With a working save, the first Yes answers the overwrite question and the second the reopen
    // question for the open Site1.
    prompter.script = {PromptAnswer::Yes, PromptAnswer::Yes};
    EXPECT_TRUE(load("Site1").loaded());
    EXPECT_EQ(saves, 2);

    // A running link check refuses at once.
    prompter.asked.clear();
    // A running external link check declines before any other question, under an information
    // caption.
    options.externalLinkCheckRunning = true;
    r = load("Site1");
    EXPECT_EQ(r.outcome, LoadResult::Outcome::Declined);
    EXPECT_TRUE(r.declinedForLinkCheck);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].caption, "情報");
    EXPECT_EQ(prompter.asked[0].text,
              "外部リンクのチェックを実行中です。\r\nチェック終了まで待つか、チェックを中止してください。");
}

TEST_F(LoaderTest, SavedNamesThatLeadNowhere) {
    DataFolder d = saved();
    IniFile ini(options.environment.configFile);

    // Registered without a section: the old description file of the folder.
    ini.eraseSection("Site1");
    EXPECT_EQ(load("Site1").outcome, LoadResult::Outcome::Failed);
    EXPECT_EQ(prompter.texts().back(), "「Site1」に該当するデータが見つかりません。INI ファイルが書き変えられた可能性があります。");
    // The saved data entry still names the folder, whose data.dbx then supplies the URL.
    IniFile(d.file("data.dbx")).write({{"site_data", "URL", "http://h/"}, {"site_data", "MainFolder", "1"}});
    EXPECT_TRUE(load("Site1").loaded());
    EXPECT_EQ(model.identity.currentDataUrl, "http://h/");

    // A folder that was moved away.
    saved("Site2");
    // The registry still points at the old folder, so the message names that path.
    fs::rename(home.path() / "saved" / "Site2", home.path() / "moved");
    prompter.asked.clear();
    EXPECT_EQ(load("Site2").outcome, LoadResult::Outcome::Failed);
    EXPECT_EQ(prompter.texts(), (Lines{"フォルダ " + (home.path() / "saved" / "Site2").string() +
                                       " が見つかりません。移動・削除・リネームされた可能性があります。"}));
}

TEST_F(LoaderTest, OldErrorSuffixIsCutAndWrittenBack) {
    DataFolder d = temporary();
    // Old error line: the message, then $$$$#$ and the referrer; the load keeps only the message
    // and writes the line back with $#$.
    d.write(datafile::kError, {"http://h/gone", "(No Response)$$$$#$http://h/"});
    ASSERT_TRUE(load("_TemporaryData").loaded());
    EXPECT_EQ(model.errors[0].message, "(No Response)");
    EXPECT_EQ(d.read(datafile::kError), (Lines{"http://h/gone", "(No Response)$#$http://h/"}));
}

TEST_F(LoaderTest, SearchDataFromEitherForm) {
    DataFolder d = saved();
    // Search data in the old form, CP932 text in Search.dbf.
    d.writeRaw("Search.dbf", utf8ToCp932("検索データ\r\n"));
    ASSERT_TRUE(load("Site1").loaded());
    EXPECT_EQ(model.searchDataText, "検索データ\r\n");
    // The load converts it into Search.cvz and removes the old file; the next load reads the
    // compressed form.
    EXPECT_FALSE(d.has("Search.dbf"));
    ASSERT_TRUE(d.has("Search.cvz"));

    SiteModel again;
    ASSERT_TRUE(loadSiteData("Site1", again, prompter, progress, options).loaded());
    EXPECT_EQ(again.searchDataText, "検索データ\r\n");

    // A damaged Search.cvz only adds its message; the load still succeeds.
    d.writeRaw("Search.cvz", "broken");
    prompter.asked.clear();
    SiteModel third;
    ASSERT_TRUE(loadSiteData("Site1", third, prompter, progress, options).loaded());
    EXPECT_EQ(prompter.texts(), (Lines{"Search.cvz の展開に失敗しました。"}));
}

}  // namespace
}  // namespace corvane
