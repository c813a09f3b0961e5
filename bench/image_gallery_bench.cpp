/*
 * Builds one large site model once and times two things on it: building its image list from
 * resources added in shuffled order, and rendering the HTML of one gallery page from that list.
 * The gallery case builds the list once into a static, so only the page rendering is timed there.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "sitedata/site_model.h"
#include "url/url_encoding.h"
#include "views/image_gallery.h"

// A site of 100,000 pages with 60,000 resources, 50,000 of them images,
// added in no particular order; its image list and one gallery page.
namespace {

using namespace corvane;

constexpr std::size_t kPages = 100000;
constexpr std::size_t kImages = 50000;
constexpr std::size_t kOthers = 10000;

const SiteModel& bigSite() {
    static const SiteModel model = [] {
        SiteModel m;
        m.reservePages(kPages);
        for (std::size_t i = 0; i < kPages; ++i) {
            PageEntry p;
            p.address = "http://example.jp/dir" + std::to_string(i % 300) + "/page" + std::to_string(i) + ".html";
            p.type = "text/html#%2";
            p.size = std::to_string(1000 + i % 5000);
            m.addPage(std::move(p));
        }
        for (std::size_t k = 0; k < kImages + kOthers; ++k) {
            // A fixed permutation, so the list has to be sorted.
            const std::size_t i = (k * 7919) % (kImages + kOthers);
            ResourceEntry r;
            // Indexes below 50,000 are PNG images; the remaining 10,000 are scripts, which the
            // image list has to skip.
            const bool image = i < kImages;
            // Every index divisible by 7 gets the long Japanese name, which `encodeAddress` then
            // encodes into the address.
            const std::string name = (i % 7 ? "image" : "写真とても長い名前の画像ファイル") + std::to_string(i);
            r.address = encodeAddress("http://example.jp/img" + std::to_string(i % 200) + "/" + name +
                                      (image ? ".png" : ".js"));
            r.type = image ? "image/png" : "application/javascript";
            r.date = i % 11 ? "2026/01/02 03:04:05" : "$3f2a9c";
            r.size = i % 13 ? std::to_string(500 + i * 37) : "??";
            m.addResource(std::move(r));
        }
        return m;
    }();
    return model;
}

void ImageListBuild(benchmark::State& state) {
    const SiteModel& m = bigSite();
    std::size_t n = 0;
    for (auto _ : state) {
        auto list = imageList(m);
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    // Shows the length of the list from the last iteration.
    state.counters["images"] = static_cast<double>(n);
}
BENCHMARK(ImageListBuild)->Unit(benchmark::kMillisecond);

// Page 1,235 of 2,500: a full page with both group links in its pager.
void GalleryPage(benchmark::State& state) {
    static const auto list = imageList(bigSite());
    // Arg 0 is the first page and 1234 a page in the middle. The index is passed to
    // `galleryPageHtml` as given.
    const std::size_t page = static_cast<std::size_t>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string html = galleryPageHtml(list, page);
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(GalleryPage)->Arg(0)->Arg(1234)->Unit(benchmark::kMicrosecond);

}  // namespace
