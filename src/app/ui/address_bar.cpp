/*
 * Builds the main window's address tool bar and turns crawl events into what it shows. A stacked
 * widget holds the editable address combo and the crawl gauge: runPreparing brings the gauge to
 * the front, and runFinished or runNotStarted bring the combo back. Activity events pick an
 * indicator icon through indicatorFor and indicatorImage. Progress events rebuild the gauge's
 * caption from the control's requested address and emit it so the window can show it as its title.
 * fillAddressHistory rebuilds the combo's items from the configuration's address history and marks
 * the entries that match saved data.
 */
#include "app/ui/address_bar.h"

#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>

#include "app/start_page.h"
#include "config/address_history.h"
#include "url/url_encoding.h"

namespace corvane {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The indicator a crawl activity sets; none where it keeps the one shown.
std::optional<CrawlIndicator> indicatorFor(CrawlActivity::Kind kind) {
    using K = CrawlActivity::Kind;
    // Probing and Stopping return nullopt, so the icon set by the previous activity stays up. For
    // example, a Stopping that follows Reading leaves the Running icon shown.
    switch (kind) {
    case K::Probing:
    case K::Stopping: return std::nullopt;
    case K::Starting:
    case K::SeekingEntry:
    case K::Reading: return CrawlIndicator::Running;
    case K::Connecting: return CrawlIndicator::Connecting;
    case K::Analysing:
    case K::AnalysisShare:
    case K::Analysed: return CrawlIndicator::Analysing;
    case K::Idle:
    case K::FolderStep:
    case K::FilesFound:
    case K::Finishing:
    case K::Updating: return CrawlIndicator::Idle;
    }
    // Reached only for a value outside the listed kinds, such as one cast from an integer; like
    // Probing, it keeps the icon already shown.
    return std::nullopt;
}

// Each indicator state maps to a standard icon of the current style; Idle breaks out of the switch
// to the computer icon below.
QIcon indicatorImage(CrawlIndicator state) {
    QStyle* s = QApplication::style();
    switch (state) {
    case CrawlIndicator::Running: return s->standardIcon(QStyle::SP_MediaPlay);
    case CrawlIndicator::Connecting: return s->standardIcon(QStyle::SP_BrowserReload);
    case CrawlIndicator::Analysing: return s->standardIcon(QStyle::SP_FileDialogContentsView);
    case CrawlIndicator::SavedData: return s->standardIcon(QStyle::SP_DriveHDIcon);
    case CrawlIndicator::WebSite: return s->standardIcon(QStyle::SP_DriveNetIcon);
    case CrawlIndicator::SecureWebSite:
        // Uses the theme's security icon where the platform theme has one, and otherwise the same
        // network-drive icon as a plain web site.
        return QIcon::fromTheme(QStringLiteral("security-high"), s->standardIcon(QStyle::SP_DriveNetIcon));
    case CrawlIndicator::LocalFolder: return s->standardIcon(QStyle::SP_DirIcon);
    case CrawlIndicator::Idle: break;
    }
    return s->standardIcon(QStyle::SP_ComputerIcon);
}

}  // namespace

// The crawl gauge: its caption is the percentage, "％完了：" and the
// address, taken as it is (no placeholders inside the address).
class GaugeBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;
    // Stores the caption and calls update() so that the bar repaints with the new text straight
    // away.
    void setCaption(QString caption) {
        caption_ = std::move(caption);
        update();
    }
    // QProgressBar paints whatever text() returns, so returning the stored caption replaces the
    // bar's own percentage formatting.
    QString text() const override { return caption_; }

private:
    QString caption_;
};

AddressBar::AddressBar(CrawlControl& control, QWidget* parent)
    : QToolBar(QStringLiteral("アドレスバー"), parent), control_(control) {
    setObjectName(QStringLiteral("addressbar"));
    addWidget(new QLabel(QStringLiteral(" アドレス ")));
    addressStack_ = new QStackedWidget(this);
    uriCombo_ = new QComboBox(addressStack_);
    uriCombo_->setObjectName(QStringLiteral("URICombo"));
    uriCombo_->setEditable(true);
    // Enter does not add the typed address to the list; items come only from fillAddressHistory.
    uriCombo_->setInsertPolicy(QComboBox::NoInsert);
    uriCombo_->setMaxVisibleItems(20);
    uriCombo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Suggestions from the list match regardless of letter case and appear in a popup under the
    // box.
    uriCombo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    uriCombo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    grad_ = new GaugeBar(addressStack_);
    grad_->setObjectName(QStringLiteral("Grad"));
    grad_->setRange(0, 100);
    grad_->setAlignment(Qt::AlignCenter);
    // The combo is added first, so it is the stack's initial current widget; the gauge is shown
    // only after runPreparing.
    addressStack_->addWidget(uriCombo_);
    addressStack_->addWidget(grad_);
    addressStack_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addWidget(addressStack_);
    iconBox_ = new QLabel(this);
    iconBox_->setObjectName(QStringLiteral("IconBox"));
    // Starts with the Idle image, the computer icon, at 20 by 20 pixels, the same size that
    // showIndicator uses later.
    iconBox_->setPixmap(indicatorImage(CrawlIndicator::Idle).pixmap(20, 20));
    iconBox_->setToolTip(QStringLiteral("探査インジケータはアイドル状態"));
    iconBox_->setContentsMargins(6, 0, 6, 0);
    addWidget(iconBox_);
}

