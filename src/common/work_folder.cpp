/*
 * Creates per-process temporary folders and clears those left by ended processes. A WorkFolder
 * makes its folder with mkdtemp under a name carrying the creating PID, and holds an exclusive
 * flock on it until the destructor has removed it. removeStaleWorkFolders parses that PID back
 * from each name and removes a folder only when this user owns it, its process is gone and its
 * lock can be taken.
 */
#include "common/work_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "common/error.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "corvane-";
constexpr std::size_t kUniqueLength = 6;  // the XXXXXX of mkdtemp

bool lowerLetters(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// The PID in a name of our naming; absent for any other name.
std::optional<pid_t> pidOfName(std::string_view name) {
    if (!name.starts_with(kPrefix)) return std::nullopt;
    name.remove_prefix(kPrefix.size());
    const auto useEnd = name.find('-');
    if (useEnd == std::string_view::npos || !lowerLetters(name.substr(0, useEnd))) return std::nullopt;
    name.remove_prefix(useEnd + 1);
    const auto pidEnd = name.find('-');
    // At most nine PID digits are allowed, so pid * 10 below cannot overflow;
    // "corvane-crawl-4321-a1B2c3" yields 4321.
    if (pidEnd == std::string_view::npos || pidEnd == 0 || pidEnd > 9 ||
        name.size() - pidEnd - 1 != kUniqueLength)
        return std::nullopt;
    pid_t pid = 0;
    for (char c : name.substr(0, pidEnd)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) return std::nullopt;
    for (char c : name.substr(pidEnd + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
    return pid;
}

bool processAlive(pid_t pid) {
    // A process of another user answers "not permitted": it lives.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// Locked by a live holder. A folder that cannot be opened is left alone.
bool lockHeld(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // With O_NOFOLLOW a symlink fails to open, and a folder that cannot be opened counts as held,
    // so it is kept.
    if (fd < 0) return true;
    // The test lock is dropped by the close right after it; success means no one else held the
    // lock.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

}  // namespace

WorkFolder::WorkFolder(std::string_view use, const fs::path& parent) {
    std::string pattern =
        (parent / (std::string(kPrefix) + std::string(use) + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw Error("作業フォルダを作成できません: " + pattern);
    path_ = pattern;
    lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // When the open fails, the folder exists without a lock and is guarded only by the PID check.
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
}

WorkFolder::~WorkFolder() {
    std::error_code ec;
    // The lock is released only after the removal, so a concurrent scan never finds this folder
    // unlocked while it still has content.
    fs::remove_all(path_, ec);
    if (lock_ >= 0) ::close(lock_);
}

std::size_t removeStaleWorkFolders(const fs::path& parent) {
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& folder = it->path();
        const auto pid = pidOfName(folder.filename().string());
        if (!pid) continue;
        struct stat st {};
        // Not a symlink to somewhere else, and not another user's.
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (processAlive(*pid) || lockHeld(folder)) continue;
        std::error_code removing;
        if (fs::remove_all(folder, removing) > 0 && !removing) ++removed;
    }
    return removed;
}

std::size_t removeStaleWorkFolders() {
    std::error_code ec;
    const fs::path parent = fs::temp_directory_path(ec);
    return ec ? 0 : removeStaleWorkFolders(parent);
}

}  // namespace corvane
