/*
 * Measures building the site report from saved data and converting its HTML to code page 932, with
 * the page count given as the benchmark argument. makeModel fills a SiteModel once, outside the
 * timed loop. SiteReport gives the report stored facts up front, so no lookup is made. Each
 * iteration then times buildSiteReport followed by utf8ToCp932. Items processed are pages, so the
 * rate reads as pages per second.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/datetime.h"
#include "common/encoding.h"
#include "reports/site_report.h"
#include "sitedata/site_model.h"

// The site report of saved data without a lookup: the date scan of every
// file, the ten periods and the page in code page 932.
namespace {

// `pages` pages and a resource for every fourth, dated over three years,
// one file in fifty of unknown date.
std::unique_ptr<corvane::SiteModel> makeModel(int pages) {
    auto model = std::make_unique<corvane::SiteModel>();
    model->reservePages(static_cast<std::size_t>(pages));
    auto date = [](int k) { return k % 50 ? std::to_string(44000 + k % 1100) + "." + std::to_string(k % 10) : "??"; };
    for (int k = 0; k < pages; ++k) {
        // k/1000 puts each thousand pages into their own folder: d0, d1 and so on.
        const std::string folder = "http://bench.example.jp/d" + std::to_string(k / 1000) + "/";
        corvane::PageEntry p;
        p.title = "ページ " + std::to_string(k);
        p.address = folder + "page" + std::to_string(k) + ".html";
        p.size = std::to_string(1000 + k % 5000);
        p.type = "text/html#%2";
        p.dateValue = date(k);
        p.date = p.dateValue == "??" ? "??" : "2023/01/01 00:00:00";
        model->addPage(std::move(p));
        if (k % 4 == 0) {
            corvane::ResourceEntry r;
            r.address = folder + "image" + std::to_string(k) + ".png";
            // k is a multiple of 4, so k+1 is odd and never a multiple of 50: resources always get
            // a known date.
            r.dateValue = date(k + 1);
            model->addResource(std::move(r));
        }
    }
    corvane::DataIdentity& id = model->identity;
    id.startAddress = "http://bench.example.jp/";
    id.currentDataName = "bench";
    id.currentDataFolder = "/nonexistent/bench/";
    id.totalSize = 123456789;
    return model;
}

void SiteReport(benchmark::State& state) {
    const auto model = makeModel(static_cast<int>(state.range(0)));
    corvane::ReportFacts facts;
    facts.stored = corvane::StoredReport{};
    // Stored facts and counts stand in for what a lookup would supply, so the report runs from
    // them alone.
    facts.stored->facts = {"200 OK", "bench.example.jp", "192.0.2.1", "(bench.example.jp)", "*45000.5", "nginx"};
    facts.stored->counts = {120000, 100000, 20000};
    facts.stored->missionDate = 45100.5;
    const corvane::ReportInputs inputs;
    for (auto _ : state) {
        const corvane::SiteReport report =
            corvane::buildSiteReport(*model, inputs, facts, std::chrono::system_clock::now());
        const std::string page = corvane::utf8ToCp932(report.html, corvane::Unmappable::NumericRef);
        benchmark::DoNotOptimize(page.data());
    }
    // Each iteration counts as many items as the model has pages.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SiteReport)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