// True from runPreparing until runFinished or runNotStarted puts the combo back on top.
bool AddressBar::gaugeShown() const { return addressStack_->currentWidget() == grad_; }

void AddressBar::activity(const CrawlActivity& now) {
    // Kinds that map to nullopt leave the icon unchanged.
    if (const auto state = indicatorFor(now.kind)) showIndicator(*state);
}

void AddressBar::progress(const CrawlProgress& p) {
    // Reports marked as over are ignored, so the gauge keeps the last percentage it was given.
    if (!p.over) showCrawlPercent(p.percent);
}

void AddressBar::showCrawlPercent(int percent) {
    grad_->setValue(percent);
    const QString caption = QString::number(percent) + QStringLiteral("％完了：") + q(control_.requestedAddress);
    grad_->setCaption(caption);
    emit gaugeCaptionChanged(caption);
}

void AddressBar::showIndicator(CrawlIndicator state) { iconBox_->setPixmap(indicatorImage(state).pixmap(20, 20)); }

void AddressBar::startAddressMoved(const std::string& display) {
    // The combo's signals are blocked, so this text change does not reach the editTextChanged
    // listeners.
    const QSignalBlocker block(uriCombo_);
    uriCombo_->setEditText(q(display));
}

void AddressBar::addressCorrected(const std::string& text) {
    const QSignalBlocker block(uriCombo_);
    uriCombo_->setEditText(q(text));
}

void AddressBar::runPreparing() {
    addressStack_->setCurrentWidget(grad_);
    grad_->setValue(0);
    // Also resets the caption, so the gauge never opens showing the previous run's percentage and
    // address.
    showCrawlPercent(0);
    iconBox_->setToolTip(QStringLiteral("探査インジケータはアクティブ"));
}

void AddressBar::runFinished() {
    // The history is refilled first, so index 0 below is the first entry of the fresh list.
    fillAddressHistory();
    // Guarded because an empty history leaves no index 0 to select.
    if (uriCombo_->count() > 0) {
        const QSignalBlocker block(uriCombo_);
        uriCombo_->setCurrentIndex(0);
    }
    addressStack_->setCurrentWidget(uriCombo_);
    iconBox_->setToolTip(QStringLiteral("探査インジケータはアイドル状態"));
}

void AddressBar::runNotStarted() {
    addressStack_->setCurrentWidget(uriCombo_);
    iconBox_->setToolTip(QStringLiteral("探査インジケータはアイドル状態"));
}

// Collects the url of every saved-data entry. Any std::exception thrown while reading the
// configuration yields an empty list, and every history item then gets the link icon.
std::vector<std::string> AddressBar::savedUrls() const {
    std::vector<std::string> urls;
    try {
        for (auto& e : readSavedDataEntries(control_.ini())) urls.push_back(e.url);
    } catch (const std::exception&) {
        // An unreadable configuration offers no saved addresses.
    }
    return urls;
}

void AddressBar::fillAddressHistory() {
    std::vector<std::string> history;
    try {
        history = readAddressHistory(control_.ini());
    } catch (const std::exception&) {
        // An unreadable configuration offers no history; typing still works.
    }
    const std::vector<std::string> saved = savedUrls();
    // Signals stay blocked while clear() and the additions run. The typed text is saved first and
    // put back at the end, because clear() empties the edit field.
    const QSignalBlocker block(uriCombo_);
    const QString text = uriCombo_->currentText();
    uriCombo_->clear();
    for (const auto& entry : history) {
        bool isSaved = false;
        // An entry counts as saved when it equals a saved URL either as stored or in its
        // displayAddress form. Every saved URL is compared for each entry, so 30 entries and 10
        // saved URLs take 300 checks.
        for (const auto& url : saved) isSaved = isSaved || url == entry || displayAddress(url) == entry;
        // Saved addresses get the drive icon; all others get the link icon.
        uriCombo_->addItem(style()->standardIcon(isSaved ? QStyle::SP_DriveHDIcon : QStyle::SP_FileLinkIcon), q(entry));
    }
    uriCombo_->setEditText(text);
}

}  // namespace corvane
