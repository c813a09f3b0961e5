#pragma once
#include <QStatusBar>
#include <array>
#include <cstddef>
#include <string>

#include "crawl/crawl_control.h"

class QLabel;
class QProgressBar;

namespace corvane {

// The status bar of the main window: the status line, the analysis and
// folder gauge and the two progress texts; and the row of the five count
// panels and the note panel, shown during a run, which the window places
// above it.
class CrawlStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit CrawlStatusBar(QWidget* parent = nullptr);

    QWidget* countPanels() const { return subStatusBar_; }
    QString statusLine() const;
    QString subStatusText(int panel) const;
    QString progressText(int panel) const;
    // The count of a list as the run last reported it; empty before the first.
    const std::string& runCountText(CountedList list) const;

    void setStatusLine(const QString& text);
    // What is left first, then what is done.
    void setProgressTexts(const QString& left, const QString& done);
    // Follows the window's menu item; hidden, the share goes into the line.
    void setAnalysisGaugeShown(bool shown);
    void takeCounts(const ListCounts& counts);

    // Crawl events it shows.
    void activity(const CrawlActivity& now);
    void addressNote(const AddressNote& note);
    void countChanged(CountedList list, std::size_t count);
    void progress(const CrawlProgress& progress);
    void folderProgress(const std::string& text, std::size_t position, std::size_t total);
    void folderProgressHidden();
    void runPreparing();
    void runFinished(const RunSummary& summary);
    // No run: the gauge and the run's panels go, the counts are the lists'.
    void showIdle(const ListCounts& counts);

private:
    QLabel* stat_ = nullptr;
    std::array<QLabel*, 6> subStatus_{};
    QWidget* subStatusBar_ = nullptr;
    std::array<QLabel*, 2> stat2_{};
    QProgressBar* prog_ = nullptr;
    std::array<std::string, 5> countTexts_;
    bool analysisGaugeShown_ = true;
};

}  // namespace corvane
