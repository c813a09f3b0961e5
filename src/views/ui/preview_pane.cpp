/*
 * Drives the preview tab: it sets up and starts navigations, vets each one before the browser
 * proceeds, and keeps the tool bar, page menu, pop-up bar and status line in step as pages
 * complete or fail. The browser reports through the callbacks installed by connectBrowser.
 * beforeNavigate and newWindow consult the shared flags userAllowed_, authAnswered_ and
 * programNavigation_, which are set or cleared at fixed points: user input, navigation start and
 * document completion. documentComplete rebuilds the page-specific state. Asynchronous script
 * answers for frames and the site icon are checked against the page or request counter current
 * when they were asked for, so answers for an earlier page are dropped.
 */
#include "views/ui/preview_pane.h"

#include <QApplication>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/json_string.h"
#include "platform/internal_pages.h"
#include "url/url_encoding.h"
#include "views/page_edit.h"
#include "views/preview_captions.h"
#include "views/preview_navigation.h"
#include "views/ui/page_edit_bar.h"
#include "url/url_parts.h"

namespace corvane {
namespace {

// The explicit length lets a string_view without a terminating NUL be converted; the bytes are
// read as UTF-8.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string u(const QString& s) { return s.toStdString(); }

// How far the history drop-downs look into the travel log before leaving
// out blank and program pages.
constexpr std::size_t kTravelLookahead = 50;

// The page menu's own items, the separator included; frame items follow.
constexpr qsizetype kFixedPageItems = 5;

// Frames of the page and of its frames, same origin only (others read as
// empty): name, address and title each.
constexpr const char* kFramesScript = R"JS((function () {
  var out = [];
  function visit(win, depth) {
    for (var i = 0; i < win.frames.length; ++i) {
      var f = win.frames[i], name = '', href = '', title = '';
      try { name = f.name; href = f.location.href; title = f.document.title; } catch (e) {}
      out.push([name, href, title]);
      if (depth === 0) visit(f, 1);
    }
  }
  if (document.getElementsByTagName('FRAMESET').length > 0) visit(window, 0);
  return JSON.stringify(out);
})())JS";

// The label in each frame: built with DOM calls, never from markup.
std::string frameLabelScript(const std::string& suffix) {
    // The suffix goes in as a JSON string literal, so quotes or backslashes in it cannot break the
    // script. A frame that already holds an element with the label's id, that has no body, or
    // whose document throws on access (cross-origin) is skipped, so running the script twice adds
    // no second label.
    return "(function () { var suffix = " + jsonStringLiteral(suffix) + R"JS(;
  function label(win) {
    var doc, body;
    try { doc = win.document; body = doc.body; } catch (e) { return; }
    if (!body || doc.getElementById('CORVX')) return;
    var div = doc.createElement('DIV');
    div.id = 'CORVX';
    div.style.cssText = 'position:absolute;left:0;top:0;z-index:100;';
    div.setAttribute('contenteditable', 'false');
    var a = doc.createElement('A');
    a.setAttribute('style', 'color:blue;text-decoration:none;background-color:white;font-size:8pt;border:ridge thin blue;');
    a.href = win.location.href;
    a.target = '_top';
    a.title = win.location.href + suffix;
    a.textContent = 'フレーム "' + win.name + '"';
    div.appendChild(a);
    body.insertBefore(div, body.firstChild);
  }
  function visit(win, depth) {
    for (var i = 0; i < win.frames.length; ++i) { label(win.frames[i]); if (depth === 0) visit(win.frames[i], 1); }
  }
  if (document.getElementsByTagName('FRAMESET').length > 0) visit(window, 0);
  return 1;
})())JS";
}

