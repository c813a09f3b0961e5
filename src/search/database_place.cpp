/*
 * Chooses where a search database and its work files live and loads it. A temporary place keeps an
 * unpacked database in the temporary folder under the program folder and its work files in the
 * program folder itself. A saved place uses the data folder for both and is packed. Loading reads
 * Search.dbf in preference to Search.cvz.
 */
#include "search/database_place.h"

#include <new>

#include "common/encoding.h"
#include "common/error.h"
#include "common/linefile.h"
#include "sitedata/data_files.h"

namespace corvane {

namespace fs = std::filesystem;

SearchDatabasePlace temporarySearchDatabasePlace(const fs::path& programFolder) {
    return {programFolder / datafile::kTemporaryFolder, programFolder, false};
}

SearchDatabasePlace savedSearchDatabasePlace(const fs::path& dataFolder) { return {dataFolder, dataFolder, true}; }

SearchDatabasePlace searchDatabasePlace(const fs::path& programFolder, const DataIdentity& identity) {
    // A temporary identity, or one without a current folder, falls back to the temporary place.
    if (!identity.temporary && !identity.currentDataFolder.empty())
        return savedSearchDatabasePlace(identity.currentDataFolder);
    return temporarySearchDatabasePlace(programFolder);
}

bool hasSearchDatabase(const SearchDatabasePlace& place) {
    std::error_code ec;
    return fs::is_regular_file(place.plainFile(), ec) || fs::is_regular_file(place.packedFile(), ec);
}

LoadedSearchDatabase loadSearchDatabase(const SearchDatabasePlace& place, const ExpansionLimit& limit) {
    LoadedSearchDatabase out;
    std::error_code ec;
    // Search.dbf is checked first, so when both files exist the plain one is read.
    const bool plain = fs::is_regular_file(place.plainFile(), ec);
    // Neither file: the outcome stays Missing.
    if (!plain && !fs::is_regular_file(place.packedFile(), ec)) return out;
    try {
        out.database = SearchDatabase::fromText(plain ? readCp932Text(place.plainFile())
                                                      : cp932ToUtf8(expandFile(place.packedFile(), limit)));
        out.outcome = SearchDatabaseLoad::Loaded;
    } catch (const std::bad_alloc&) {
        out.database = SearchDatabase();
        out.outcome = plain ? SearchDatabaseLoad::TooLarge : SearchDatabaseLoad::Unreadable;
    } catch (const Error&) {
        out.outcome = SearchDatabaseLoad::Unreadable;
    }
    return out;
}

}  // namespace corvane
