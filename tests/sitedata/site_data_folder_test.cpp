/*
 * Tests how a SiteDataWriter starts or resumes the files of a run in a SiteDataFolder, how checked
 * and queue lines are replayed against their dele lines, how prepareForRun gives leftover final
 * files their working names and creates the folder, and how a DescriptionFile records a run's
 * start, counts and finish. Each test builds its files in a fresh TempDir, so nothing carries from
 * one test to the next. Every writer is closed inside its own block before its files are read
 * back, and the expectations compare whole line lists or raw bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/linefile.h"
#include "sitedata/checked_lines.h"
#include "sitedata/data_files.h"
#include "sitedata/fixture.h"
#include "sitedata/record_file.h"
#include "sitedata/run_description.h"
#include "sitedata/site_data_folder.h"
#include "sitedata/site_data_writer.h"
#include "support/temp_home.h"

// How a run opens, appends to and prepares the files of its folder.
namespace corvane {
namespace {

using Lines = std::vector<std::string>;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Reads every line of the named file in the folder, so the tests can compare file contents as line
// lists.
Lines lines(const SiteDataFolder& f, std::string_view name) { return readWholeLines(f.file(name)); }

// The icon keys every icon file starts with, in writing order; a run's own keys follow after them.
Lines initialIcons() { return Lines(datafile::kInitialIconKeys.begin(), datafile::kInitialIconKeys.end()); }

TEST(SiteDataWriter, ANewRunStartsEveryFileAnewAndTheIconsWithTheFourteenKeys) {
    TempDir dir;
    SiteDataFolder folder(dir.path());
    // A stale line in four files first, so the checks below show that a new run truncates these
    // files instead of appending.
    for (auto name : {datafile::kList, datafile::kRequests, datafile::kIcons, datafile::kFolderWork})
        writeFileBytes(folder.file(name), "old\r\n");
    {
        // Default options mean a fresh run, neither resumed nor rechecking.
        SiteDataWriter w(folder, {});
        w.addRequest("http://example.jp/");
        w.close();
    }
    EXPECT_EQ(lines(folder, datafile::kRequests), Lines{"http://example.jp/"});
    // Nothing was written to the page list or the folder work file this run, so truncation leaves
    // them empty.
    EXPECT_EQ(readFileBytes(folder.file(datafile::kList)), "");
    EXPECT_EQ(readFileBytes(folder.file(datafile::kFolderWork)), "");
    EXPECT_EQ(lines(folder, datafile::kIcons), initialIcons());
    // The first 15 bytes show the icon file begins with the folder and earth keys, each ended by
    // CRLF.
    EXPECT_EQ(readFileBytes(folder.file(datafile::kIcons)).substr(0, 15), "folder\r\nearth\r\n");
}

TEST(SiteDataWriter, AResumedRunAppendsAndAddsTheStartAddressASecondTime) {
    TempDir dir;
    SiteDataFolder folder(dir.path());
    {
        SiteDataWriter w(folder, {});
        w.addRequest("http://example.jp/");
        w.addRequest("http://example.jp/a.html");
        w.addIconKey(".gif");
        w.addFolderLog(0, "1,1,0");
        w.close();
    }
    // Removed so the resumed writer has to create the resource list itself; a resume does not fail
    // on a missing file.
    std::filesystem::remove(folder.file(datafile::kBinList));  // created when missing
    {
        // A resume appends: the start address is written again though it is already in the request
        // file, giving three lines.
        SiteDataWriter w(folder, {.resume = true});
        w.addRequest("http://example.jp/");
        w.close();
    }
    EXPECT_EQ(lines(folder, datafile::kRequests),
              (Lines{"http://example.jp/", "http://example.jp/a.html", "http://example.jp/"}));
    auto icons = initialIcons();
    icons.push_back(".gif");
    EXPECT_EQ(lines(folder, datafile::kIcons), icons);
    EXPECT_TRUE(folder.has(datafile::kBinList));
    EXPECT_EQ(readFileBytes(folder.file(datafile::kFolderLog)), "");  // always new
}

TEST(SiteDataWriter, AResumeWithoutIconsStillNumbersIconsFromTheInitialKeys) {
    TempDir dir;
    SiteDataFolder folder(dir.path());
    {
        // Resuming with no icon file at all still writes the initial keys before the new one, so
        // icon numbers match those of a fresh run.
        SiteDataWriter w(folder, {.resume = true});
        w.addIconKey(".png");
        w.close();
    }
    auto icons = initialIcons();
    icons.push_back(".png");
    EXPECT_EQ(lines(folder, datafile::kIcons), icons);
}

TEST(SiteDataWriter, FolderWorkFileIsKeptOnlyWhenRechecking) {
    // The same steps run once per recheck flag, each in its own TempDir.
    for (bool recheck : {false, true}) {
        TempDir dir;
        SiteDataFolder folder(dir.path());
        writeFileBytes(folder.file(datafile::kFolderWork), "http://\r\n");
        {
            SiteDataWriter w(folder, {.resume = true, .recheck = recheck});
            w.addFolderWork("http://example.jp");
            w.close();
        }
        // Without recheck the stale line is dropped even on a resume; with recheck the new line
        // follows it.
        EXPECT_EQ(lines(folder, datafile::kFolderWork),
                  (recheck ? Lines{"http://", "http://example.jp"} : Lines{"http://example.jp"}));
    }
}

TEST(SiteDataWriter, AStopDuringLinkPreparationLeavesThePageAndADeleLine) {
    TempDir dir;
    SiteDataFolder folder(dir.path());
    {
        SiteDataWriter w(folder, {});
        // Eleven constructor values make one page record, which the list stores as the ten lines
        // counted below.
        w.addPage({"", "0", "", "http://example.jp/", "*45000", "10", "text/html#%1", 13, "", "", ""});
        w.addChecked("http://example.jp/");
        // Taking the page out again writes a [dele] line after its checked line instead of
        // rewriting the file.
        w.addDeletedCheck("http://example.jp/");
        w.close();
    }
    EXPECT_EQ(readRecordLines(folder.file(datafile::kList), datafile::kPageLines).size(), 10u);
    const auto checked = lines(folder, datafile::kChecked);
    EXPECT_EQ(checked, (Lines{"http://example.jp/", "[dele]http://example.jp/"}));
    // Replaying both lines cancels the address, so the checked set ends empty.
    EXPECT_EQ(replayCheckedLines(checked), Lines{});
}

TEST(CheckedLines, ADeleLineTakesOnlyOneEntryOutAgain) {
    // Each case pairs checked lines in file order with what remains: a dele line removes one
    // earlier matching entry, while one before any entry or for an absent address changes nothing.
    const std::pair<Lines, Lines> cases[] = {
        {{"a", "b", "[dele]a"}, {"b"}},
        {{"a", "[dele]a", "a"}, {"a"}},
        {{"a", "a", "[dele]a"}, {"a"}},
        {{"[dele]a", "a"}, {"a"}},  // nothing to take out yet
        {{"a", "[dele]b"}, {"a"}},
    };
    // The input is printed on failure so the failing case can be told apart.
    for (const auto& [in, out] : cases) EXPECT_EQ(replayCheckedLines(in), out) << testing::PrintToString(in);
}

TEST(QueueLines, TheQueueLeftIsTheRequestsLessOneEntryPerDeleLine) {
    struct Case {
        Lines requested, dequeued, left;
    };
    // Each dequeued entry removes at most one requested entry; the rest keep their order, and a
    // dequeued address never requested, as in the last case, is ignored.
    const Case cases[] = {
        {{"s", "a", "b", "c"}, {"s", "a"}, {"b", "c"}},
        {{"s", "a", "b"}, {"s", "a", "b"}, {}},
        // A resumed run queued the start address again and took it once.
        {{"s", "a", "b", "s"}, {"s", "s"}, {"a", "b"}},
        // Queued twice, taken once: it is still waiting.
        {{"s", "a", "a"}, {"s", "a"}, {"a"}},
        {{}, {"x"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(remainingQueue(c.requested, c.dequeued), c.left);
}

TEST(SiteDataFolder, LeftoverFinalFilesGetTheirWorkingNamesBack) {
    struct Case {
        // Which files exist before preparing: the final error and path files and their working
        // errata and folder work files.
        bool error, errata, path, pth;
        const char* wantErrata;
        const char* wantPth;
    };
    // A lone final file is renamed to its working name with its contents; when both exist the
    // final one is dropped and the working one kept; when neither exists none is created.
    const Case cases[] = {
        {true, false, true, false, "final", "final"},
        // Both exist: the working file holds everything already.
        {true, true, true, true, "work", "work"},
        {false, false, false, false, nullptr, nullptr},
        {false, true, false, true, "work", "work"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // The folder is made by hand here, since this test covers the renames, not creation.
        SiteDataFolder folder(dir.path() / "_TemporaryData");
        std::filesystem::create_directory(folder.path());
        if (c.error) writeFileBytes(folder.file(datafile::kError), "final");
        if (c.errata) writeFileBytes(folder.file(datafile::kErrata), "work");
        if (c.path) writeFileBytes(folder.file(datafile::kPath), "final");
        if (c.pth) writeFileBytes(folder.file(datafile::kFolderWork), "work");
        folder.prepareForRun();
        EXPECT_FALSE(folder.has(datafile::kError));
        EXPECT_FALSE(folder.has(datafile::kPath));
        if (c.wantErrata) EXPECT_EQ(readFileBytes(folder.file(datafile::kErrata)), c.wantErrata);
        else EXPECT_FALSE(folder.has(datafile::kErrata));
        if (c.wantPth) EXPECT_EQ(readFileBytes(folder.file(datafile::kFolderWork)), c.wantPth);
        else EXPECT_FALSE(folder.has(datafile::kFolderWork));
    }
}

TEST(SiteDataFolder, PreparingCreatesAMissingFolderAndRecreatingEmptiesIt) {
    TempDir dir;
    // The parent a is missing too, so prepareForRun has to create nested directories.
    SiteDataFolder folder(dir.path() / "a" / "_TemporaryData");
    folder.prepareForRun();
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    writeFileBytes(folder.file(datafile::kList), "x\r\n");
    // recreate leaves the folder present and empty though it held a file.
    folder.recreate();
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Non-ASCII name and keyword and a fractional date, so the byte comparison with the fixture covers
// text and number formatting too.
RunStart sampleStart() {
    RunStart s;
    s.url = "http://example.jp/";
    s.dataPath = "/opt/corvane/_TemporaryData";
    s.dataName = "会社サイト";
    s.missionDate = 45123.5;
    s.getKeyword = true;
    s.keyword = "会社,案内";
    s.checkResources = true;
    s.getQuery = true;
    return s;
}

TEST(DescriptionFile, MatchesTheFixtureAndReadsBack) {
    TempDir dir;
    DescriptionFile d(dir.path() / "_TemporaryData.exp");
    d.writeStart(sampleStart());
    d.writeFinished(12);
    // The written file must match the stored fixture byte for byte.
    EXPECT_EQ(readFileBytes(d.path()), readFileBytes(test::sitedataFixture("_TemporaryData.exp")));

    const auto r = DescriptionFile(test::sitedataFixture("_TemporaryData.exp")).read();
    EXPECT_EQ(r.url, "http://example.jp/");
    EXPECT_EQ(r.dataName, "会社サイト");
    EXPECT_EQ(r.keyword, "会社,案内");
    EXPECT_EQ(r.missionDate, 45123.5);
    // mainFolder, linkDetail and checkListCvx read back true although sampleStart does not set
    // them.
    EXPECT_TRUE(r.mainFolder && r.linkDetail && r.getKeyword && r.checkResources && r.getQuery &&
                r.checkListCvx);
    EXPECT_FALSE(r.includeHostname || r.checkCgi);
    EXPECT_EQ(r.finished, 12);
    EXPECT_TRUE(r.registered);                  // not written: a new data set
    EXPECT_EQ(r.uncheckedExternalLinks, -1);       // no check has run
}

TEST(DescriptionFile, AResumeKeepsTheCountAndTheFinaliserAddsTheSums) {
    TempDir dir;
    DescriptionFile d(dir.path() / "_TemporaryData.exp");
    d.writeStart(sampleStart());
    d.writeFinished(7);
    auto again = sampleStart();
    again.registered = false;  // continues named saved data
    // Writing the start again over the same file keeps the finished count of 7 already there.
    d.writeStart(again);
    // Checked 7 plus unchecked 5 gives the requests sum of 12 read below.
    d.writeCounts(7, 5);
    const auto r = d.read();
    EXPECT_EQ(r.finished, 7);
    EXPECT_FALSE(r.registered);
    EXPECT_EQ(r.checked, 7);
    EXPECT_EQ(r.unchecked, 5);
    EXPECT_EQ(r.requests, 12);
    // A false registered flag is stored as the string 0 under site_data.
    EXPECT_EQ(IniFile(d.path()).readString("site_data", "registered"), "0");
}

TEST(DescriptionFile, ARepeatedKeyReadsAsTheCopyTheWriterUpdates) {
    TempDir dir;
    const auto path = dir.path() / "_TemporaryData.exp";
    // A duplicated checked key, the first unparsable, and a second finished key in capitals; reads
    // give 0 and 2, so the later 900 and FINISHED=3 are not used.
    writeFileBytes(path, "[site_data]\r\nchecked=x\r\nfinished=2\r\nchecked=900\r\nFINISHED=3\r\n");
    DescriptionFile d(path);
    EXPECT_EQ(d.read().checked, 0);
    EXPECT_EQ(d.read().finished, 2);
    // The writer updates the same copies the reader uses, so the next reads give 7 and 8.
    d.writeCounts(7, 5);
    d.writeFinished(8);
    EXPECT_EQ(d.read().checked, 7);
    EXPECT_EQ(d.read().finished, 8);
}

}  // namespace
}  // namespace corvane
