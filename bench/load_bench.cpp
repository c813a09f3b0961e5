/*
 * Writes a 100,000-page site once into a temporary home, then times loading it in two forms: as
 * plain last-run files under "_TemporaryData" and as compressed saved data named "Bench" and
 * registered in the configuration file. `data()` runs the setup and one untimed load of each form,
 * and `load()` then times fresh loads.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ini.h"
#include "common/linefile.h"
#include "common/prompter.h"
#include "sitedata/folder_structure.h"
#include "sitedata/folder_tree.h"
#include "sitedata/compressed_file.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/page_record.h"
#include "sitedata/record_file.h"
#include "sitedata/resource_record.h"
#include "sitedata/site_loader.h"

// Loading a site of 100,000 pages and 20,000 resources in 1,000 folders,
// with five links per page, written with the record writers: once as the
// last run's plain files and once as saved, compressed data. The first
// load writes the folder totals and child lists; the timed loads read them.
namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr int kPages = 100000;
constexpr int kResources = 20000;
constexpr int kFolders = 1000;
constexpr int kLinksPerPage = 5;

// Answers every prompt with Yes and every choice with its preset, so loading never waits for
// input.
class AnswerAll : public Prompter {
public:
    PromptAnswer ask(const PromptRequest&) override { return PromptAnswer::Yes; }
    PromptAnswer askWithCheck(const PromptRequest& r, bool&) override { return ask(r); }
    int choose(const std::string&, const std::string&, const std::vector<std::string>&, int p) override { return p; }
};

std::string folderOfIndex(int i) {
    // For example, i = 1234 gives d12/e34. The 1,000 folders use d0 to d9, each with e0 to e99.
    return "http://bench.example.jp/d" + std::to_string(i / 100) + "/e" + std::to_string(i % 100);
}

void writeSite(const fs::path& dir) {
    fs::create_directories(dir);
    std::vector<std::string> fileFolders;
    for (int f = 0; f < kFolders; ++f) fileFolders.push_back(folderOfIndex(f));
    // The folder list derived from the 1,000 leaf folders is written both as a path file and as
    // tree lines.
    const auto folders = collectFolders(fileFolders);
    writeCp932Lines(dir / datafile::kPath, folders);
    writeCp932Lines(dir / datafile::kTree, treeLines(folders));
    // The icon keys are the initial set with ".png" added.
    std::vector<std::string> icons(datafile::kInitialIconKeys.begin(), datafile::kInitialIconKeys.end());
    icons.push_back(".png");
    writeCp932Lines(dir / datafile::kIcons, icons);

    std::vector<std::string> targets, sources, pairs, map;
    {
        RecordWriter list(dir / datafile::kList, RecordWriter::Mode::Create);
        for (int k = 0; k < kPages; ++k) {
            const std::string address = folderOfIndex(k % kFolders) + "/page" + std::to_string(k) + ".html";
            // `sources[0]` is read only from k = 1 on. For k = 0 the vector is still empty, so the
            // first page gets an empty field instead.
            PageRecord p{"ページ " + std::to_string(k) + " の題名", std::to_string(k), k ? sources[0] : "", address,
                         "*" + std::to_string(45000 + k % 700) + ".5", std::to_string(1000 + k % 5000),
                         "text/html#%2", 13, "説明の文 " + std::to_string(k), "キー,ワード",
                         "<h1>見出し</h1>$#A1$#B"};
            list.write(p.toLines());
            sources.push_back(address);
            targets.push_back(address);
        }
    }
    {
        RecordWriter bin(dir / datafile::kBinList, RecordWriter::Mode::Create);
        for (int k = 0; k < kResources; ++k) {
            const std::string address = folderOfIndex(k % kFolders) + "/image" + std::to_string(k) + ".png";
            // Resource k refers to page k's address. This is valid because `kResources` is smaller
            // than `kPages`.
            bin.write(ResourceRecord{"image" + std::to_string(k) + ".png", std::to_string(k), address,
                                     "*45000.25", std::to_string(20000 + k), sources[k], "image/png", 14}
                          .toLines());
            // Targets hold the pages first (0 to 99,999) and then the resources (100,000 to
            // 119,999). The link indexes below depend on this order.
            targets.push_back(address);
        }
    }
    for (int k = 0; k < kPages; ++k)
        for (int l = 0; l < kLinksPerPage; ++l) {
            // There are 120,000 targets. For example, k = 1, l = 1 gives (7 + 13331) % 120000 =
            // 13338. Link 0 is embedded, the others navigation, and link 2 carries "#top".
            const std::size_t target = (static_cast<std::size_t>(k) * 7 + l * 13331) % targets.size();
            pairs.push_back(LinkPairLine{static_cast<std::size_t>(k), l ? LinkKind::Navigation : LinkKind::Embedded,
                                         target, l == 2 ? "#top" : ""}
                                .format());
            map.push_back(LinkMapLine{target, static_cast<std::size_t>(k), false}.format());
        }
    writeCp932Lines(dir / datafile::kLinks, targets);
    writeCp932Lines(dir / datafile::kLinks2, sources);
    writeCp932Lines(dir / datafile::kLinks3, pairs);
    writeCp932Lines(dir / datafile::kLinks4, map);
    IniFile(dir / datafile::kDescription)
        .write({{"site_data", "URL", sources[0]}, {"site_data", "check_list_cvx", "1"},
                {"site_data", "checked", std::to_string(kPages)}});
}

struct BenchData {
    fs::path home;
    LoadOptions options;
};

const BenchData& data() {
    static const BenchData d = [] {
        // Setup runs once per process. It aborts on any failure because the benchmark state isn't
        // available here to report it.
        std::string pattern = (fs::temp_directory_path() / "corvane-load-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        BenchData b;
        b.home = pattern;
        ::setenv("CORVANE_HOME", pattern.c_str(), 1);
        b.options.environment = {b.home, b.home / "CORVX.ini"};
        writeSite(b.home / "_TemporaryData");
        // Saved data: the same files compressed and registered.
        const fs::path saved = b.home / "Bench";
        fs::create_directories(saved);
        for (const auto& e : fs::directory_iterator(b.home / "_TemporaryData"))
            if (e.path().extension() == ".cvx") compressFile(e.path(), saved / compressedPath(e.path()).filename());
        IniFile(b.options.environment.configFile)
            .write({{"saved data", "Bench", saved.string()},
                    {"Bench", "URL", folderOfIndex(0) + "/page0.html"},
                    {"Bench", "data_path", saved.string()},
                    {"Bench", "check_list_cvx", "1"}});
        AnswerAll yes;
        // One untimed load of each form first. As the header notes, this first load writes the
        // folder totals and child lists, so the timed loads read them.
        for (const char* name : {"_TemporaryData", "Bench"}) {
            SiteModel warm;
            if (!loadSiteData(name, warm, yes, silentProgress(), b.options).loaded()) std::abort();
        }
        return b;
    }();
    return d;
}

void load(benchmark::State& state, const char* name) {
    const BenchData& d = data();
    AnswerAll yes;
    for (auto _ : state) {
        auto model = std::make_unique<SiteModel>();
        const LoadResult r = loadSiteData(name, *model, yes, silentProgress(), d.options);
        // A load counts as failed when it doesn't report success or yields fewer or more than
        // 100,000 pages.
        if (!r.loaded() || model->pages().size() != kPages) state.SkipWithError("load failed");
        // Freeing the loaded data is not part of the load.
        state.PauseTiming();
        // The model is freed with the clock paused, so each timed iteration covers loading alone.
        model.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = kPages;
}

void BM_LoadTemporaryData(benchmark::State& state) { load(state, "_TemporaryData"); }
void BM_LoadSavedData(benchmark::State& state) { load(state, "Bench"); }

// Each load is slow, so the iteration count is fixed at three.
BENCHMARK(BM_LoadTemporaryData)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSavedData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
