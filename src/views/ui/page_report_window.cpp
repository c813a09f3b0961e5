/*
 * Gathers a report on the document a browser shows and displays it in a window of its own.
 * collectPageReportData runs an in-page script that returns one JSON object, parsePageReportAnswer
 * turns that object into PageReportData, and only then is the document source fetched and the
 * finished data handed to `done`; each asynchronous step starts inside the previous one's
 * callback. PageReportWindow hosts its own browser widget and writes the HTML from writePageReport
 * into it. Report links are not followed there; they are passed on through previewRequested.
 */
#include "views/ui/page_report_window.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QVBoxLayout>
#include <memory>

#include "common/datetime.h"

namespace corvane {
namespace {

// One answer for the whole document; an element without text stands for
// the alt of its first image.
constexpr const char* kReportScript = R"JS((function () {
  function meta(name) {
    var m = document.getElementsByTagName('meta');
    for (var i = 0; i < m.length; i++) {
      var n = m[i].getAttribute('name');
      if (n && n.toLowerCase() === name) return m[i].getAttribute('content') || '';
    }
    return null;
  }
  var names = ['H1','H2','H3','H4','H5','H6','STRONG','EM','B','I','BIG'];
  var elements = [];
  for (var k = 0; k < names.length; k++) {
    var list = document.getElementsByTagName(names[k]), values = [];
    for (var i = 0; i < list.length; i++) {
      var text = list[i].innerText || '', alt = false;
      if (text === '') {
        var img = list[i].getElementsByTagName('img')[0];
        var a = img ? (img.getAttribute('alt') || '') : '';
        if (a !== '') { text = a; alt = true; }
      }
      values.push([text, alt]);
    }
    elements.push(values);
  }
  var size = null;
  try {
    var nav = performance.getEntriesByType('navigation')[0];
    if (nav && nav.encodedBodySize > 0) size = nav.encodedBodySize;
  } catch (e) {}
  return JSON.stringify({title: document.title, url: location.href, lastModified: document.lastModified,
    charset: document.characterSet, size: size, scripts: document.scripts.length,
    styleSheets: document.styleSheets.length, cookie: document.cookie,
    description: meta('description'), keywords: meta('keywords'), elements: elements});
})())JS";

// Any value that is not a JSON string (null, missing, a number) becomes an empty string, because
// QJsonValue::toString returns an empty string for those.
std::string s(const QJsonValue& v) { return v.toString().toStdString(); }

}  // namespace

// Malformed or non-object JSON gives an empty QJsonObject, so every field stays at its default or
// is empty; parsing never fails outright.
PageReportData parsePageReportAnswer(const std::string& json) {
    PageReportData data;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    data.title = s(o.value(QStringLiteral("title")));
    data.address = s(o.value(QStringLiteral("url")));
    data.lastModified = s(o.value(QStringLiteral("lastModified")));
    // Stored lower-cased, so an answer of "Shift_JIS" is kept as "shift_jis".
    data.charset = QString::fromStdString(s(o.value(QStringLiteral("charset")))).toLower().toStdString();
    const QJsonValue size = o.value(QStringLiteral("size"));
    // The script sends null when the navigation entry is missing or its encoded body size is not
    // positive; only a JSON number of zero or more sets fileSize, and anything else leaves the
    // default.
    if (size.isDouble() && size.toDouble() >= 0) data.fileSize = static_cast<std::uint64_t>(size.toDouble());
    // A missing or non-numeric count reads as 0.
    data.scripts = static_cast<std::size_t>(o.value(QStringLiteral("scripts")).toInt());
    data.styleSheets = static_cast<std::size_t>(o.value(QStringLiteral("styleSheets")).toInt());
    data.cookie = s(o.value(QStringLiteral("cookie")));
    // The script's meta() returns null when no such meta element exists, so the isString test
    // tells an absent tag (field left at its default) from a tag with empty content (field set to
    // "").
    if (o.value(QStringLiteral("description")).isString()) data.metaDescription = s(o.value(QStringLiteral("description")));
    if (o.value(QStringLiteral("keywords")).isString()) data.metaKeywords = s(o.value(QStringLiteral("keywords")));
    const QJsonArray elements = o.value(QStringLiteral("elements")).toArray();
    // The index stays below both the number of slots in data.elements and the number of tag lists
    // in the answer, so a shorter or longer answer cannot index past either.
    for (std::size_t k = 0; k < data.elements.size() && k < static_cast<std::size_t>(elements.size()); ++k)
        for (const QJsonValue& v : elements[static_cast<qsizetype>(k)].toArray()) {
            const QJsonArray pair = v.toArray();
            // Each pair is [text, alt]; a true second entry marks text taken from the first
            // image's alt because the element itself had no text.
            data.elements[k].push_back({s(pair.at(0)), pair.at(1).toBool()});
        }
    return data;
}

