#include <gtest/gtest.h>

#include <string>

#include "sitedata/data_files.h"
#include "sitedata/run_checkpoint.h"
#include "support/temp_home.h"

// Cutting an interrupted run's files back to one moment.
namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

const std::string kPage = "t\r\n0\r\nr\r\nhttp://h/\r\n*1\r\n1\r\ntext/html\r\n13\r\n\r\n\r\n";  // ten lines

TEST(RunCheckpointTest, TheNewestSoundSlotWinsAndATornOneIsPassedOver) {
    TempDir dir;
    {
        CheckpointWriter w(dir.path());
        w.write(1, {{"List.cvx", 10}});
        w.write(2, {{"List.cvx", 20}});
        w.write(3, {{"List.cvx", 30}});
    }
    EXPECT_EQ(readCheckpoint(dir.path()), (RunCheckpoint{3, 3, {{"List.cvx", 30}}}));
    // A write of the newest slot cut short: its checksum no longer matches.
    std::string bytes = readFileBytes(dir.path() / "Ckpt.cvx");
    bytes[12] ^= 1;
    writeFileBytes(dir.path() / "Ckpt.cvx", bytes);
    EXPECT_EQ(readCheckpoint(dir.path()), (RunCheckpoint{2, 2, {{"List.cvx", 20}}}));
    removeCheckpoint(dir.path());
    EXPECT_FALSE(readCheckpoint(dir.path()));
}

TEST(RunCheckpointTest, FilesGoBackToTheCheckpointWhenEveryOneStillReachesIt) {
    TempDir dir;
    writeFileBytes(dir.path() / "List.cvx", kPage + kPage + kPage.substr(0, 7));
    writeFileBytes(dir.path() / "Links.cvx", "http://h/a\r\nhttp://h/b\r\nhttp://h/c\r\n");
    {
        CheckpointWriter w(dir.path());
        w.write(7, {{"List.cvx", kPage.size()}, {"Links.cvx", 12}, {"Dele.cvx", 0}});
    }
    EXPECT_EQ(settleInterruptedRun(dir.path(), true), 7);
    EXPECT_EQ(readFileBytes(dir.path() / "List.cvx"), kPage);
    EXPECT_EQ(readFileBytes(dir.path() / "Links.cvx"), "http://h/a\r\n");
}

// A checkpoint that a file no longer reaches was left behind by something
// else: the files are only cut to their whole records and lines.
TEST(RunCheckpointTest, WithoutASoundCheckpointFilesKeepTheirWholeRecordsAndLines) {
    TempDir dir;
    writeFileBytes(dir.path() / "List.cvx", kPage + kPage.substr(0, kPage.size() - 3));
    writeFileBytes(dir.path() / "Links.cvx", "http://h/a\r\nhttp://h/b\r\nhttp://1");
    writeFileBytes(dir.path() / "Dele.cvx", "http://h/a\r\n");
    {
        CheckpointWriter w(dir.path());
        w.write(4, {{"List.cvx", kPage.size()}, {"Dele.cvx", 40}});
    }
    EXPECT_EQ(settleInterruptedRun(dir.path(), true), std::nullopt);
    EXPECT_EQ(readFileBytes(dir.path() / "List.cvx"), kPage);
    EXPECT_EQ(readFileBytes(dir.path() / "Links.cvx"), "http://h/a\r\nhttp://h/b\r\n");
    EXPECT_EQ(readFileBytes(dir.path() / "Dele.cvx"), "http://h/a\r\n");
    // Nothing to settle a second time.
    removeCheckpoint(dir.path());
    EXPECT_EQ(settleInterruptedRun(dir.path(), true), std::nullopt);
    EXPECT_EQ(readFileBytes(dir.path() / "List.cvx"), kPage);
}

// Older versions wrote shorter page records, which the loader still reads:
// for it only a torn last line goes.
TEST(RunCheckpointTest, ForTheLoaderOnlyTheTornLastLineGoes) {
    TempDir dir;
    const std::string shortRecord = "t\r\n0$$$\r\nhttp://h/[default]\r\n*1\r\n1\r\ntext/html#%1\r\n13\r\n";
    writeFileBytes(dir.path() / "List.cvx", shortRecord + "Tit");
    EXPECT_EQ(settleInterruptedRun(dir.path(), false), std::nullopt);
    EXPECT_EQ(readFileBytes(dir.path() / "List.cvx"), shortRecord);
}

}  // namespace
}  // namespace corvane