// The frames script's answer: [["name","href","title"], ...].
std::vector<std::array<std::string, 3>> parseFrames(const std::string& json) {
    std::vector<std::array<std::string, 3>> frames;
    // An answer that is not a JSON array yields no rows; a row with fewer than three entries gets
    // empty strings, since QJsonArray::at returns an undefined value past the end.
    for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        const QJsonArray f = row.toArray();
        frames.push_back({u(f.at(0).toString()), u(f.at(1).toString()), u(f.at(2).toString())});
    }
    return frames;
}

}  // namespace

// The widgets stack from top to bottom as tool bar, pop-up bar, browser, edit bar and status line;
// only the browser stretches.
PreviewPane::PreviewPane(BrowserWidget* browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("Preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createToolBar();
    layout->addWidget(toolBar_);
    createPopupBar();
    layout->addWidget(popupBar_);
    browser_->setParent(this);
    browser_->setObjectName(QStringLiteral("Viewer"));
    layout->addWidget(browser_, 1);
    editBar_ = new PageEditBar(browser_, this);
    layout->addWidget(editBar_);
    connect(editBar_, &PageEditBar::entered, this, [this] { popupBar_->hide(); });
    connect(editBar_, &PageEditBar::saveAsRequested, this, [this] { browser_->command(BrowserCommand::SaveAs); });
    connect(editBar_, &PageEditBar::sourceRequested, this, &PreviewPane::sourceRequested);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("StatusText"));
    status_->setTextFormat(Qt::PlainText);
    status_->setMinimumWidth(1);
    layout->addWidget(status_);
    // Called after every widget exists, because the callbacks touch the buttons, labels and bars
    // created above.
    connectBrowser();
    // Clicks and keys inside the browser allow a pop-up until the next page.
    for (QWidget* w : browser_->findChildren<QWidget*>()) w->installEventFilter(this);
    // The filter on the browser itself also receives ChildAdded, which is how children created
    // later get the filter too.
    browser_->installEventFilter(this);
}

void PreviewPane::connectBrowser() {
    browser_->onBeforeNavigate = [this](const BrowserNavigation& n) { return beforeNavigate(n); };
    browser_->onDocumentComplete = [this](const std::string& a) { documentComplete(a); };
    browser_->onNavigationError = [this](const std::string& a, int status) { navigationFailed(a, status); };
    browser_->onNewWindow = [this](const std::string& a, bool gesture) { newWindow(a, gesture); };
    browser_->onStatusText = [this](const std::string& text) {
        // Status text is ignored while the document is in design mode.
        if (browser_->designMode()) return;
        status_->setText(q(previewStatusText(text)));
        emit statusTextChanged(status_->text());
    };
    browser_->onCommandState = [this](const BrowserCommandState& s) {
        backButton_->setEnabled(s.back);
        forwardButton_->setEnabled(s.forward);
        reloadAction_->setEnabled(!s.busy);
    };
    // The marker is turned back into an internal address and judged as if it came from an internal
    // page; only settings and back are handled here, and every other result is passed on as
    // markerReceived.
    browser_->onInternalMarker = [this](const std::string& marker) {
        const PreviewNavigation n =
            previewNavigation(std::string(kInternalPagePrefix) + marker, {loading_ && loading_(), true, settings_.localIndex});
        if (n.kind == PreviewNavigation::Kind::OpenSettings) emit settingsRequested();
        else if (n.kind == PreviewNavigation::Kind::GoBack) back();
        else emit markerReceived(q(marker));
    };
    browser_->onAuthentication = [this](const std::string& address) -> std::optional<BrowserCredentials> {
        // authAnswered_ goes into the decision and is set after the first answer. beforeNavigate
        // clears it except on redirects and reloads, so those keep the earlier answer.
        const NavigationErrorAction a = navigationErrorAction(401, address, settings_.credentials, authAnswered_);
        if (a.kind != NavigationErrorAction::Kind::RetryWithAuthorization) return std::nullopt;
        authAnswered_ = true;
        return BrowserCredentials{settings_.credentials.userName, settings_.credentials.password};
    };
    browser_->onContextMenu = [this](const BrowserContext& c) {
        QMenu* menu = buildContextMenu(c);
        // The menu deletes itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(browser_->mapToGlobal(QPoint(c.x, c.y)));
    };
}