void collectPageReportData(Browser& preview, std::vector<std::string> frames,
                           std::function<void(PageReportData)> done) {
    // A raw pointer is captured, so the browser must outlive both asynchronous callbacks.
    Browser* browser = &preview;
    preview.evaluate(kReportScript, [browser, frames = std::move(frames), done = std::move(done)](const std::string& json) {
        // Kept in a shared_ptr so that the inner source callback captures only a pointer to the
        // parsed report.
        auto data = std::make_shared<PageReportData>(parsePageReportAnswer(json));
        data->frames = frames;
        browser->documentSource([data, done](const std::string& source) {
            data->source = source;
            // `done` runs only once the source has arrived; if either callback never fires, `done`
            // never runs.
            done(std::move(*data));
        });
    });
}

PageReportWindow::PageReportWindow(BrowserWidget* browser, QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(browser) {
    setWindowTitle(QStringLiteral("ページプロパティ"));
    setObjectName(QStringLiteral("PageProp"));
    resize(683, 526);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Reparenting hands ownership of the browser widget to this window.
    browser_->setParent(this);
    browser_->setObjectName(QStringLiteral("PView"));
    browser_->setToolTip(QStringLiteral("ビューア"));
    layout->addWidget(browser_);
    // Returning true lets a navigation proceed. Program loads, reloads and any address containing
    // "about" anywhere (a substring test, not a prefix test) proceed; every other navigation is
    // cancelled and passed on as previewRequested.
    browser_->onBeforeNavigate = [this](const BrowserNavigation& n) {
        if (n.kind == NavigationKind::Program || n.kind == NavigationKind::Reload) return true;
        if (n.address.find("about") != std::string::npos) return true;
        emit previewRequested(QString::fromStdString(n.address));
        return false;
    };
    browser_->onContextMenu = [this](const BrowserContext& c) {
        // A new menu is built for each request and deletes itself when closed.
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("コピー(&C)"), this, [this] { browser_->command(BrowserCommand::Copy); })
            ->setEnabled(!c.selectedText.empty());
        menu->addAction(QStringLiteral("すべて選択(&A)"), this, [this] { browser_->command(BrowserCommand::SelectAll); });
        QMenu* print = menu->addMenu(QStringLiteral("印刷(&P)"));
        print->addAction(QStringLiteral("ページ設定(&U)"), this, [this] { browser_->command(BrowserCommand::PageSetup); });
        print->addAction(QStringLiteral("印刷(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P), this,
                         [this] { browser_->command(BrowserCommand::Print); });
        print->addAction(QStringLiteral("印刷プレビュー(&V)"), this,
                         [this] { browser_->command(BrowserCommand::PrintPreview); });
        // The context position comes in browser-local coordinates and is mapped to global
        // coordinates for the pop-up.
        menu->popup(browser_->mapToGlobal(QPoint(c.x, c.y)));
    };
    // Starts on a blank page until the first report is written.
    browser_->blank();
}

void PageReportWindow::showReport(const PageReportData& data) {
    // The report is stamped with the current time, and the HTML is kept so reportHtml can return
    // it.
    html_ = writePageReport(data, std::chrono::system_clock::now());
    browser_->writePage(html_);
}

}  // namespace corvane
