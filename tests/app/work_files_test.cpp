/*
 * Tests the two cleanup passes over a home folder. At creation only url.tmp, Data.dbf and TMP_ go;
 * at close Folders.cvx and temporary_application_files go as well. _TemporaryData and CORVX.ini
 * survive both passes. A second test checks that a symlinked work folder is removed as a link,
 * leaving its target's contents in place.
 */
#include "app/work_files.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(WorkFiles, CreationAndCloseRemoveTheirOwnFilesAndKeepTheData) {
    test::TempHome home;
    // Rebuilds the same files and filled folders before each pass, since the first pass deletes
    // some of them.
    auto make = [&] {
        for (const char* f : {"url.tmp", "Data.dbf", "Folders.cvx", "CORVX.ini"}) test::writeFileBytes(home.file(f), "x");
        for (const char* d : {"TMP_", "temporary_application_files", "_TemporaryData"}) {
            fs::create_directories(home.file(d));
            test::writeFileBytes(home.file(d) / "inner", "x");
        }
    };
    make();
    deleteWorkFilesAtCreation(home.path());
    for (const char* gone : {"url.tmp", "Data.dbf", "TMP_"}) EXPECT_FALSE(fs::exists(home.file(gone))) << gone;
    for (const char* kept : {"Folders.cvx", "temporary_application_files", "_TemporaryData", "CORVX.ini"})
        EXPECT_TRUE(fs::exists(home.file(kept))) << kept;

    make();
    deleteWorkFilesAtClose(home.path());
    for (const char* gone : {"url.tmp", "Data.dbf", "TMP_", "Folders.cvx", "temporary_application_files"})
        EXPECT_FALSE(fs::exists(home.file(gone))) << gone;
    for (const char* kept : {"_TemporaryData", "CORVX.ini"}) EXPECT_TRUE(fs::exists(home.file(kept))) << kept;
}

TEST(WorkFiles, ALinkedWorkFolderGoesWithoutItsTarget) {
    test::TempHome home;
    test::TempDir elsewhere;
    test::writeFileBytes(elsewhere.path() / "precious", "x");
    fs::create_directory_symlink(elsewhere.path(), home.file("TMP_"));
    deleteWorkFilesAtCreation(home.path());
    // symlink_status looks at the link itself, so this shows the link is gone, not merely that its
    // target cannot be reached.
    EXPECT_FALSE(fs::exists(fs::symlink_status(home.file("TMP_"))));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "precious"));
}

}  // namespace
}  // namespace corvane
