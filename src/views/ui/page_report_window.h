#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/browser_widget.h"
#include "views/page_report.h"

namespace corvane {

// "ページプロパティ": a window of its own showing the report on the
// preview's document. Links in the report go to the preview.
class PageReportWindow : public QWidget {
    Q_OBJECT
public:
    explicit PageReportWindow(BrowserWidget* browser, QWidget* parent = nullptr);

    void showReport(const PageReportData& data);
    BrowserWidget* browser() const { return browser_; }
    const std::string& reportHtml() const { return html_; }

signals:
    void previewRequested(const QString& address);

private:
    BrowserWidget* browser_;
    std::string html_;
};

// Reads what the report needs from the document `preview` shows: the
// document's values by script, then its source for the character count.
// `frames` are the page menu's frame items. `done` runs on the window thread.
void collectPageReportData(Browser& preview, std::vector<std::string> frames,
                           std::function<void(PageReportData)> done);

// The values of the script's answer (a JSON object) put into report data.
PageReportData parsePageReportAnswer(const std::string& json);

}  // namespace corvane
