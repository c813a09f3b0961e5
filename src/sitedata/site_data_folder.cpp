/*
 * Prepares a site data folder for a crawl. recreate wipes and remakes it; prepareForRun keeps its
 * contents but renames finalised files back to their working names. Each filesystem failure
 * becomes a corvane::Error carrying the path and the system message.
 */
#include "sitedata/site_data_folder.h"

#include "common/error.h"
#include "sitedata/data_files.h"

namespace corvane {
namespace {

// With only the finalised file present it is renamed; with both present the finalised one is
// deleted. A missing finalised file, or one whose existence cannot be checked, leaves everything
// as it is.
void restoreWorkingName(const SiteDataFolder& folder, std::string_view finalName,
                        std::string_view workName) {
    const auto from = folder.file(finalName);
    const auto to = folder.file(workName);
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) return;
    if (std::filesystem::exists(to, ec)) std::filesystem::remove(from, ec);
    else std::filesystem::rename(from, to, ec);
    if (ec) throw Error("ファイルの名前を変更できません: " + from.string() + " (" + ec.message() + ")");
}

}  // namespace

bool SiteDataFolder::has(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(file(name), ec);
}

void SiteDataFolder::recreate() const {
    std::error_code ec;
    // remove_all on a missing folder is no error, so a first run gets past it.
    std::filesystem::remove_all(dir_, ec);
    if (ec) throw Error("フォルダを削除できません: " + dir_.string() + " (" + ec.message() + ")");
    std::filesystem::create_directories(dir_, ec);
    if (ec) throw Error("フォルダを作成できません: " + dir_.string() + " (" + ec.message() + ")");
}

void SiteDataFolder::prepareForRun() const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) throw Error("フォルダを作成できません: " + dir_.string() + " (" + ec.message() + ")");
    restoreWorkingName(*this, datafile::kError, datafile::kErrata);
    restoreWorkingName(*this, datafile::kPath, datafile::kFolderWork);
}

}  // namespace corvane
