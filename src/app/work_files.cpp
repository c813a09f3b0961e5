/*
 * Deletes the work files and folders left over in the program folder: one set when the main window
 * is created, and that set plus two more entries at close.
 */
#include "app/work_files.h"

#include <system_error>

namespace corvane {
namespace {

namespace fs = std::filesystem;

void removeQuietly(const fs::path& p) {
    // Errors go into ec and are dropped, so an entry that is missing or cannot be removed is
    // simply left.
    std::error_code ec;
    fs::remove_all(p, ec);  // a symlink goes itself; its target stays
}

}  // namespace

void deleteWorkFilesAtCreation(const fs::path& folder) {
    removeQuietly(folder / "url.tmp");
    removeQuietly(folder / "Data.dbf");
    removeQuietly(folder / "TMP_");
}

void deleteWorkFilesAtClose(const fs::path& folder) {
    deleteWorkFilesAtCreation(folder);
    removeQuietly(folder / "Folders.cvx");
    removeQuietly(folder / "temporary_application_files");
}

}  // namespace corvane
