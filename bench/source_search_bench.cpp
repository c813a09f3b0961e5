#include <benchmark/benchmark.h>

#include <string>

#include "views/page_report.h"
#include "views/source_search.h"

// A 5 MB page with 20,000 links, and searches for its last links.
namespace {

using namespace corvane;

constexpr std::size_t kLinks = 20000;
constexpr std::string_view kBase = "http://example.jp/dir/index.html";

const std::string& bigPage() {
    static const std::string page = [] {
        std::string p = "<html><head><title>大きなページ</title>\n<style>p{margin:0}</style></head><body>\n";
        const std::string filler(150, 'x');
        for (std::size_t i = 0; i < kLinks; ++i) {
            const std::string n = std::to_string(i);
            p += "<p class=\"item\">項目 " + n + " の説明 " + filler + "\n";
            // Every other link absolute, so the escaped-text search can find one.
            p += std::string("<a href=\"") + (i % 2 == 0 ? "http://example.jp/dir/" : "") + "page" + n +
                 ".html?id=" + n + "&amp;x=1\" title=\"data content\"><img src=\"img/i" + std::to_string(i % 500) +
                 ".png\" alt=\"\"></a></p>\n";
        }
        p += "</body></html>\n";
        return p;
    }();
    return page;
}

// Arg 0: the entry as the page writes it, found as an attribute value.
// Arg 1: "&" unescaped, found only by the escaped-text search after every
// attribute was tried. Arg 2: no such link; both searches run to the end.
void SearchNearTheEnd(benchmark::State& state) {
    const std::string& page = bigPage();
    const std::string n = std::to_string(kLinks - 10);
    const std::string entry = "http://example.jp/dir/page" + n + ".html?id=" + n +
                              (state.range(0) == 0 ? "&amp;x=1" : state.range(0) == 1 ? "&x=1" : "&x=2");
    for (auto _ : state) {
        SourceSearchState s;
        auto r = searchInSource(page, entry, kBase, "index.html", s);
        if (r.has_value() != (state.range(0) < 2)) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(r);
    }
    state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(SearchNearTheEnd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A 10 MB page of Japanese text, markup, entities and blanks, counted as
// the page properties report counts its body.
void CountBodyCharacters(benchmark::State& state) {
    static const std::string page = [] {
        std::string p = "<html><head><title>文字数</title></head><body>\n";
        const std::string block =
            "<div class=\"item\"><p>日本語の本文　テキスト &amp; more&nbsp;text <a href=\"x.html\">リンク</a>"
            " ｶﾀｶﾅ a << b &quot;q&quot;</p></div>\r\n";
        while (p.size() < 10'000'000) p += block;
        p += "</body></html>\n";
        return p;
    }();
    for (auto _ : state) {
        const auto count = countBodyCharacters(page);
        if (!count || *count == 0) state.SkipWithError("no count");
        benchmark::DoNotOptimize(count);
    }
    state.counters["bytes"] = static_cast<double>(page.size());
}
BENCHMARK(CountBodyCharacters)->Unit(benchmark::kMillisecond);

}  // namespace
