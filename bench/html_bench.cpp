/*
 * Times `analyzePage` followed by `pageLinks` on two large generated HTML pages, and times
 * `styleSheetReferences` on a large generated style sheet. Each input is built once into a
 * function-local static and reused by every iteration and argument.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "html/css_references.h"
#include "html/html_page.h"

namespace {

using namespace corvane;

// About 5 MB with 50,000 links, images and style attributes among Japanese text.
std::string manyLinksPage() {
    std::string page =
        "<html><head><meta charset=\"utf-8\"><title>サイト案内</title>"
        "<meta name=\"description\" content=\"大きなページ\"><style>p{background:url(bg.png)}</style>"
        "</head><body><h1>一覧</h1>\n";
    // Each of the 50,000 rows adds a style attribute, a link with `hreflang`, an image and a
    // comment.
    for (int i = 0; i < 50000; ++i) {
        std::string n = std::to_string(i);
        page += "<p style=\"c:r\">項目" + n + "<a href=\"/docs/p" + n +
                ".html\" hreflang=ja>詳細</a><img src=\"/i/" + n + ".png\"><!--c--></p>\n";
    }
    page += "</body></html>";
    return page;
}

// One form holding 20,000 fields, each with attributes the action and data
// tests look at.
std::string bigFormPage() {
    std::string page = "<html><head><title>申込</title></head><body><form action=\"/send\" method=\"post\">\n";
    for (int i = 0; i < 20000; ++i) {
        std::string n = std::to_string(i);
        page += "<input name=\"f" + n + "\" formaction=\"/send/" + n + "\" data-action=\"x\" data=\"d" + n +
                "\" src=\"/i/" + n + ".gif\">\n";
    }
    page += "</form></body></html>";
    return page;
}

void fullAnalysis(benchmark::State& state, const std::string& page) {
    size_t candidates = 0;
    for (auto _ : state) {
        // Analysis and link extraction are timed together. `pageLinks` reads the analysed text,
        // and `range(0)` (0 or 1) sets its flag.
        PageAnalysis a = analyzePage("text/html", page);
        PageLinks links = pageLinks(a.text, state.range(0) != 0);
        // Only the last iteration's count is kept. Every iteration analyses the same page, so any
        // iteration would give the same count.
        candidates = links.candidates.size();
        benchmark::DoNotOptimize(links);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
    // Uses decimal megabytes (1e6 bytes).
    state.counters["MB"] = static_cast<double>(page.size()) / 1e6;
    // Reports throughput as the page size times the number of iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_ManyLinks(benchmark::State& state) {
    static const std::string page = manyLinksPage();
    fullAnalysis(state, page);
}
BENCHMARK(BM_ManyLinks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BigForm(benchmark::State& state) {
    static const std::string page = bigFormPage();
    fullAnalysis(state, page);
}
BENCHMARK(BM_BigForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StyleSheet(benchmark::State& state) {
    static const std::string sheet = [] {
        // The sheet has one `@import`, then 50,000 rules, each with a leading comment and a quoted
        // `url()`.
        std::string s = "@import url(base.css);\n";
        for (int i = 0; i < 50000; ++i)
            s += "/* rule " + std::to_string(i) + " */ .c" + std::to_string(i) + " { background: url('/img/" +
                 std::to_string(i) + ".png') no-repeat; }\n";
        return s;
    }();
    for (auto _ : state) benchmark::DoNotOptimize(styleSheetReferences(sheet, false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sheet.size()));
}
BENCHMARK(BM_StyleSheet)->Unit(benchmark::kMillisecond);

}  // namespace
