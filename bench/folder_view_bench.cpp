/*
 * Times the folder listing that views build from a site model. The cases cover building the
 * listing at three sizes, every tree node's text and icon, sorting a single 100,000-file folder by
 * each column, syncing the preview to shown addresses, and the properties of a page, a resource
 * and a folder. `makeModel` generates the files, builds the folder structure and stores it in the
 * model before returning. `model()` caches one model per (file count, one-folder) pair, so each is
 * generated once, however many cases use it.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "sitedata/folder_structure.h"
#include "sitedata/site_model.h"
#include "views/folder_listing.h"
#include "views/folder_view_texts.h"
#include "views/preview_sync.h"
#include "views/properties_view.h"

// The views' index over the site model: n files in n / 10 leaf folders
// three levels deep, or all of them in one folder.
namespace {

std::unique_ptr<corvane::SiteModel> makeModel(int files, bool oneFolder) {
    auto model = std::make_unique<corvane::SiteModel>();
    // For 25,000 files this gives 2,500 leaves of ten files each. Below ten files it still gives
    // one leaf, which avoids taking a remainder by zero.
    const int leaves = std::max(1, files / 10);
    for (int k = 0; k < files; ++k) {
        const int leaf = k % leaves;
        // In the one-folder form, every file shares ".../all" and the d/e/f numbering is not used.
        const std::string folder = oneFolder ? std::string("http://bench.example.jp/all")
                                             : "http://bench.example.jp/d" + std::to_string(leaf / 1000) + "/e" +
                                                   std::to_string(leaf / 100 % 10) + "/f" + std::to_string(leaf % 100);
        const std::string date = "*" + std::to_string(45000 + k % 700) + ".5";
        if (k % 10 < 7) {
            corvane::PageEntry p;
            p.title = "ページ " + std::to_string(k);
            p.address = folder + "/page" + std::to_string(k) + ".html";
            p.size = std::to_string(1000 + k % 5000);
            p.type = "text/html#%2";
            p.date = "2026/01/01 00:00:00";
            p.dateValue = date;
            p.icon = 13;
            model->addPage(std::move(p));
        } else {
            corvane::ResourceEntry r;
            r.address = folder + "/image" + std::to_string(k) + ".png";
            r.name = "image" + std::to_string(k) + ".png";
            r.size = k % 13 ? std::to_string(20000 + k) : "??";
            r.type = "image/png";
            r.dateValue = k % 17 ? date.substr(1) : "??";
            r.icon = 14;
            model->addResource(std::move(r));
        }
        model->fileFolders.insert(folder);
    }
    // The tree and its totals are computed from the model's own pages and resources, then stored
    // back into the model with `storeIn`.
    corvane::FolderStructure structure;
    structure.buildFolders(model->fileFolders.sorted());
    structure.buildDirectoryInformation(model->pages(), model->resources());
    structure.storeIn(*model);
    return model;
}

const corvane::SiteModel& model(int files, bool oneFolder) {
    // The cache lives for the whole process and is filled lazily. References returned earlier stay
    // valid as the map grows, because each model sits behind its own `unique_ptr`.
    static std::map<std::pair<int, bool>, std::unique_ptr<corvane::SiteModel>> models;
    auto& m = models[{files, oneFolder}];
    if (!m) m = makeModel(files, oneFolder);
    return *m;
}

void ListingBuild(benchmark::State& state) {
    const auto& m = model(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        corvane::FolderListing listing;
        listing.build(m);
        benchmark::DoNotOptimize(listing.nodes().data());
    }
    // Together with `Complexity(oN)`, this lets the library fit the three timings against the file
    // count.
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ListingBuild)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Every node's text, icon and hint, as a fully expanded tree asks for them.
void TreeTexts(benchmark::State& state) {
    const auto& m = model(100000, false);
    corvane::FolderListing listing;
    listing.build(m);
    for (auto _ : state) {
        std::size_t n = 0;
        // Visits every node, as a fully expanded tree would. Text lengths and icon values are
        // summed into `n` so that neither call can be dropped.
        for (std::size_t i = 0; i < listing.nodes().size(); ++i) {
            n += corvane::treeNodeText(listing, i).size();
            n += static_cast<std::size_t>(corvane::treeNodeIcon(listing, i, false));
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(TreeTexts)->Unit(benchmark::kMillisecond);

// A folder of 100,000 files sorted by each column.
void SortOneBigFolder(benchmark::State& state) {
    const auto& m = model(100000, true);
    corvane::FolderListing listing;
    listing.build(m);
    // The optional is dereferenced unchecked. This relies on `makeModel` having put every file
    // under exactly this address.
    const std::size_t folder = *listing.folderIndexOf("http://bench.example.jp/all");
    for (auto _ : state) {
        // `range(0)` runs 0 to 4 through `DenseRange` and is passed as the sort column.
        auto order = corvane::sortedGroup(listing, folder, static_cast<int>(state.range(0)), false);
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(SortOneBigFolder)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The preview's site synchronisation of one shown page: a page of the
// site, an external link, a redirect target and an unknown address, on
// 100,000 files with 50,000 external links and 10,000 redirects.
void PreviewSiteSync(benchmark::State& state) {
    const bool oneFolder = state.range(0) != 0;
    // This case keeps a cache of its own because it adds external links and redirects. Those must
    // not appear in the models that `model()` shares with the other cases.
    static std::map<bool, std::unique_ptr<corvane::SiteModel>> models;
    auto& m = models[oneFolder];
    if (!m) {
        m = makeModel(100000, oneFolder);
        // The host number cycles through 97 values, for example i = 100 gives other3. The page
        // number stays unique.
        for (int i = 0; i < 50000; ++i) m->externalLinks.push_back({"http://other" + std::to_string(i % 97) + ".example.jp/p" + std::to_string(i) + ".html"});
        for (int i = 0; i < 10000; ++i)
            m->addRedirect({"http://bench.example.jp/old" + std::to_string(i) + ".html",
                            "http://moved.example.jp/new" + std::to_string(i) + ".html", 1});
    }
    // The listing and the preview index are built once per argument, outside the timing.
    corvane::FolderListing listing;
    listing.build(*m);
    corvane::PreviewSiteIndex index;
    index.build(*m);
    // Uses the page in the middle of the model's page list.
    const std::string page = m->pages()[m->pages().size() / 2].address;
    const std::string shown[] = {page, "http://other5.example.jp/p49990.html", "http://moved.example.jp/new9999.html",
                                 "http://unknown.example.jp/"};
    // One iteration syncs all four addresses, so the reported time covers four calls.
    for (auto _ : state)
        for (const std::string& a : shown) benchmark::DoNotOptimize(corvane::syncSite(listing, index, a, true));
}
BENCHMARK(PreviewSiteSync)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The properties dialog of the last page (the longest walk through the page
// rows), of a resource and of a folder, from the file list, the tree and the
// preview; no network.
void PropertiesOfItems(benchmark::State& state) {
    const bool oneFolder = state.range(0) != 0;
    const auto& m = model(100000, oneFolder);
    corvane::FolderListing listing;
    listing.build(m);
    const std::string lastPage = m.pages().back().address;
    const std::string resource = m.resources().back().address;
    // Both lookups are dereferenced unchecked. They are safe to dereference only because both
    // addresses were taken from the model itself.
    const auto pageAt = *listing.locate(lastPage);
    const auto resourceAt = *listing.locate(resource);
    // Uses the listing's last node as the folder for both the folder dialog and the item dialogs'
    // folder path.
    const std::size_t folderNode = listing.nodes().size() - 1;
    const std::string folderPath = listing.data(folderNode).address;
    for (auto _ : state) {
        const auto page =
            corvane::itemProperties(m, listing.item(pageAt.folderIndex, pageAt.item), folderPath, nullptr);
        const auto file =
            corvane::itemProperties(m, listing.item(resourceAt.folderIndex, resourceAt.item), folderPath, nullptr);
        const auto folder = corvane::folderProperties(listing, folderNode, nullptr);
        // The preview case: a resource address with a fragment appended, passed to
        // `pageProperties`.
        const auto shown = corvane::pageProperties(m, resource + "#part");
        benchmark::DoNotOptimize(page.labels.data());
        benchmark::DoNotOptimize(file.labels.data());
        benchmark::DoNotOptimize(folder.labels.data());
        benchmark::DoNotOptimize(shown.view);
    }
}
BENCHMARK(PropertiesOfItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