void PreviewPane::show(const std::string& address, const std::string& referrer) {
    const std::string target = previewShowAddress(address, settings_.localIndex);
    DownloadControl control;
    control.offline = settings_.offline;
    control.scripts = settings_.scripts;
    control.plugins = settings_.plugins;
    control.images = settings_.images;
    // The download switches are applied before every navigation, so a settings change takes effect
    // on the next page shown.
    browser_->setDownloadControl(control);
    NavigateRequest request;
    request.address = target;
    // The start post data are sent only when the resolved target equals the start address exactly;
    // in that case neither a user agent nor a referer is set.
    if (!settings_.startPostData.empty() && target == settings_.startAddress) {
        request.postData = settings_.startPostData;
    } else {
        request.userAgent = settings_.userAgent;
        // With no referrer given, the start address is used; it is cleared when it equals the
        // target, so show(start, {}) sends no referer naming the page itself.
        request.referer = referrer.empty() ? settings_.startAddress : referrer;
        if (request.referer == target) request.referer.clear();
    }
    // Marks the load as the program's own, which documentComplete needs before it shows the page
    // menu; writeProgramPage clears the mark.
    programNavigation_ = true;
    browser_->navigate(request);
}

void PreviewPane::writeProgramPage(const std::string& html) {
    programNavigation_ = false;
    browser_->writePage(html);
}

bool PreviewPane::beforeNavigate(const BrowserNavigation& navigation) {
    // The program's own pages (the opening page among them) still show.
    const bool loading = navigation.kind != NavigationKind::Program && loading_ && loading_();
    // The second field marks navigations whose source page is an internal one.
    PreviewNavigationState state{loading, isInternalAddress(navigation.sourcePage), settings_.localIndex};
    const PreviewNavigation n = previewNavigation(navigation.address, state);
    // A cancelled navigation returns before any reset, so edit mode, the pop-up bar and the
    // blocked address stay as they were.
    if (n.kind == PreviewNavigation::Kind::Cancel) return false;
    // A click allows the windows of its own page, not those the next page
    // opens while it loads.
    userAllowed_ = false;
    leaveEditMode();
    popupBar_->hide();
    blocked_.clear();
    switch (n.kind) {
    case PreviewNavigation::Kind::OpenSettings: emit settingsRequested(); return false;
    // Deferred to the event loop, so back() does not run inside the browser's own navigation
    // callback.
    case PreviewNavigation::Kind::GoBack: QTimer::singleShot(0, this, &PreviewPane::back); return false;
    case PreviewNavigation::Kind::ShowLocalIndex: {
        const std::string address = n.address;
        // The address is copied out because `n` is gone when the deferred call runs.
        QTimer::singleShot(0, this, [this, address] { show(address, {}); });
        return false;
    }
    default: break;
    }
    // Redirects and reloads keep authAnswered_, so they do not clear the earlier answer to the
    // credentials prompt.
    if (navigation.kind != NavigationKind::Redirect && navigation.kind != NavigationKind::Reload) authAnswered_ = false;
    return true;
}

void PreviewPane::navigationFailed(const std::string& address, int status) {
    const NavigationErrorAction a = navigationErrorAction(status, address, {}, true);
    // Statuses judged ignorable leave the current page and state untouched.
    if (a.kind == NavigationErrorAction::Kind::Ignore) return;
    // Set as on user input, so newWindow treats the next window request as user-allowed.
    userAllowed_ = true;
    // Written into the failed document, so the travel log keeps the
    // address and going back does not land on it again.
    const std::string page = previewErrorPage(address, status);
    browser_->evaluate("document.open();document.write(" + jsonStringLiteral(page) + ");document.close();1",
                       [this, page](const std::string& result) {
                           // Any answer other than "1" means the in-document write did not
                           // complete, so the page is written as a program page instead, which
                           // also clears programNavigation_.
                           if (result != "1") writeProgramPage(page);
                       });
    page_ = address;
    // Not a page of the site any more: no page menu, no indicator.
    pageButtonAction_->setVisible(false);
    siteIndicatorAction_->setVisible(false);
    caption_ = q(kErrorPageTitle);
    emit captionChanged(caption_);
}

