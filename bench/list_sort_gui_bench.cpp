/*
 * Times the Qt page list over 100,000 generated pages: one case sorts by each column, the other
 * replaces the view's source and paints it. The file has its own `main` because a `QApplication`
 * must exist before any widget or model is created.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <clocale>
#include <cstdlib>
#include <string>

#include "views/page_lists.h"
#include "views/ui/list_models.h"
#include "views/ui/page_list_view.h"

// The page list over 100,000 pages: sorting by each column, and the first
// paint of the list after its model was replaced (a load).
namespace {

const corvane::SiteModel& bigSite() {
    static const corvane::SiteModel site = [] {
        corvane::SiteModel m;
        for (int k = 0; k < 100000; ++k) {
            // 7919 and 100,000 share no factor, so `n` runs through 0 to 99,999 in shuffled order.
            // Titles and addresses therefore don't arrive already sorted.
            const std::string n = std::to_string((k * 7919) % 100000);
            corvane::PageEntry p;
            p.title = "サンプル会社 ページ " + n + (k % 3 ? " 製品案内" : " お知らせ");
            p.row = std::to_string(k);
            p.address = "http://example.jp/dir" + std::to_string(k % 97) + "/page" + n + (k % 5 ? ".html" : ".php");
            // Every k divisible by 11 gets a folder-default address in place of a page name.
            if (k % 11 == 0) p.address = "http://example.jp/dir" + std::to_string(k) + "/[default]";
            // For example, k = 14: 14 × 37 = 518 and 14 % 13 = 1, so day = 44518 + 1/13.
            const double day = 44000 + (k * 37 % 3000) + (k % 13) / 13.0;
            p.date = k % 17 == 0 ? "??" : "2023/05/06 07:08:09";
            p.dateValue = k % 17 == 0 ? "" : std::to_string(day);
            p.size = k % 19 == 0 ? "??" : std::to_string((k * 104729) % 5000000);
            p.type = k % 23 == 0 ? "??" : (k % 2 ? "text/html#%2" : "application/xhtml+xml#%8");
            p.referrer = "http://example.jp/";
            p.description = k % 4 == 0 ? "dscr: - " : "会社の案内です " + n;
            p.keywords = k % 4 == 0 ? " - " : "会社,案内," + n;
            p.heading = "ようこそ " + n + "$#A1$#B";
            m.addPage(p);
        }
        return m;
    }();
    return site;
}

void SortPageList(benchmark::State& state) {
    const auto& site = bigSite();
    corvane::SiteListModel model(corvane::ListTab::Pages);
    model.setSource(&site);
    const int column = static_cast<int>(state.range(0));
    // The direction alternates, so no iteration asks for the order the previous one left in place.
    bool ascending = true;
    for (auto _ : state) {
        model.sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    // Names each run by its column's header text.
    state.SetLabel(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
}
// One run per page-list column.
BENCHMARK(SortPageList)->DenseRange(0, corvane::pagecol::Count - 1)->Unit(benchmark::kMillisecond);

// Replacing the model's source and painting the visible rows, as after a load.
void FirstPaintAfterLoad(benchmark::State& state) {
    const auto& site = bigSite();
    corvane::PageListView view;
    view.resize(1200, 800);
    // The view is resized and shown once, before timing. `repaint` then paints synchronously
    // inside the loop, and `grab` renders the widget into a pixmap.
    view.show();
    for (auto _ : state) {
        view.setSource(&site);
        view.table()->viewport()->repaint();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(FirstPaintAfterLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed; the collation is the environment's (LC_ALL etc.).
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // `QApplication` takes its own arguments out of `argc`/`argv` before the benchmark library
    // parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
