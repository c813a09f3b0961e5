/*
 * Tests restoreSavedData, which carries a saved folder's files back into the temporary data folder
 * so a crawl can resume. The first test seeds both folders, then compares a table of what must and
 * must not end up in the data folder. The others check that a bad file or a bad pair of folders
 * throws Error and leaves the data folder's earlier contents.
 */
#include <gtest/gtest.h>

#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/saved_data_restore.h"
#include "support/temp_home.h"

// Saved data carried back into the data folder for a resume.
namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::writeFileBytes;

// Saved data sits at root/saved/site and the data folder at root/prog/_TemporaryData, so prog
// holds only the data folder.
struct Folders {
    test::TempDir root;
    fs::path saved = root.path() / "saved" / "site";
    fs::path temp = root.path() / "prog" / "_TemporaryData";
    Folders() { fs::create_directories(saved); }
    // Writes text as stem.cvz in the compressed form the restore expands.
    void compressed(const std::string& stem, const std::string& text) {
        compressBytesToFile(text, saved / (stem + ".cvz"));
    }
};

TEST(SavedDataRestore, FilesComeBackInTheFormsAStoppedRunLeaves) {
    Folders f;
    fs::create_directories(f.temp);
    // Files of another run, which the restore must replace or remove.
    writeFileBytes(f.temp / "List.cvx", "another run\n");
    writeFileBytes(f.temp / "Dele.cvx", "stale\n");

    f.compressed("List", "page\n");
    // Error and Path come back under the names Errata and Pth, as the table checks.
    f.compressed("Error", "error\n");
    f.compressed("Path", "folder\n");
    f.compressed("Rqsts", "queued\n");
    // A .cvz wins over a plain copy; a plain copy serves when it is alone.
    writeFileBytes(f.saved / "List.cvx", "older page\n");
    writeFileBytes(f.saved / "Folders.cvx", "totals\n");
    writeFileBytes(f.saved / "site.exp", "[site_data]\nURL=http://example.jp/\n");
    writeFileBytes(f.saved / "other.exp", "[site_data]\nURL=http://other.jp/\n");
    // Search.cvz sits in the saved folder but is not among the files carried back.
    writeFileBytes(f.saved / "Search.cvz", "not carried");
    fs::create_directories(f.saved / "TMP_" / "deep");
    writeFileBytes(f.saved / "TMP_" / "cache1.htm", "cached");
    writeFileBytes(f.saved / "TMP_" / "deep" / "x", "x");
    // url.tmp is not carried into the data folder, while TMP_ is copied with its subfolder; both
    // stay in the saved folder.
    writeFileBytes(f.saved / "url.tmp", "recorded\n");

    restoreSavedData(f.saved, "site", f.temp);

    const struct {
        const char* file;
        // A null bytes value marks a file that must be absent.
        const char* bytes;  // nullptr: must not exist
    } expected[] = {
        {"List.cvx", "page\n"},
        {"Errata.cvx", "error\n"},
        {"Error.cvx", nullptr},
        {"Pth.cvx", "folder\n"},
        {"Path.cvx", nullptr},
        {"Rqsts.cvx", "queued\n"},
        {"Chkd.cvx", nullptr},
        {"Folders.cvx", "totals\n"},
        {"_TemporaryData.exp", "[site_data]\nURL=http://example.jp/\n"},
        {"site.exp", nullptr},
        {"Dele.cvx", nullptr},
        {"Search.cvz", nullptr},
        {"url.tmp", nullptr},
        {"TMP_/cache1.htm", "cached"},
        {"TMP_/deep/x", "x"},
    };
    for (const auto& e : expected) {
        if (e.bytes) EXPECT_EQ(readFileBytes(f.temp / e.file), e.bytes) << e.file;
        else EXPECT_FALSE(fs::exists(f.temp / e.file)) << e.file;
    }
    // The saved copy is read, never changed.
    EXPECT_TRUE(fs::exists(f.saved / "List.cvz"));
    EXPECT_TRUE(fs::exists(f.saved / "url.tmp"));
    EXPECT_TRUE(fs::exists(f.saved / "TMP_" / "cache1.htm"));
    // No work folder is left beside the data folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.temp.parent_path()), fs::directory_iterator()), 1);
}

TEST(SavedDataRestore, AFailureLeavesTheDataFolderAsItWas) {
    Folders f;
    fs::create_directories(f.temp);
    writeFileBytes(f.temp / "List.cvx", "newer run\n");
    f.compressed("List", "page\n");
    // A Links.cvz that cannot be expanded makes the whole restore throw, even though List could be
    // read.
    writeFileBytes(f.saved / "Links.cvz", "not a compressed stream");
    EXPECT_THROW(restoreSavedData(f.saved, "site", f.temp), Error);
    EXPECT_EQ(readFileBytes(f.temp / "List.cvx"), "newer run\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(f.temp.parent_path()), fs::directory_iterator()), 1);
}

TEST(SavedDataRestore, RefusesFoldersThatOverlapOrAreMissing) {
    Folders f;
    fs::create_directories(f.temp);
    writeFileBytes(f.temp / "List.cvx", "kept\n");
    // The data folder itself, a folder inside it, its parent and a missing folder are each
    // refused; inner is recreated each time in case a call removed it.
    const fs::path cases[] = {f.temp, f.temp / "inner", f.temp.parent_path(), f.root.path() / "missing"};
    for (const auto& saved : cases) {
        fs::create_directories(f.temp / "inner");
        EXPECT_THROW(restoreSavedData(saved, "site", f.temp), Error) << saved;
        EXPECT_EQ(readFileBytes(f.temp / "List.cvx"), "kept\n") << saved;
    }
}

}  // namespace
}  // namespace corvane
