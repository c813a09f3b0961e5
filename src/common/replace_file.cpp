/*
 * Writes a whole file atomically. The bytes go into a unique temporary file beside the target,
 * which is given the target's permissions and synced to disk, then renamed over the target; on any
 * failure the temporary is removed and WriteError is thrown.
 */
#include "common/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/error.h"

namespace corvane {

namespace fs = std::filesystem;

void replaceFileContents(const fs::path& path, std::string_view bytes, std::string_view failure) {
    const auto failWrite = [failure](const fs::path& file, int err) {
        throw WriteError(std::string(failure) + file.string() + " (" + std::strerror(err) + ")");
    };
    std::error_code ec;
    fs::path target = path;
    // Renaming over a symbolic link would replace the link, not the file it names.
    if (fs::is_symlink(path, ec)) {
        // canonical follows the whole chain of links, so the rename lands on the final file and
        // every link stays.
        target = fs::canonical(path, ec);
        if (ec) failWrite(path, ec.value());
    }
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;

    fs::path folder = target.parent_path();
    // A bare file name has an empty parent. The temporary must share the target's folder so that
    // the rename stays within one file system.
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ".corvane-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) failWrite(target, errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        failWrite(target, err);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; the file keeps the mode it had.
    const mode_t mode = existed ? (old.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) fail(errno);
    // fsync before the rename makes the new contents durable before the name switches to them.
    if (::fsync(fd) != 0) fail(errno);
    // A failed close is not retried; only the temporary is removed.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        failWrite(target, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        failWrite(target, err);
    }
}

}  // namespace corvane
