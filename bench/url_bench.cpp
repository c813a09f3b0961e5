// Every link of a crawl goes through resolve, clean-up, encode and the
// in-site test; this measures that path in links per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "url/crawl_settings.h"
#include "url/site_scope.h"
#include "url/url_encoding.h"
#include "url/url_parts.h"
#include "url/url_resolve.h"

namespace {

using namespace corvane;

// A link value and the base address it is resolved against.
struct Link {
    std::string base, value;
};

// Link values as pages carry them: relative and absolute, queries with
// escaped ampersands, Japanese paths, parent steps, fragments, other hosts.
std::vector<Link> realisticLinks() {
    const std::vector<std::string> bases = {
        "http://www.example.co.jp/",
        "http://www.example.co.jp/products/index.html",
        "http://www.example.co.jp/products/camera/eos/spec.html?lang=ja",
        "http://www.example.co.jp/blog/2024/05/日記.html",
    };
    // Four bases times these 25 values give 100 links.
    const std::vector<std::string> values = {
        "index.html", "../index.html", "../../css/style.css", "/images/logo.png", "img/photo_01.jpg",
        "spec.html#top", "#main", "?page=2&amp;sort=date", "list.php?cat=3&amp;id=17&#38;view=full",
        "https://cdn.example.net/lib/jquery.min.js", "http://www.example.co.jp/contact/",
        "//www.example.co.jp/news/", "./detail.html", "製品一覧.html", "お問い合わせ/フォーム.html",
        "http://other.example.com/partner/index.html", "../../../top.html", "news//archive//2023/",
        "search?q=a+b", "mailto:info@example.co.jp", "dir/sub/page%20one.html", "a.html?x=1#frag",
        "../blog/2024/05/", "http://www.example.co.jp/products/camera/", "files/manual.pdf",
    };
    std::vector<Link> links;
    for (const auto& b : bases)
        for (const auto& v : values) links.push_back({b, v});
    return links;
}

void BM_LinkPath(benchmark::State& state) {
    const std::vector<Link> links = realisticLinks();
    CrawlSettings settings;
    settings.startAddress = "http://www.example.co.jp/products/";
    // The start folder is derived from the start address so that the in-site test can use it.
    settings.startFolder = startFolderOf(settings.startAddress);
    const size_t perIteration = 1000;
    size_t next = 0, inside = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < perIteration; ++i) {
            const Link& l = links[next];
            // next wraps at the end of the list, so each 1000-link iteration walks the 100 links
            // ten times. It carries on across iterations.
            next = next + 1 == links.size() ? 0 : next + 1;
            auto resolved = resolveAddress(l.base, l.value);
            // Links that resolveAddress rejects are skipped but still counted in perIteration.
            if (!resolved) continue;
            cleanUpInPlace(*resolved, settings.localIndex);
            std::string encoded = encodeAddress(*resolved);
            // The in-site results are summed and passed to DoNotOptimize after the loop, so the
            // test cannot be dropped.
            inside += isInsideSite(settings, encoded);
            benchmark::DoNotOptimize(encoded.data());
        }
    }
    benchmark::DoNotOptimize(inside);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * perIteration));
    // kIsRate divides the count by the elapsed time, giving links per second.
    state.counters["links/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * perIteration), benchmark::Counter::kIsRate);
}
// 1000 iterations of 1000 links: one million links.
BENCHMARK(BM_LinkPath)->Iterations(1000)->Unit(benchmark::kMillisecond);

void BM_Display(benchmark::State& state) {
    const std::vector<std::string> addresses = {
        "http://www.example.co.jp/%E8%A3%BD%E5%93%81%E4%B8%80%E8%A6%A7.html",
        "http://www.example.co.jp/products/index.html",
        "http://xn--r8jz45g.jp/%E3%83%86%E3%82%B9%E3%83%88/",
        "http://www.example.co.jp/%93%FA%96%7B%8C%EA.html",
    };
    // n counts the addresses displayed, four per iteration, for the rate.
    size_t n = 0;
    for (auto _ : state) {
        for (const auto& a : addresses) benchmark::DoNotOptimize(displayAddress(a));
        n += addresses.size();
    }
    state.counters["addresses/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Display);

}  // namespace
