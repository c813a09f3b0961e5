/*
 * Tests WorkFolder, a per-process scratch folder named with the prefix corvane-, a kind, the
 * process id and a six-character suffix. The folder is removed together with its content when the
 * object goes out of scope. It also tests removeStaleWorkFolders, which deletes such folders of
 * ended processes and returns how many it removed. The stale-folder test builds names that match
 * exactly or nearly, plus a file, a symlink and a locked folder, to pin which entries go.
 */
#include "common/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A PID that no process has: a child that has ended and been waited for.
pid_t endedPid() {
    const pid_t pid = fork();
    // _exit ends the child at once, without running the exit handlers and test-framework teardown
    // it copied from the parent.
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(WorkFolder, CarriesItsPidAndGoesWithItsContent) {
    test::TempDir parent;
    fs::path made;
    {
        // The folder is created inside the given parent, not in a default location.
        WorkFolder folder("crawl", parent.path());
        made = folder.path();
        EXPECT_EQ(made.parent_path(), parent.path());
        const std::string prefix = "corvane-crawl-" + std::to_string(getpid()) + "-";
        EXPECT_EQ(made.filename().string().substr(0, prefix.size()), prefix);
        EXPECT_EQ(made.filename().string().size(), prefix.size() + 6);
        // Writing a file inside shows that the removal at scope end takes the content as well, not
        // just an empty folder.
        test::writeFileBytes(made / "messagedigest", "part");
        // In use, it is nobody's to remove.
        EXPECT_EQ(removeStaleWorkFolders(parent.path()), 0u);
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST(StaleWorkFolders, OnlyThoseOfEndedProcessesInOurNamingGo) {
    test::TempDir parent;
    test::TempDir elsewhere;
    const std::string ended = std::to_string(endedPid());
    const std::string live = std::to_string(getpid());
    enum Kind { Folder, File, Link };
    struct Entry {
        std::string name;
        Kind kind;
        bool goes;
    };
    // An entry goes only when it is a real directory whose name has the exact lowercase prefix,
    // the kind crawl or load, the id of an ended process and a six-character suffix. Here only the
    // first two rows qualify.
    const Entry entries[] = {
        {"corvane-crawl-" + ended + "-Ab12Cd", Folder, true},
        {"corvane-load-" + ended + "-Ab12Cd", Folder, true},
        {"corvane-crawl-" + live + "-Ab12Cd", Folder, false},
        // Named before folders carried their PID: whose it is cannot be told.
        {"corvane-crawl-Ab12Cd", Folder, false},
        {"corvane-crawl-" + ended, Folder, false},
        {"corvane-crawl-" + ended + "-Ab12Cd7", Folder, false},
        {"corvane-Crawl-" + ended + "-Ab12Cd", Folder, false},
        {"other-crawl-" + ended + "-Ab12Cd", Folder, false},
        {"corvane-crawl-" + ended + "-File00", File, false},
        {"corvane-crawl-" + ended + "-Link00", Link, false},
    };
    for (const Entry& e : entries) {
        const fs::path p = parent.path() / e.name;
        if (e.kind == Folder) {
            fs::create_directory(p);
            test::writeFileBytes(p / "temporaryfile", "x");
        } else if (e.kind == File) {
            test::writeFileBytes(p, "x");
        } else {
            test::writeFileBytes(elsewhere.path() / "kept", "x");
            // The link points at a folder holding a file, so the check below shows that the
            // target's content survives removal.
            fs::create_directory_symlink(elsewhere.path(), p);
        }
    }
    // A process of another PID namespace looks ended, yet holds its lock.
    const fs::path locked = parent.path() / ("corvane-crawl-" + ended + "-Lock00");
    fs::create_directory(locked);
    // flock takes an exclusive lock on the folder's descriptor. The remover is expected to skip a
    // folder whose lock is held, even though its id looks ended.
    const int lock = open(locked.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    EXPECT_EQ(removeStaleWorkFolders(parent.path()), 2u);
    // symlink_status checks the entry itself, so a kept link counts as existing whatever its
    // target is.
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(fs::symlink_status(parent.path() / e.name)), !e.goes) << e.name;
    EXPECT_TRUE(fs::exists(elsewhere.path() / "kept"));
    EXPECT_TRUE(fs::exists(locked));
    close(lock);
    // Once the lock is released, the locked folder is stale like the others and is the only one
    // left to remove.
    EXPECT_EQ(removeStaleWorkFolders(parent.path()), 1u);
    EXPECT_FALSE(fs::exists(locked));
}

}  // namespace
}  // namespace corvane
