/*
 * Writes the temporary data of a finished 100,000-page run and times `saveSiteData` compressing it
 * into a new saved folder, once on one thread and once on two. Every iteration saves under a fresh
 * name, and the whole temporary home is removed afterwards.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "common/prompter.h"
#include "sitedata/data_files.h"
#include "sitedata/link_lines.h"
#include "sitedata/page_record.h"
#include "sitedata/record_file.h"
#include "sitedata/resource_record.h"
#include "sitedata/run_description.h"
#include "sitedata/saved_data_save.h"

// Saving a 100,000-page run: every data file compressed into a saved
// folder, on one thread and on two.
namespace {

namespace fs = std::filesystem;
using namespace corvane;

fs::path tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Answers Yes and takes the preset choice, so saving never stops for input.
class Silent : public Prompter {
public:
    PromptAnswer ask(const PromptRequest&) override { return PromptAnswer::Yes; }
    PromptAnswer askWithCheck(const PromptRequest&, bool&) override { return PromptAnswer::Yes; }
    int choose(const std::string&, const std::string&, const std::vector<std::string>&, int p) override { return p; }
};

// Words drawn at random, so the lists compress as real ones do rather
// than as repeated lines.
struct Words {
    // A fixed seed gives the same data on every run.
    std::mt19937 rng{42};
    std::vector<std::string> pool = {"会社", "案内", "製品", "サービス", "お知らせ", "採用", "情報", "news",
                                     "about", "contact", "index", "support", "2024", "blog", "event", "faq"};
    std::string pick(int n) {
        std::string s;
        // Joins n words with single spaces and no trailing space.
        for (int i = 0; i < n; ++i) s += pool[rng() % pool.size()] + (i + 1 < n ? " " : "");
        return s;
    }
    // Adding 8 to `% 8` picks only from the last eight pool words, giving a path such as
    // "about/index123".
    std::string path() { return pool[rng() % 8 + 8] + "/" + pool[rng() % 8 + 8] + std::to_string(rng() % 100000); }
};

// The temporary data of a finished run of `pages` pages with ten links each.
void writeRun(const fs::path& home, int pages) {
    const fs::path dir = home / datafile::kTemporaryFolder;
    fs::create_directories(dir);
    Words w;
    std::vector<std::string> addresses;
    for (int i = 0; i < pages; ++i) addresses.push_back("http://example.jp/" + w.path() + "/p" + std::to_string(i) + ".html");
    {
        RecordWriter list(dir / datafile::kList, RecordWriter::Mode::Create);
        for (int i = 0; i < pages; ++i) {
            // Page i's referrer is the address at i / 2, so page 0 refers to itself and page 5 to
            // page 2.
            PageRecord p{w.pick(4), std::to_string(i), addresses[static_cast<std::size_t>(i / 2)], addresses[static_cast<std::size_t>(i)],
                         "*" + std::to_string(45000 + i % 900) + ".5", std::to_string(2000 + w.rng() % 50000),
                         "text/html#%2", 13, w.pick(12), w.pick(5), "<h1>" + w.pick(3) + "</h1>$#A1$#B"};
            list.write(p.toLines());
        }
        list.close();
    }
    RecordWriter bin(dir / datafile::kBinList, RecordWriter::Mode::Create);
    // One resource per five pages: 20,000 here, each referring to the page with the same index.
    for (int i = 0; i < pages / 5; ++i)
        bin.write(ResourceRecord{"img" + std::to_string(i) + ".png", std::to_string(i),
                                 "http://example.jp/img/img" + std::to_string(i) + ".png", "*45000.25",
                                 std::to_string(w.rng() % 90000), addresses[static_cast<std::size_t>(i)], "image/png", 14}
                      .toLines());
    bin.close();
    RecordWriter links(dir / datafile::kLinks, RecordWriter::Mode::Create);
    RecordWriter sources(dir / datafile::kLinks2, RecordWriter::Mode::Create);
    RecordWriter pairs(dir / datafile::kLinks3, RecordWriter::Mode::Create);
    RecordWriter maps(dir / datafile::kLinks4, RecordWriter::Mode::Create);
    RecordWriter requests(dir / datafile::kRequests, RecordWriter::Mode::Create);
    RecordWriter checked(dir / datafile::kChecked, RecordWriter::Mode::Create);
    for (int i = 0; i < pages; ++i) {
        const auto& a = addresses[static_cast<std::size_t>(i)];
        links.writeLine(a);
        sources.writeLine(a);
        requests.writeLine(a);
        checked.writeLine(a);
        for (int k = 0; k < 10; ++k) {
            // Targets are drawn at random, so a page may link to the same target more than once.
            const std::size_t target = w.rng() % static_cast<std::size_t>(pages);
            pairs.writeLine(LinkPairLine{static_cast<std::size_t>(i), LinkKind::Navigation, target, {}}.format());
            maps.writeLine(LinkMapLine{target, static_cast<std::size_t>(i), false}.format());
        }
    }
    // All six link and request files are closed before the description is written.
    for (auto* f : {&links, &sources, &pairs, &maps, &requests, &checked}) f->close();
    DescriptionFile description(dir / datafile::kDescription);
    RunStart start;
    start.url = "http://example.jp/";
    start.dataPath = dir.string();
    description.writeStart(start);
    description.writeCounts(pages, 0);
}

void SaveRun(benchmark::State& state) {
    const fs::path home = tempFolder();
    writeRun(home, 100000);
    std::uint64_t bytes = 0, largest = 0;
    // Adds up the plain size and finds the largest file before saving, to report as counters.
    for (const auto& e : fs::directory_iterator(home / datafile::kTemporaryFolder)) {
        bytes += e.file_size();
        largest = std::max<std::uint64_t>(largest, e.file_size());
    }
    Silent prompter;
    int n = 0;
    for (auto _ : state) {
        SiteModel model;
        model.identity.temporary = true;
        ChangeSet log;
        SaveContext ctx(home, model, log, prompter);
        // `range(0)` (1 or 2) sets the thread count.
        ctx.threads = static_cast<unsigned>(state.range(0));
        std::string failure;
        // A new name per iteration, so each save goes to an empty target rather than over the last
        // one.
        const std::string name = "bench" + std::to_string(++n);
        // On failure, `saveSiteData`'s message becomes the skip reason.
        if (!saveSiteData(ctx, name, home / "saved" / name, failure))
            state.SkipWithError(failure.c_str());
    }
    state.counters["plain_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["largest_MB"] = static_cast<double>(largest) / 1e6;
    fs::remove_all(home);
}
// Real time is used because CPU time would miss the work of a second thread. Two iterations keep
// the run short.
BENCHMARK(SaveRun)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
