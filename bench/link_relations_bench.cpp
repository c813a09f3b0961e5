/*
 * Builds the link tables of a 100,000-page site once and times four queries: all pages linking to
 * one image, the same query capped at 35 results, the targets of one page, and a count over all
 * links with the flag on and off.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "sitedata/link_lines.h"
#include "sitedata/site_model.h"
#include "views/link_counts.h"
#include "views/link_relations.h"

// The link data of a site of 100,000 pages, each with 30 links (20 to
// other pages, 8 resources, 2 anchors), and lookups on it.
namespace {

using namespace corvane;

constexpr std::size_t kPages = 100000;

const SiteModel& bigSite() {
    static const SiteModel model = [] {
        SiteModel m;
        for (std::size_t i = 0; i < kPages; ++i) {
            const std::string page = "http://example.jp/dir" + std::to_string(i % 300) + "/page" + std::to_string(i) + ".html";
            // Each page is appended to both lists, so a page's index is the same as a source and
            // as a target. The 2,000 images follow as targets kPages to kPages + 1999.
            m.linkSources.append(page);
            m.linkTargets.append(page);
        }
        for (std::size_t i = 0; i < 2000; ++i) m.linkTargets.append("http://example.jp/img/i" + std::to_string(i) + ".png");
        std::string map;
        for (std::size_t s = 0; s < kPages; ++s) {
            for (std::size_t k = 0; k < 20; ++k) {
                // Spreads a page's 20 navigation targets across the site. For example, s = 1, k =
                // 0 gives 7919.
                const std::size_t t = (s * 7919 + k * 104729) % kPages;
                m.linkPairs.append(LinkPairLine{s, LinkKind::Navigation, t, {}}.format());
                // Every pair line has a matching map line with target and source swapped. The map
                // lines are joined into one newline-separated string.
                map += LinkMapLine{t, s, false}.format() + "\n";
            }
            for (std::size_t k = 0; k < 8; ++k) {
                // Image targets: page s links to images (s + k) % 2000 for k = 0 to 7, offset past
                // the pages.
                const std::size_t t = kPages + (s + k) % 2000;
                m.linkPairs.append(LinkPairLine{s, LinkKind::Embedded, t, {}}.format());
                map += LinkMapLine{t, s, false}.format() + "\n";
            }
            // Each page gets two in-page lines, identical, both pointing at itself with "#top".
            m.linkPairs.append(LinkPairLine{s, LinkKind::InPage, s, "#top"}.format());
            m.linkPairs.append(LinkPairLine{s, LinkKind::InPage, s, "#top"}.format());
        }
        m.linkMapText = std::move(map);
        return m;
    }();
    return model;
}

void LinkFromLookup(benchmark::State& state) {
    const SiteModel& m = bigSite();
    const std::string address = m.linkTargets[kPages + 5];  // an image used by 8 pages
    for (auto _ : state) benchmark::DoNotOptimize(findLinkingPages(m, address));
    // Reports the size of the map text in decimal megabytes.
    state.counters["map_MB"] = static_cast<double>(m.linkMapText.size()) / 1e6;
}
BENCHMARK(LinkFromLookup)->Unit(benchmark::kMillisecond);

void LinkFromMenuLookup(benchmark::State& state) {
    const SiteModel& m = bigSite();
    const std::string address = m.linkTargets[kPages + 5];
    LinkFromOptions o;
    o.limit = 35;
    for (auto _ : state) benchmark::DoNotOptimize(findLinkingPages(m, address, o));
}
BENCHMARK(LinkFromMenuLookup)->Unit(benchmark::kMillisecond);

void LinkToLookup(benchmark::State& state) {
    const SiteModel& m = bigSite();
    const std::string page = m.linkSources[kPages / 2];
    for (auto _ : state) benchmark::DoNotOptimize(findLinkTargets(m, page));
    state.counters["pair_lines"] = static_cast<double>(m.linkPairs.size());
}
BENCHMARK(LinkToLookup)->Unit(benchmark::kMillisecond);

void LinkCountRunAll(benchmark::State& state) {
    const SiteModel& m = bigSite();
    // `range(0)` (0 or 1) is passed as `countLinks`'s flag.
    for (auto _ : state) benchmark::DoNotOptimize(countLinks(m, state.range(0) != 0));
}
BENCHMARK(LinkCountRunAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
