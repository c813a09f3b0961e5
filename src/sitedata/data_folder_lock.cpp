/*
 * Takes a non-blocking exclusive flock on "<folder>.lock", giving nullptr when another holder has
 * it and throwing when the file cannot be opened or locked otherwise. The object owns the
 * descriptor, and closing it in the destructor releases the lock.
 */
#include "sitedata/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/error.h"

namespace corvane {

std::unique_ptr<DataFolderLock> DataFolderLock::take(const std::filesystem::path& dataFolder) {
    std::filesystem::path folder = dataFolder;
    // A trailing separator leaves no filename, so "data/" becomes "data" and the lock is
    // "data.lock" rather than "data/.lock".
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string path = folder.string() + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw Error("ファイルを開けません: " + path + " (" + std::strerror(errno) + ")");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before close, which may overwrite it.
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return nullptr;
        throw Error("ファイルをロックできません: " + path + " (" + std::strerror(why) + ")");
    }
    // For a person who looks: who holds it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) < 0) {
        // The lock holds without the note.
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

std::string dataFolderBusyText(const std::filesystem::path& dataFolder) {
    std::string text = kDataFolderBusyText;
    text += '\n';
    text += dataFolder.string();
    return text;
}

}  // namespace corvane
