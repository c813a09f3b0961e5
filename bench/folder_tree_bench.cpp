/*
 * Times the folder step over one synthetic crawl of 100,000 files that `site()` builds once and
 * every case shares. The first two cases build the tree with `buildFolders` and then fill it with
 * `buildDirectoryInformation`, either in memory or through a `SiteDataWriter`. The third rebuilds
 * a structure from the `lines()` and `folders()` of an already built one, recomputes the totals
 * and adds the file and subfolder items in that order. The last case inserts 100 files into a
 * fresh copy of a fully built structure.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sitedata/folder_structure.h"
#include "url/url_parts.h"
#include "sitedata/site_data_writer.h"
#include "sitedata/site_model.h"

// The folder step at the end of a crawl: 100,000 files in 10,000 leaf
// folders three levels deep (10 x 10 x 100), 70 % pages and 30 % resources.
namespace {

// Generated input shared by all cases: the page and resource entries, plus the folder list in the
// order `sorted()` returns, as `buildFolders` receives it.
struct Site {
    std::vector<corvane::PageEntry> pages;
    std::vector<corvane::ResourceEntry> resources;
    std::vector<std::string> fileFolders;
};

// The function-local static is filled by the lambda on the first call only. Later calls and later
// cases reuse the same data, so generation is never timed.
const Site& site() {
    static const Site s = [] {
        Site s;
        corvane::SiteModel model;
        for (int k = 0; k < 100000; ++k) {
            // Ten files fall into each leaf. For example, k = 12345 gives leaf 2345, which becomes
            // folder d2/e3/f45.
            const int leaf = k % 10000;
            const std::string folder = "http://bench.example.jp/d" + std::to_string(leaf / 1000) + "/e" +
                                       std::to_string(leaf / 100 % 10) + "/f" + std::to_string(leaf % 100);
            // For k = 12345: 12345 % 700 = 445, so the value is "*45445.5". Pages keep the leading
            // "*"; resources drop it (see `substr(1)` below).
            const std::string date = "*" + std::to_string(45000 + k % 700) + ".5";
            // Seven of every ten k values become pages, and the other three become resources.
            if (k % 10 < 7) {
                corvane::PageEntry p;
                p.title = "ページ " + std::to_string(k);
                p.address = folder + "/page" + std::to_string(k) + ".html";
                p.size = std::to_string(1000 + k % 5000);
                p.type = "text/html#%2";
                p.dateValue = date;
                p.icon = 13;
                s.pages.push_back(std::move(p));
            } else {
                corvane::ResourceEntry r;
                r.address = folder + "/image" + std::to_string(k) + ".png";
                r.name = "image" + std::to_string(k) + ".png";
                r.size = k % 13 ? std::to_string(20000 + k) : "??";
                r.type = "image/png";
                r.dateValue = k % 17 ? date.substr(1) : "??";
                r.icon = 14;
                s.resources.push_back(std::move(r));
            }
            // Each file inserts its folder. The sorted result is taken once, after the loop.
            model.fileFolders.insert(folder);
        }
        s.fileFolders = model.fileFolders.sorted();
        return s;
    }();
    return s;
}

std::filesystem::path tempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    // `mkdtemp` replaces the XXXXXX in the buffer itself, so `pattern` ends up holding the created
    // folder's name. On failure the case stops with an exception.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

void FolderTreeAndDirectoryInformation(benchmark::State& state) {
    const Site& s = site();
    for (auto _ : state) {
        corvane::FolderStructure structure;
        structure.buildFolders(s.fileFolders);
        structure.buildDirectoryInformation(s.pages, s.resources);
        // Keeps the result alive so the build isn't discarded as unused.
        benchmark::DoNotOptimize(structure.groups().data());
    }
    // Throughput is counted in files: 100,000 per iteration.
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(FolderTreeAndDirectoryInformation)->Unit(benchmark::kMillisecond);

// The same with the work files written (Pth.cvx, Fdrs.cvx), as a run does.
void FolderTreeWithWorkFiles(benchmark::State& state) {
    const Site& s = site();
    const auto dir = tempFolder();
    for (auto _ : state) {
        // A new writer is made in each iteration, but all of them write into the same temporary
        // folder. That folder is removed only once the loop ends.
        corvane::SiteDataWriter writer(corvane::SiteDataFolder(dir), corvane::RunFiles{});
        corvane::FolderStructure structure;
        structure.buildFolders(s.fileFolders, nullptr, &writer);
        structure.buildDirectoryInformation(s.pages, s.resources, nullptr, &writer);
        writer.close();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    std::filesystem::remove_all(dir);
}
BENCHMARK(FolderTreeWithWorkFiles)->Unit(benchmark::kMillisecond);

// Loading: the tree from saved lines and the totals computed anew.
void TreeFromLinesAndRecomputedTotals(benchmark::State& state) {
    const Site& s = site();
    // Built once, outside the timed loop. Only its `lines()` and `folders()` feed the timed
    // rebuild.
    corvane::FolderStructure built;
    built.buildFolders(s.fileFolders);
    for (auto _ : state) {
        corvane::FolderStructure loaded;
        loaded.buildFromLines(built.lines(), built.folders());
        loaded.recomputeFolderInformation(s.pages, s.resources);
        loaded.addFileItems(s.pages, s.resources);
        loaded.addSubFolderItems();
        benchmark::DoNotOptimize(loaded.groups().data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(TreeFromLinesAndRecomputedTotals)->Unit(benchmark::kMillisecond);

// Re-check: 100 files in new folders inserted into the built structure.
void InsertNewFolders(benchmark::State& state) {
    const Site& s = site();
    corvane::FolderStructure base;
    base.buildFolders(s.fileFolders);
    base.buildDirectoryInformation(s.pages, s.resources);
    for (auto _ : state) {
        // The copy runs with the clock paused, so each iteration inserts into an unchanged base.
        // Without the copy, later iterations would find the new folders already present.
        state.PauseTiming();
        corvane::FolderStructure structure = base;
        state.ResumeTiming();
        for (int k = 0; k < 100; ++k) {
            corvane::FolderFileEntry file;
            // Puts k under d0 to d9 in a new folder new0 to new99 of its own. For example, k = 23
            // gives d3/new23/x.html.
            file.address = "http://bench.example.jp/d" + std::to_string(k % 10) + "/new" + std::to_string(k) + "/x.html";
            file.size = "10";
            structure.insertFile(file, {false, static_cast<std::uint32_t>(k)});
        }
        benchmark::DoNotOptimize(structure.size());
    }
}
BENCHMARK(InsertNewFolders)->Unit(benchmark::kMillisecond);

}  // namespace