void PreviewPane::newWindow(const std::string& address, bool userGesture) {
    // A window counts as user-initiated when the engine reports a gesture or when a click or key
    // since the last navigation set userAllowed_.
    PopupRules rules{settings_.popupBlocking, userGesture || userAllowed_, settings_.checkNewWindow};
    switch (popupAction(address, rules)) {
    case PopupAction::ShowInPreview: show(address, {}); break;
    case PopupAction::OpenElsewhere: emit openElsewhereRequested(q(address)); break;
    case PopupAction::Block:
        blocked_ = blockedPopupAddress(address);
        // The blocked address is kept, but the button to show it is enabled only when
        // canShowBlockedPopup allows that address.
        showPopupButton_->setEnabled(canShowBlockedPopup(address));
        popupBar_->show();
        QApplication::beep();
        break;
    case PopupAction::Drop: break;
    }
}

void PreviewPane::documentComplete(const std::string& address) {
    userAllowed_ = false;
    // A chosen character set holds for the page it was chosen for only.
    if (encodingChosen_) {
        encodingChosen_ = false;
        browser_->setDefaultTextEncoding({});
    }
    page_ = previewPageAddress(address);
    // The page menu appears only for navigations the program started itself and only when the page
    // is not blank.
    const bool menu = programNavigation_ && !isBlankPage(page_);
    pageButtonAction_->setVisible(menu);
    // A new document arrives with its own style sheets and images, so both toggles start afresh.
    styleSheetsOff_ = false;
    imagesCleared_ = false;
    reloadAction_->setEnabled(true);
    const std::string title = browser_->title();
    if (menu) {
        pageButton_->setText(q(literalMnemonic(withoutSearchMark(page_))));
        printButton_->setEnabled(true);
        // Home is enabled only when a start address is set and a different page is shown.
        homeAction_->setEnabled(!settings_.startAddress.empty() && page_ != settings_.startAddress);
        caption_ = q(previewTabCaption(title, page_));
        pageButton_->setToolTip(q(pageMenuHint(title, page_, false)));
        buildFrameItems();
        fetchSiteIcon();
        // The stored zoom is applied again to each new page.
        browser_->setZoom(zoom_);
    } else {
        homeAction_->setEnabled(false);
        printButton_->setEnabled(false);
        caption_ = QStringLiteral("プレビュー");
    }
    // The status line shows only when it is switched on and the page menu is shown.
    status_->setVisible(statusLineShown_ && menu);
    emit captionChanged(caption_);
    refreshHistory();
    emit pageShown(q(page_), menu);
}

