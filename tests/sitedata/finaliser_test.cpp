#include "sitedata/finaliser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "common/linefile.h"
#include "sitedata/data_files.h"
#include "sitedata/run_description.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct RecordingProgress : SiteDataProgress {
    Lines texts;
    int closed = 0;
    void text(std::string_view t) override { texts.emplace_back(t); }
    void close() override { ++closed; }
};

class FinaliserTest : public ::testing::Test {
protected:
    fs::path dir() const { return home.path() / "_TemporaryData"; }
    void write(std::string_view name, const Lines& lines) { writeCp932Lines(dir() / name, lines); }
    Lines read(std::string_view name) const { return readCp932Lines(dir() / name); }
    bool has(std::string_view name) const { return fs::exists(dir() / name); }

    // A stopped run over two hosts' folders, as the crawler leaves it.
    void stoppedRun() {
        fs::create_directories(dir());
        // Per folder with files: root, itself, ancestors; so with repeats.
        write(datafile::kFolderWork, {"http://", "http://h/a/b", "http://h/a", "http://h",
                                      "http://", "http://h/a-b", "http://h",
                                      "http://", "http://h/a", "http://h"});
        // Folder indexes of the sorted list: the last line of each counts;
        // folder 3 was never counted.
        write(datafile::kFolderLog, {"[00000000]1,1,0", "[00000001]5,2,100", "[00000000]9,4,200",
                                     "[00000002]3,1,50", "[00000004]2,1,10", "[00000001]8,3,300"});
        write(datafile::kRequests, {"http://h/", "http://h/a/", "http://h/b.html", "http://h/a/c.html"});
        write(datafile::kDequeued, {"http://h/", "http://h/a/"});
        write(datafile::kChecked, {"http://h/", "http://h/a/"});
        write(datafile::kErrata, {"http://h/x", "HTTP/1.1 404 Not Found$#$http://h/"});
        write(datafile::kError, {"http://h/old", "stale$#$"});
        test::writeFileBytes(dir() / datafile::kRedirect, "");
        DescriptionFile(dir() / datafile::kDescription).writeFinished(2);
    }

    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(dir()))
            files[e.path().filename().string()] = test::readFileBytes(e.path());
        return files;
    }

    test::TempHome home;
};

TEST_F(FinaliserTest, StoppedRunBecomesTheFinalSet) {
    stoppedRun();
    RecordingProgress progress;
    finaliseTemporaryData(dir(), progress);

    // Folder list in folder order, so that line i is the folder that the
    // log's index i counted.
    EXPECT_EQ(read(datafile::kPath), (Lines{"http://", "http://h", "http://h/a", "http://h/a/b", "http://h/a-b"}));
    EXPECT_EQ(read(datafile::kTree), (Lines{"http://", " h", "  a", "   b", "  a-b"}));
    EXPECT_EQ(read(datafile::kImageIndexes), (Lines(5, "0")));
    EXPECT_EQ(read(datafile::kFolders), (Lines{"9,4,200", "8,3,300", "3,1,50", "0,0,0", "2,1,10"}));

    // The queue left, in the order of Rqsts, with its counts.
    EXPECT_EQ(read(datafile::kRequests), (Lines{"http://h/b.html", "http://h/a/c.html"}));
    EXPECT_TRUE(has(datafile::kChecked));
    const RunDescription d = DescriptionFile(dir() / datafile::kDescription).read();
    EXPECT_EQ(d.checked, 2);
    EXPECT_EQ(d.unchecked, 2);
    EXPECT_EQ(d.requests, 4);

    EXPECT_EQ(read(datafile::kError), (Lines{"http://h/x", "HTTP/1.1 404 Not Found$#$http://h/"}));
    for (auto gone : {datafile::kFolderWork, datafile::kFolderLog, datafile::kDequeued, datafile::kErrata,
                      datafile::kRedirect})
        EXPECT_FALSE(has(gone)) << gone;

    const Lines steps = {"サイトデータを作成しています...（1/8）．．．", "サイトデータを作成しています...（2/8）．．．",
                         "サイトデータを作成しています...（3/8）．．．", "サイトデータを作成しています...（4/8）．．．",
                         "サイトデータを作成しています...（5/8）．．．", "サイトデータを作成しています...（6/8）．．．",
                         "サイトデータを作成しています...（7/8）．．．", "サイトデータを作成しています...（8/8）．．．"};
    Lines shown;
    std::copy_if(progress.texts.begin(), progress.texts.end(), std::back_inserter(shown),
                 [&](const std::string& t) { return std::find(steps.begin(), steps.end(), t) != steps.end(); });
    EXPECT_EQ(shown, steps);
    // One text per folder entry as well.
    EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "サイトデータを作成しています...（5/5）．．．"),
              progress.texts.end());
    EXPECT_EQ(progress.texts.back(), steps.back());
    EXPECT_EQ(progress.closed, 1);

    // A second run (the save after a reopen) changes nothing.
    const auto before = snapshot();
    finaliseTemporaryData(dir());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FinaliserTest, EmptyQueueRemovesTheResumeFiles) {
    stoppedRun();
    write(datafile::kDequeued, read(datafile::kRequests));
    finaliseTemporaryData(dir());
    EXPECT_FALSE(has(datafile::kRequests));
    EXPECT_FALSE(has(datafile::kChecked));
    EXPECT_FALSE(has(datafile::kDequeued));
    const RunDescription d = DescriptionFile(dir() / datafile::kDescription).read();
    EXPECT_EQ(d.unchecked, 0);
    EXPECT_EQ(d.requests, 2);
}

