#pragma once
#include <QWidget>
#include <functional>

#include "platform/browser.h"

class QTextBrowser;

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
// windows. It keeps a travel log and fires the events a web engine would,
// so that the windows' rules can be tested without one.
class TextBrowserWidget : public BrowserWidget {
    Q_OBJECT
public:
    explicit TextBrowserWidget(QWidget* parent = nullptr);

    void navigate(const NavigateRequest& request) override;
    void writePage(const std::string& html) override;
    void blank() override;
    std::string currentAddress() const override;
    std::string title() const override;
    void setDownloadControl(const DownloadControl& control) override { control_ = control; }
    void command(BrowserCommand command) override;
    BrowserCommandState commandState() const override;
    int setZoom(int percent) override;
    void setTextSize(int size) override { textSize_ = size < 0 ? 0 : (size > 4 ? 4 : size); }
    int textSize() const override { return textSize_; }
    void setDefaultTextEncoding(const std::string& charset) override { encoding_ = charset; }
    const std::string& defaultTextEncoding() const { return encoding_; }
    void evaluate(const std::string& script, std::function<void(const std::string&)> done) override;
    void documentSource(std::function<void(const std::string&)> done) override;
    std::vector<BrowserHistoryEntry> backHistory(std::size_t limit) const override;
    std::vector<BrowserHistoryEntry> forwardHistory(std::size_t limit) const override;
    void go(int steps) override;
    void savePage(const std::string& path, std::function<void(bool)> done) override;
    void printToPdf(const std::string& path, std::function<void(bool)> done) override;
    void saveImage(const std::string& path, std::function<void(bool)> done) override;
    void setDesignMode(bool on) override { designMode_ = on; }
    bool designMode() const override { return designMode_; }

    // The last page written, as written.
    const std::string& lastPage() const { return lastPage_; }
    // The last request handed to navigate().
    const NavigateRequest& lastRequest() const { return lastRequest_; }
    const DownloadControl& downloadControl() const { return control_; }
    int zoom() const { return zoom_; }
    // Follows a link of the shown page as a click would.
    void followLink(const std::string& href);
    // What a page of the web could do: load with a title, fail, ask for a window.
    void completeWith(const std::string& address, const std::string& title);
    void fail(const std::string& address, int status);
    void requestWindow(const std::string& address, bool userGesture);

private:
    struct Entry {
        std::string address;
        std::string title;
        std::string html;
    };
    // Asks the owner first; false when the navigation was cancelled.
    bool begin(const std::string& address, NavigationKind kind);
    void enter(Entry entry);
    void show();
    void reportState();

    QTextBrowser* view_;
    std::vector<Entry> log_;
    std::size_t current_ = 0;  // index into log_ when it is not empty
    std::string lastPage_;
    std::string encoding_;
    NavigateRequest lastRequest_;
    DownloadControl control_;
    BrowserCommandState lastState_;
    unsigned serial_ = 0;
    int zoom_ = 100;
    int textSize_ = 2;
    bool designMode_ = false;
};

}  // namespace corvane
