#pragma once
#include <QWidget>
#include <functional>

#include "platform/browser.h"

namespace corvane {

// A browser that a window can place: the Browser operations on a widget.
class BrowserWidget : public QWidget, public Browser {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

using BrowserFactory = std::function<BrowserWidget*(QWidget* parent)>;

// Shows program pages with Qt's rich-text viewer and nothing from the
// network: for windows without the web engine and for tests of the
// windows. Markers of its own pages reach onInternalMarker.
class TextBrowserWidget : public BrowserWidget {
    Q_OBJECT
public:
    explicit TextBrowserWidget(QWidget* parent = nullptr);

    void navigate(const NavigateRequest& request) override;
    void writePage(const std::string& html) override;
    void blank() override;
    std::string currentAddress() const override { return address_; }
    void setDownloadControl(const DownloadControl&) override {}
    void command(BrowserCommand command) override;
    void setZoom(int percent) override;
    void evaluate(const std::string& script, std::function<void(const std::string&)> done) override;

    // The last page written, as written.
    const std::string& lastPage() const { return lastPage_; }
    // Follows a link of the shown page as a click would.
    void followLink(const std::string& href);

private:
    class QTextBrowser* view_;
    std::string address_;
    std::string lastPage_;
    unsigned serial_ = 0;
    int zoom_ = 100;
};

}  // namespace corvane