void PreviewPane::buildFrameItems() {
    // Items after the fixed four and the separator belong to the last page.
    const QList<QAction*> actions = pageMenu_->actions();
    for (qsizetype i = kFixedPageItems; i < actions.size(); ++i) {
        // Each item is detached at once but deleted later, in case the deletion happens while a
        // menu is still handling events.
        pageMenu_->removeAction(actions[i]);
        // A frame item's action belongs to its submenu.
        if (QMenu* sub = actions[i]->menu()) sub->deleteLater();
        else actions[i]->deleteLater();
    }
    frameCaptions_.clear();
    const std::string page = page_;
    // The page is captured, so an answer that arrives after page_ has changed is dropped.
    browser_->evaluate(kFramesScript, [this, page](const std::string& json) {
        if (page != page_) return;
        const auto frames = parseFrames(json);
        if (frames.empty()) return;
        pageButton_->setToolTip(q(pageMenuHint(browser_->title(), page_, true)));
        for (const auto& [name, href, title] : frames) {
            // Frames with no readable address (cross-origin ones read as empty) or with the page's
            // own address get no item.
            if (href.empty() || href == page_) continue;
            const std::string address = encodeAddress(href);
            frameCaptions_.push_back(frameItemCaption(name, address));
            QMenu* item = pageMenu_->addMenu(q(literalMnemonic(frameItemCaption(name, address))));
            item->setToolTip(q(title));
            item->setToolTipsVisible(true);
            item->addAction(QStringLiteral("フレーム解除(&D)"), this, [this, address] { show(address, {}); });
            item->addAction(QStringLiteral("ソース + リンク先一覧(&S)"), this,
                            [this, address] { emit sourceRequested(q(address)); });
            item->addAction(QStringLiteral("リンク元一覧(&M)"), this, [this, address] { emit linkFromRequested(q(address)); });
            item->addAction(QStringLiteral("このページを外部ブラウザで開く(&O)"), this,
                            [this, address] { emit openElsewhereRequested(q(address)); });
            item->addAction(QStringLiteral("プロパティ(&P)"), this,
                            [this, address] { emit pagePropertiesRequested(q(address)); });
        }
        // Labels are added only after the items are built; the answer is not used.
        browser_->evaluate(frameLabelScript(std::string(kFrameLabelTitleSuffix)), nullptr);
    });
}

void PreviewPane::fetchSiteIcon() {
    // A later page makes an earlier answer stale.
    const unsigned request = ++iconRequest_;
    // The window's icon is announced first and stays until a fetched one replaces it.
    emit iconChanged(pageIcon_);
    // Nothing is fetched without a fetcher or for a page that is not a web address.
    if (!iconFetcher_ || !isWebAddress(page_)) return;
    const std::string page = page_;
    browser_->evaluate(std::string(kShortcutIconScript), [this, request, page](const std::string& href) {
        if (request != iconRequest_) return;
        iconFetcher_(siteIconCandidates(page, href), page, [this, request](std::optional<std::string> bytes) {
            if (request != iconRequest_ || !bytes) return;
            QPixmap picture;
            // Missing or undecodable bytes leave the current icon unchanged.
            if (!picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size())))
                return;
            emit iconChanged(QIcon(picture));
        });
    });
}

void PreviewPane::refreshHistory() {
    // Only the entries historyItems keeps within the lookahead count, so both buttons are disabled
    // when that window holds only blank or program pages.
    const auto back = historyItems(browser_->backHistory(kTravelLookahead));
    const auto forward = historyItems(browser_->forwardHistory(kTravelLookahead));
    backButton_->setEnabled(!back.empty());
    forwardButton_->setEnabled(!forward.empty());
    backButton_->setToolTip(q(backHint(back)));
    forwardButton_->setToolTip(q(forwardHint(forward)));
}

void PreviewPane::fillHistoryMenu(QMenu* menu, bool back) {
    menu->clear();
    const auto items = historyItems(back ? browser_->backHistory(kTravelLookahead) : browser_->forwardHistory(kTravelLookahead));
    for (const HistoryItem& item : items) {
        QAction* a = menu->addAction(q(item.text));
        a->setToolTip(q(item.hint));
        if (item.home) a->setIcon(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon));
        // Back items step backwards, so a back item with steps 2 calls go(-2).
        const int steps = back ? -item.steps : item.steps;
        connect(a, &QAction::triggered, this, [this, steps] {
            leaveEditMode();
            userAllowed_ = true;
            // Counts as a user action, like back and forward below.
            browser_->go(steps);
        });
    }
    menu->setToolTipsVisible(true);
}

void PreviewPane::back() {
    leaveEditMode();
    userAllowed_ = true;
    browser_->go(-1);
}

void PreviewPane::forward() {
    leaveEditMode();
    userAllowed_ = true;
    browser_->go(1);
}

