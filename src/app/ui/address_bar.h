#pragma once
#include <QToolBar>
#include <string>
#include <vector>

#include "views/crawl_indicator.h"
#include "crawl/crawl_control.h"

class QComboBox;
class QLabel;
class QStackedWidget;

namespace corvane {

class GaugeBar;

// States of the crawl indicator beside the address box.

// The address bar of the main window: the address box with its history, the
// crawl gauge that takes its place during a run, and the crawl indicator.
class AddressBar : public QToolBar {
    Q_OBJECT
public:
    // The gauge names the control's requested address; the history comes
    // from its configuration.
    explicit AddressBar(CrawlControl& control, QWidget* parent = nullptr);

    QComboBox* addressBox() const { return uriCombo_; }
    bool gaugeShown() const;

    // Crawl events it shows; the activity sets the indicator only.
    void activity(const CrawlActivity& now);
    void progress(const CrawlProgress& progress);
    void startAddressMoved(const std::string& displayAddress);
    void addressCorrected(const std::string& text);
    // The gauge in place of the box, and back with the history refilled.
    void runPreparing();
    void runFinished();
    // Back to the address box as the user left it.
    void runNotStarted();

    void showIndicator(CrawlIndicator state);
    void fillAddressHistory();

signals:
    // The gauge's caption changed: the window shows it as its title.
    void gaugeCaptionChanged(const QString& caption);

private:
    void showCrawlPercent(int percent);
    std::vector<std::string> savedUrls() const;

    CrawlControl& control_;
    QComboBox* uriCombo_ = nullptr;
    GaugeBar* grad_ = nullptr;
    QStackedWidget* addressStack_ = nullptr;
    QLabel* iconBox_ = nullptr;
};

}  // namespace corvane
