#pragma once
#include <filesystem>
#include <string_view>

#include "sitedata/compressed_file.h"
#include "sitedata/site_model.h"
#include "search/search_database.h"

// Where a site's search database lives and how it is read.
namespace corvane {

inline constexpr std::string_view kPlainSearchDatabase = "Search.dbf";
inline constexpr std::string_view kPackedSearchDatabase = "Search.cvz";

struct SearchDatabasePlace {
    std::filesystem::path folder;      // holds Search.dbf or Search.cvz
    std::filesystem::path workFolder;  // holds url.tmp, the cache folder TMP_ and Data.dbf
    bool packed = false;               // kept as Search.cvz once built

    std::filesystem::path plainFile() const { return folder / kPlainSearchDatabase; }
    std::filesystem::path packedFile() const { return folder / kPackedSearchDatabase; }
    std::filesystem::path builtList() const { return workFolder / "url.tmp"; }
    std::filesystem::path cacheFolder() const { return workFolder / "TMP_"; }
};

// The last run's database: a plain Search.dbf in _TemporaryData, its work
// files beside the program.
SearchDatabasePlace temporarySearchDatabasePlace(const std::filesystem::path& programFolder);
// Saved data's own: Search.cvz in its folder, which holds its work files too.
SearchDatabasePlace savedSearchDatabasePlace(const std::filesystem::path& dataFolder);
// Opened saved data keeps its database in its own folder, never in
// _TemporaryData, whose database is the last run's.
SearchDatabasePlace searchDatabasePlace(const std::filesystem::path& programFolder, const DataIdentity& identity);

bool hasSearchDatabase(const SearchDatabasePlace& place);

enum class SearchDatabaseLoad {
    Loaded,
    Missing,     // neither file
    Unreadable,  // "検索データを読み込めません。"
    TooLarge,    // Search.dbf does not fit into memory: search the file
};

struct LoadedSearchDatabase {
    SearchDatabaseLoad outcome = SearchDatabaseLoad::Missing;
    SearchDatabase database;
};

// Search.dbf, else Search.cvz expanded in memory (nothing is left behind).
LoadedSearchDatabase loadSearchDatabase(const SearchDatabasePlace& place, const ExpansionLimit& limit = {});

}  // namespace corvane
