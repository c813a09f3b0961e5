#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "common/linefile.h"
#include "search/database_place.h"
#include "search/search_record.h"
#include "search/site_search.h"

// The site search on a database of 100,000 pages: the Search.dbf named by
// CORVANE_SEARCH_DB (bench/search.sh passes the one built from the
// generated site), else one made here, in a temporary folder, with the
// generated site's texts.
namespace {

using namespace corvane;
namespace fs = std::filesystem;

fs::path databaseFile() {
    if (const char* named = std::getenv("CORVANE_SEARCH_DB")) return named;
    static const fs::path made = [] {
        const fs::path folder = fs::temp_directory_path() / "corvane-search-bench";
        fs::create_directories(folder);
        const fs::path file = folder / "Search.dbf";
        std::string bytes;
        const std::string line = "日本語のテキストです。サイトの構造を確認します。 link ";
        for (int i = 0; i < 100000; ++i) {
            std::string text = "見出し " + std::to_string(i) + "\n";
            for (int l = 0; l < 20; ++l) text += line + std::to_string((i * 7 + l) % 100000) + "\n";
            bytes += searchRecordBytes("http://127.0.0.1:8080/index.html",
                                       {"http://127.0.0.1:8080/p" + std::to_string(i) + ".html",
                                        "ページ " + std::to_string(i), " <Font color=\"slateblue\"> - 1.5KB - </FONT>",
                                        text});
        }
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return file;
    }();
    return made;
}

const SearchDatabase& database() {
    static const SearchDatabase db = SearchDatabase::fromText(readCp932Text(databaseFile()));
    return db;
}

// Reading Search.dbf as a search does when the data has none in memory.
void LoadDatabase(benchmark::State& state) {
    const fs::path file = databaseFile();
    for (auto _ : state) {
        LoadedSearchDatabase loaded = loadSearchDatabase({file.parent_path(), file.parent_path(), false});
        if (loaded.outcome != SearchDatabaseLoad::Loaded) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
    state.counters["pages"] = static_cast<double>(database().size());
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMillisecond);

void WordInNoPage(benchmark::State& state) {
    for (auto _ : state) {
        const SearchResult r = searchSite(database(), "存在しない語");
        if (!r.hits.empty()) state.SkipWithError("found");
    }
}
BENCHMARK(WordInNoPage)->Unit(benchmark::kMillisecond);

// 4,000 hits with their snippets, and the 4,001st.
void WordOnEveryPage(benchmark::State& state) {
    for (auto _ : state) {
        const SearchResult r = searchSite(database(), "構造");
        if (!r.more) state.SkipWithError("not on every page");
    }
}
BENCHMARK(WordOnEveryPage)->Unit(benchmark::kMillisecond);

// The search that reads the file when memory cannot hold the database.
void FileSearch(benchmark::State& state) {
    for (auto _ : state) {
        const SearchResult r = searchSiteFile(databaseFile(), "存在しない語");
        if (!r.hits.empty()) state.SkipWithError("found");
    }
}
BENCHMARK(FileSearch)->Unit(benchmark::kMillisecond);

}  // namespace
