/*
 * Checks that data files stay readable as whole records when the writing process is killed. A
 * forked child writes pages, resources, errors and link pairs in turn until a SIGKILL at a random
 * moment. The parent then reads each file and compares every record with the one generated for
 * that position. A second test cuts one file at every byte, and a third checks that held lines
 * reach the file only on release or close.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sitedata/data_files.h"
#include "sitedata/record_file.h"
#include "sitedata/site_data_reader.h"
#include "sitedata/site_data_writer.h"
#include "support/temp_home.h"

// A run can die at any moment; every file must still read as whole records.
namespace corvane {
namespace {

using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Each record depends only on k, so the reader can rebuild what should sit at any position.
PageRecord page(std::size_t k) {
    const std::string n = std::to_string(k);
    return {"ページ " + n + " の題名", n, "http://example.jp/", "http://example.jp/p" + n + ".html",
            "*45000." + n, n, "text/html#%2", 13, "説明" + n, "キーワード" + n,
            "<h1>見出し" + n + "</h1>$#A1$#B"};
}

ResourceRecord resource(std::size_t k) {
    const std::string n = std::to_string(k);
    return {"画像" + n + ".png", n, "http://example.jp/i" + n + ".png", "??", "??", "http://example.jp/",
            "image/png", 14};
}

ErrorRecord error(std::size_t k) {
    return {"http://example.jp/e" + std::to_string(k), "HTTP/1.1 404 Not Found", "http://example.jp/"};
}

// Odd k carry a fragment and even k carry none.
LinkPairLine pair(std::size_t k) { return {k, LinkKind::Embedded, k + 1, k % 2 ? "#frag" : ""}; }

// Every record read must be the one written at that place.
void expectPrefix(const SiteDataFolder& folder) {
    const auto pages = readPageRecords(folder.file(datafile::kList));
    for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_EQ(pages[i], page(i)) << i;
    const auto resources = readResourceRecords(folder.file(datafile::kBinList));
    for (std::size_t i = 0; i < resources.size(); ++i) ASSERT_EQ(resources[i], resource(i)) << i;
    const auto errors = readErrorRecords(folder.file(datafile::kErrata));
    for (std::size_t i = 0; i < errors.size(); ++i) ASSERT_EQ(errors[i], error(i)) << i;
    const auto pairs = readWholeLines(folder.file(datafile::kLinks3));
    for (std::size_t i = 0; i < pairs.size(); ++i) ASSERT_EQ(parseLinkPairLine(pairs[i]), pair(i)) << i;
    // Records go out in turn, so no file is more than one record ahead.
    EXPECT_LE(pages.size(), resources.size() + 1);
    EXPECT_LE(resources.size(), errors.size() + 1);
    EXPECT_LE(errors.size(), pairs.size() + 1);
    EXPECT_LE(pairs.size(), pages.size() + 1);
}

TEST(KilledWriter, EveryFileReadsUpToItsLastWholeRecord) {
    // The fixed seed makes kill times repeatable, with delays of up to 30 ms.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        SiteDataFolder folder(dir.path());
        // The pipe lets the parent wait until the child has opened the files before timing the
        // kill.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        // The child never leaves this loop and ends only by the kill.
        if (child == 0) {
            close(ready[0]);
            SiteDataWriter files(folder, {});
            (void)!write(ready[1], "x", 1);
            for (std::size_t k = 0;; ++k) {
                files.addPage(page(k));
                files.addResource(resource(k));
                files.addError(error(k));
                files.addLinkPair(pair(k).format());
            }
        }
        close(ready[1]);
        char c;
        // Blocks until the child's single byte arrives.
        ASSERT_EQ(read(ready[0], &c, 1), 1);  // the files are open
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        // SIGKILL cannot be caught, so nothing in the child gets to finish a write or close a
        // file.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Confirms the child died by the signal rather than by exiting.
        ASSERT_TRUE(WIFSIGNALED(status));
        expectPrefix(folder);
    }
}

// The same for a cut at every byte: a partial last record is never read.
TEST(KilledWriter, AFileCutAtAnyByteReadsAsItsWholeRecords) {
    TempDir dir;
    const auto full = dir.path() / "full.cvx";
    std::vector<std::size_t> ends;  // byte offset after each record
    {
        RecordWriter w(full, RecordWriter::Mode::Create);
        for (std::size_t k = 0; k < 3; ++k) {
            w.write(page(k).toLines());
            // The size after each write is the byte offset where that record ends, so each write
            // must reach the file before it returns.
            ends.push_back(std::filesystem::file_size(full));
        }
    }
    const std::string bytes = readFileBytes(full);
    const auto cut = dir.path() / "cut.cvx";
    // n runs from an empty file through to the full one.
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        writeFileBytes(cut, bytes.substr(0, n));
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= n) ++whole;
        const auto pages = readPageRecords(cut);
        ASSERT_EQ(pages.size(), whole) << "cut at " << n;
        for (std::size_t i = 0; i < whole; ++i) ASSERT_EQ(pages[i], page(i));
    }
}

TEST(HeldRecords, ReachTheFileWholeOnReleaseOrClose) {
    test::TempDir dir;
    const auto path = dir.path() / "Links3.cvx";
    RecordWriter w(path, RecordWriter::Mode::Create);
    w.writeLine("000000^<000001");
    // Lines written after hold stay out of the file until release or close.
    w.hold();
    w.writeLine("000000^<000002");
    w.writeLine("000000^>000003#top");
    // A kill now would find only what was written before the hold.
    EXPECT_EQ(test::readFileBytes(path), "000000^<000001\r\n");
    w.release();
    EXPECT_EQ(test::readFileBytes(path), "000000^<000001\r\n000000^<000002\r\n000000^>000003#top\r\n");
    w.hold();
    w.writeLine("000001^<000004");
    w.close();
    // Close also writes out any held lines.
    EXPECT_EQ(readWholeLines(path).back(), "000001^<000004");
}

}  // namespace
}  // namespace corvane