// A re-check starts from finalised data: Path.cvx is back as Pth.cvx and
// the folders it adds are appended. Its log then holds every folder in the
// grown order; a run cut off before its end logs nothing.
TEST_F(FinaliserTest, RecheckTotalsFollowTheGrownFolderList) {
    struct Case {
        const char* name;
        Lines appended;  // work lines of the folders the re-check added
        Lines log;
        Lines path, folders;
    };
    const Case cases[] = {
        {"a new folder",
         {"http://", "http://h/n", "http://h"},
         {"[00000000]30,2,7", "[00000001]30,2,7", "[00000002]10,1,5", "[00000003]20,1,7"},
         {"http://", "http://h", "http://h/a", "http://h/n"},
         {"30,2,7", "30,2,7", "10,1,5", "20,1,7"}},
        {"a new folder before the known ones",
         {"http://", "http://g", "http://"},
         {"[00000000]12,2,5", "[00000001]2,1,0", "[00000002]10,1,5", "[00000003]10,1,5"},
         {"http://", "http://g", "http://h", "http://h/a"},
         {"12,2,5", "2,1,0", "10,1,5", "10,1,5"}},
        {"cut off before its end", {}, {}, {"http://", "http://h", "http://h/a"}, {"10,1,5", "10,1,5", "10,1,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir());
        fs::create_directories(dir());
        Lines work = {"http://", "http://h", "http://h/a"};
        work.insert(work.end(), c.appended.begin(), c.appended.end());
        write(datafile::kFolderWork, work);
        write(datafile::kFolders, {"10,1,5", "10,1,5", "10,1,5"});
        write(datafile::kFolderLog, c.log);
        write(datafile::kRedirect, {"http://h/a", "http://h/b"});
        finaliseTemporaryData(dir());
        EXPECT_EQ(read(datafile::kPath), c.path);
        EXPECT_EQ(read(datafile::kFolders), c.folders);
        EXPECT_FALSE(has(datafile::kFolderLog));
        EXPECT_TRUE(has(datafile::kRedirect));  // not empty
    }
}

TEST_F(FinaliserTest, MissingFolderIsLeftAlone) {
    RecordingProgress progress;
    finaliseTemporaryData(dir(), progress);
    EXPECT_FALSE(fs::exists(dir()));
    EXPECT_TRUE(progress.texts.empty());
}

}  // namespace
}  // namespace corvane
