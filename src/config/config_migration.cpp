#include "config/config_migration.h"

#include <fcntl.h>
#include <stdio.h>

#include <fstream>
#include <iterator>

#include "config/address_history.h"
#include "config/legacy_history_file.h"
#include "common/ini.h"

namespace corvane {
namespace {

// Renames without replacing an existing target, atomically where the file
// system can.
void renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EINVAL && errno != ENOSYS) return;
#endif
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) return;
    std::filesystem::rename(from, to, ec);
}

}  // namespace

void migrateConfig(const std::filesystem::path& folder) {
    const auto config = folder / "CORVX.ini";
    const auto old = folder / "CRVNP.ini";
    std::error_code ec;
    if (std::filesystem::exists(old, ec)) renameNoReplace(old, config);

    IniFile ini(config);
    ini.eraseSection("data");

    const auto urlList = folder / "urllist.dat";
    if (!std::filesystem::exists(urlList, ec)) return;
    std::ifstream in(urlList, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto items = readLegacyHistoryItems(bytes);
    // A file that cannot be read stays where it is rather than losing the history.
    if (!items) return;
    writeAddressHistory(ini, *items);
    std::filesystem::remove(urlList, ec);
}

}  // namespace corvane
