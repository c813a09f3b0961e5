/*
 * Moves and copies the resume files of an interrupted crawl. moveAcross tries a plain rename and,
 * only on a cross-device error, copies recursively and then deletes the source. carryResumeFiles
 * uses it to bring the TMP_ folder and url.tmp from a base folder into a target. It merges by
 * copying instead when it is not moving, or when TMP_ already exists at the target.
 */
#include "sitedata/saved_data_resume.h"

#include <cerrno>

#include "common/error.h"

namespace corvane {

namespace fs = std::filesystem;

void moveAcross(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    // Every other rename error is thrown with both paths.
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("rename", from, to, ec);
    // Links are copied as links so that nothing outside is pulled in.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    // The source is deleted only after the copy has finished, because fs::copy throws on failure
    // and leaves the source in place.
    fs::remove_all(from);
}

void carryResumeFiles(const fs::path& base, const fs::path& target, bool move) {
    std::error_code ec;
    // With ec, a missing folder makes equivalent return false, and carrying goes on.
    if (fs::equivalent(base, target, ec)) return;
    try {
        const fs::path folder = base / kResumeFolder;
        if (fs::is_directory(fs::symlink_status(folder))) {
            const fs::path into = target / kResumeFolder;
            // The whole folder is moved only when nothing exists at the target. Otherwise the
            // folders are merged by copying, with overwrite, and when moving the source is removed
            // afterwards.
            if (move && !fs::exists(fs::symlink_status(into))) {
                moveAcross(folder, into);
            } else {
                fs::create_directories(into);
                fs::copy(folder, into,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                             fs::copy_options::copy_symlinks);
                if (move) fs::remove_all(folder);
            }
        }
        const fs::path list = base / kResumeList;
        if (fs::is_regular_file(fs::symlink_status(list))) {
            const fs::path into = target / kResumeList;
            if (move) {
                // The target's url.tmp is removed first so that a cross-device copy does not meet
                // an existing file; remove does nothing when there is no file.
                fs::remove(into);
                moveAcross(list, into);
            } else {
                fs::copy_file(list, into, fs::copy_options::overwrite_existing);
            }
        }
    } catch (const fs::filesystem_error& e) {
        throw Error("再開用のファイルを保存先に移せません: " + std::string(e.what()));
    }
}

}  // namespace corvane