void PreviewPane::home() {
    if (settings_.startAddress.empty()) return;
    leaveEditMode();
    userAllowed_ = true;
    // The oldest visit of the start address; the log's very first entries
    // are the program's own pages.
    const auto back = browser_->backHistory(1000);
    for (std::size_t i = back.size(); i-- > 0;) {
        if (previewPageAddress(back[i].address) == settings_.startAddress) {
            browser_->go(-static_cast<int>(i + 1));
            return;
        }
    }
    show(settings_.startAddress, {});
}

void PreviewPane::applyZoom(int percent) {
    // zoom_ keeps the value setZoom returns rather than the requested percent.
    zoom_ = browser_->setZoom(percent);
    zoomButton_->setText(q(zoomCaption(zoom_)));
}

void PreviewPane::setTextSize(int size) { browser_->setTextSize(size); }

void PreviewPane::setEncoding(const std::string& charset) {
    // The automatic choice clears the default encoding. The refresh reloads the page with the new
    // setting, and documentComplete clears a chosen encoding after that page.
    browser_->setDefaultTextEncoding(charset == kAutoEncoding ? std::string() : charset);
    encodingChosen_ = charset != kAutoEncoding;
    browser_->command(BrowserCommand::Refresh);
}

void PreviewPane::toggleStyleSheets() {
    styleSheetsOff_ = !styleSheetsOff_;
    // Every style sheet of the document is switched together; documentComplete resets the flag,
    // since a new page loads its sheets enabled.
    browser_->evaluate(std::string("(function(){var s=document.styleSheets;for(var i=0;i<s.length;++i)s[i].disabled=") +
                           (styleSheetsOff_ ? "true" : "false") + ";return 1;})()",
                       nullptr);
}

void PreviewPane::toggleImages() {
    if (imagesCleared_) {
        imagesCleared_ = false;
        // Images come back by reloading the page rather than by restoring their src values.
        browser_->command(BrowserCommand::Refresh);
        return;
    }
    imagesCleared_ = true;
    // The address is kept beside, so that a saved edit can put it back.
    browser_->evaluate("(function(){var m=document.images;for(var i=0;i<m.length;++i){m[i].setAttribute(" +
                           jsonStringLiteral(pageedit::kClearedImageAttribute) +
                           ",m[i].getAttribute('src')||'');m[i].src='';}return 1;})()",
                       nullptr);
}

void PreviewPane::leaveEditMode() {
    editBar_->leave();
    // Design mode is switched off only when it is on.
    if (browser_->designMode()) browser_->setDesignMode(false);
}

void PreviewPane::setStatusLineShown(bool shown) {
    statusLineShown_ = shown;
    status_->setVisible(shown && pageMenuShown());
}

void PreviewPane::toggleEditMode() {
    // Edit mode can only be entered while the page menu is shown.
    if (editBar_->active()) leaveEditMode();
    else if (pageMenuShown()) editBar_->enter();
}

void PreviewPane::setSiteIndicator(const QString& caption, const QString& hint) {
    siteIndicator_->setText(caption);
    siteIndicator_->setToolTip(hint);
    // An empty caption hides the indicator.
    siteIndicatorAction_->setVisible(!caption.isEmpty());
}

void PreviewPane::setPageIcon(const QIcon& icon) {
    pageIcon_ = icon;
    pageButton_->setIcon(icon);
    emit iconChanged(icon);
}

bool PreviewPane::pageMenuShown() const { return pageButtonAction_->isVisible(); }
QString PreviewPane::statusText() const { return status_->text(); }
// isHidden reports the bar's own state, so the answer holds even while the pane itself is hidden.
bool PreviewPane::popupBarShown() const { return !popupBar_->isHidden(); }

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    // Presses, releases and key presses set userAllowed_; no event is ever consumed, since the
    // base filter decides.
    case QEvent::KeyPress: userAllowed_ = true; break;
    case QEvent::ChildAdded:
        // The engine creates its render widget late.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) child->installEventFilter(this);
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
