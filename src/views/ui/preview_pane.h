#pragma once
#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/browser_widget.h"
#include "views/preview_error_page.h"

class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QAction;
class QFrame;
class QPushButton;

namespace corvane {

// What the preview takes from the window's settings and state.
struct PreviewSettings {
    std::string startAddress;
    std::string userAgent;
    std::string localIndex = "index.html";
    std::string startPostData;  // sent when the start address itself is shown
    PreviewCredentials credentials;
    bool popupBlocking = true;
    bool checkNewWindow = true;  // allowed pop-ups show in the preview
    bool offline = false;
    // The view menu's switches for what pages may load.
    bool scripts = true;
    bool plugins = true;
    bool images = true;
};

// The preview tab: the browser with its tool bar, the page menu, the
// pop-up bar and the status line. It decides what the browser loads and
// tells the window what page it shows; the window ties that page to the
// site data.
class PreviewPane : public QWidget {
    Q_OBJECT
public:
    PreviewPane(BrowserWidget* browser, QWidget* parent = nullptr);

    BrowserWidget* browser() const { return browser_; }
    // The page menu's frame items, "[name] address".
    const std::vector<std::string>& frameCaptions() const { return frameCaptions_; }
    void setSettings(const PreviewSettings& settings) { settings_ = settings; }
    const PreviewSettings& settings() const { return settings_; }

    // Shows an address: the referrer is the caller's (empty: none).
    void show(const std::string& address, const std::string& referrer);
    // A page the program wrote (welcome, crawling): no page menu for it.
    void writeProgramPage(const std::string& html);

    // What the window found for the shown page.
    void setSiteIndicator(const QString& caption, const QString& hint);
    void setPageIcon(const QIcon& icon);

    // Fetches the site icon off the window thread: the candidates in order,
    // the page as referrer; `done` runs on the window thread with the bytes.
    using IconFetcher = std::function<void(std::vector<std::string> candidates, std::string referrer,
                                           std::function<void(std::optional<std::string> bytes)> done)>;
    void setIconFetcher(IconFetcher fetcher) { iconFetcher_ = std::move(fetcher); }
    // Asked before each navigation: while site data load, the page stays.
    void setLoadingCheck(std::function<bool()> loading) { loading_ = std::move(loading); }

    // State, for the window and tests.
    QString caption() const { return caption_; }
    int zoom() const { return zoom_; }
    bool pageMenuShown() const;
    QString pageAddress() const { return QString::fromStdString(page_); }
    QString statusText() const;
    bool popupBarShown() const;
    QString blockedPopup() const { return QString::fromStdString(blocked_); }
    QMenu* pageMenu() const { return pageMenu_; }
    QMenu* backMenu() const { return backMenu_; }
    QMenu* zoomMenu() const { return zoomMenu_; }
    QToolButton* siteIndicator() const { return siteIndicator_; }
    QToolButton* pageButton() const { return pageButton_; }
    // The context menu for a pointer position, as the browser reported it.
    QMenu* buildContextMenu(const BrowserContext& context);

    // Commands of the tool bar and the menus.
    void back();
    void forward();
    void home();
    void applyZoom(int percent);
    void setTextSize(int size);
    void setEncoding(const std::string& charset);
    void toggleStyleSheets();
    void toggleImages();
    // Edit mode: on from the menus, off on every navigation and a crawl's start.
    void toggleEditMode();
    // The line under the browser with the link under the pointer.
    void setStatusLineShown(bool shown);
    void leaveEditMode();
    class PageEditBar* editBar() const { return editBar_; }

signals:
    void captionChanged(const QString& caption);
    void iconChanged(const QIcon& icon);
    // A page the program asked for is complete (also on the error page).
    void pageShown(const QString& pageAddress, bool pageMenuShown);
    void siteIndicatorClicked(const QString& caption);
    void settingsRequested();
    void markerReceived(const QString& marker);
    void openElsewhereRequested(const QString& address);
    void linkFromRequested(const QString& address);
    // The source view: a page's source, or only its link-to lists.
    void sourceRequested(const QString& address);
    void linkToRequested(const QString& address);
    // The properties box of a page, the report on the shown document, and
    // the file system's view of a local file.
    void pagePropertiesRequested(const QString& address);
    void pageReportRequested();
    void localPropertiesRequested(const QString& path);
    void saveImageRequested(const QString& address);
    void maximiseRequested(bool maximise);
    void statusTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createToolBar();
    void createPopupBar();
    void connectBrowser();
    bool beforeNavigate(const BrowserNavigation& navigation);
    void documentComplete(const std::string& address);
    void navigationFailed(const std::string& address, int status);
    void newWindow(const std::string& address, bool userGesture);
    void refreshHistory();
    void fillHistoryMenu(QMenu* menu, bool back);
    void buildFrameItems();
    void fetchSiteIcon();
    std::string referrerFor(const std::string& address, const std::string& given) const;

    BrowserWidget* browser_;
    std::vector<std::string> frameCaptions_;
    PreviewSettings settings_;
    QToolBar* toolBar_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QToolButton* forwardButton_ = nullptr;
    QAction* homeAction_ = nullptr;
    QAction* reloadAction_ = nullptr;
    QAction* stopAction_ = nullptr;
    QToolButton* zoomButton_ = nullptr;
    QToolButton* printButton_ = nullptr;
    QToolButton* siteIndicator_ = nullptr;
    QToolButton* pageButton_ = nullptr;
    QAction* pageButtonAction_ = nullptr;
    QAction* siteIndicatorAction_ = nullptr;
    QToolButton* resizeButton_ = nullptr;
    QMenu* backMenu_ = nullptr;
    QMenu* forwardMenu_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QMenu* pageMenu_ = nullptr;
    QFrame* popupBar_ = nullptr;
    QAction* showPopupAction_ = nullptr;
    QPushButton* showPopupButton_ = nullptr;
    QLabel* status_ = nullptr;
    class PageEditBar* editBar_ = nullptr;

    bool programNavigation_ = false;
    bool userAllowed_ = false;
    bool authAnswered_ = false;
    bool maximised_ = false;
    bool statusLineShown_ = true;
    bool encodingChosen_ = false;
    bool styleSheetsOff_ = false;
    bool imagesCleared_ = false;
    std::string page_;
    std::string blocked_;
    QString caption_ = QStringLiteral("プレビュー");
    IconFetcher iconFetcher_;
    std::function<bool()> loading_;
    QIcon pageIcon_;
    unsigned iconRequest_ = 0;
    int zoom_ = 100;
};

}  // namespace corvane
