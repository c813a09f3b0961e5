/*
 * Measures opening a large Shift_JIS page in the Qt SourceView. bigPageBytes and site() are each
 * built once: the page has 20,000 paragraphs, each with a page link, an image and an in-page
 * anchor, and the SiteModel holds link lines that match them. Each timed iteration converts the
 * bytes and fills a SourceText. It then shows the text and grabs the widget. main picks the
 * offscreen platform and creates the QApplication before any benchmark runs.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <cstdlib>
#include <string>

#include "common/encoding.h"
#include "sitedata/link_lines.h"
#include "sitedata/site_model.h"
#include "views/source_text.h"
#include "views/ui/source_editor.h"
#include "views/ui/source_view.h"

// Opening the source of a 5 MB page with 20,000 links in the source view:
// conversion from Shift_JIS, the editor's text and highlighting of the
// first screen, and the three link lists.
namespace {

using namespace corvane;

constexpr std::size_t kLinks = 20000;
const std::string kPage = "http://example.jp/dir/index.html";

const std::string& bigPageBytes() {
    static const std::string bytes = [] {
        std::string p = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
                        "<title>大きなページ</title></head><body>\n";
        const std::string filler(150, 'x');
        for (std::size_t i = 0; i < kLinks; ++i) {
            const std::string n = std::to_string(i);
            p += "<p class=\"item\">項目 " + n + " の説明 " + filler + "\n<a href=\"page" + n + ".html\">" + n +
                 "</a><img src=\"img/i" + std::to_string(i % 500) + ".png\" alt=\"\"><a href=\"#s" + n + "\">#</a></p>\n";
        }
        p += "</body></html>\n";
        return utf8ToCp932(p);
    }();
    return bytes;
}

const SiteModel& site() {
    static const SiteModel model = [] {
        SiteModel m;
        // Index 0 in both lists is the page itself; targets 1 to kLinks are the page links, and
        // the 500 images follow them.
        m.linkSources.append(kPage);
        m.linkTargets.append(kPage);
        for (std::size_t i = 0; i < kLinks; ++i)
            m.linkTargets.append("http://example.jp/dir/page" + std::to_string(i) + ".html");
        for (std::size_t i = 0; i < 500; ++i) m.linkTargets.append("http://example.jp/dir/img/i" + std::to_string(i) + ".png");
        for (std::size_t i = 0; i < kLinks; ++i) {
            m.linkPairs.append(LinkPairLine{0, LinkKind::Navigation, i + 1, {}}.format());
            // The image target kLinks+1+i%500 matches the page's img src, e.g. i=1234 gives image
            // 734, i734.png.
            m.linkPairs.append(LinkPairLine{0, LinkKind::Embedded, kLinks + 1 + i % 500, {}}.format());
            // In-page links point back at target 0 and carry the fragment, the same "#s" text the
            // page's anchors use.
            m.linkPairs.append(LinkPairLine{0, LinkKind::InPage, 0, "#s" + std::to_string(i)}.format());
        }
        return m;
    }();
    return model;
}

void OpenBigSource(benchmark::State& state) {
    SourceView view(site(), SourceViewHost{});
    view.resize(1000, 700);
    for (auto _ : state) {
        const ConvertedSource converted = convertSource(bigPageBytes());
        SourceText text;
        text.address = kPage;
        text.text = converted.text;
        text.code = converted.code;
        text.baseAddress = sourceBaseAddress(text.text, kPage);
        text.arrived = true;
        view.showSource(text, {});
        // grab paints the widget, so highlighting of the first screen falls inside the timed part.
        benchmark::DoNotOptimize(view.grab());
    }
    // After the loop, the Outer list must hold one row per page link, 20,000.
    if (view.linkList(LinkToList::Outer)->count() != static_cast<int>(kLinks)) state.SkipWithError("lists not filled");
    state.counters["MB"] = static_cast<double>(bigPageBytes().size()) / 1e6;
}
BENCHMARK(OpenBigSource)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set only when the variable is unset, and before QApplication is
    // created, which reads it.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
