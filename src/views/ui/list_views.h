#pragma once
#include <QPersistentModelIndex>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "views/list_tab.h"
#include "views/ui/list_models.h"

class QAction;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class QToolButton;

namespace corvane {

// The pages that link to an address, as the link-from panels show them.
struct LinkFromPanelRow {
    std::string address;    // display form
    bool redirect = false;  // the page redirects to the address
};
struct LinkFromPanelRows {
    std::vector<LinkFromPanelRow> entries;
    std::string message;  // set when the lookup failed: the panel's only entry
};
using LinkFromLookup = std::function<LinkFromPanelRows(const std::string& address)>;

// "リンク元一覧": the list of linking pages beside a list.
class LinkFromPanel : public QWidget {
    Q_OBJECT
public:
    explicit LinkFromPanel(bool colourRedirects, QWidget* parent = nullptr);
    void show(const LinkFromPanelRows& result);
    void clear();
    QListWidget* list() const { return list_; }
    QPushButton* copyButton() const { return copy_; }

signals:
    // The preview and the source view answer these.
    void openRequested(const QString& address);
    void sourceSearchRequested(const QString& address);

private:
    void updateButtons();
    bool colourRedirects_;
    bool failed_ = false;
    QListWidget* list_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* copy_ = nullptr;
};

// The pop-up that shows a page's title, description, keywords or headings.
class MetadataPopup : public QWidget {
    Q_OBJECT
public:
    explicit MetadataPopup(QWidget* parent = nullptr);
    // Shows `html` (built by the engine, crawled text escaped) near `pointer`.
    void showAt(const QString& html, const QPoint& pointer, bool overFocusedCell);
    QString html() const;
    QTextBrowser* browser() const { return browser_; }

signals:
    // "titl:", "dsc:", "kwd:" or "h1tag:" with the heading's number.
    void sourceRequested(const QString& action);

private:
    QTextBrowser* browser_ = nullptr;
};

// What the five list tabs share: the table over a SiteListModel, sorting by
// header click and menu, the search box, keys, copy and the context menu.
class SiteListView : public QWidget {
    Q_OBJECT
public:
    SiteListView(ListTab kind, QWidget* parent = nullptr);

    SiteListModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    QLineEdit* searchBox() const { return searchBox_; }
    // The source of the rows (the window's site model, or its copy during a run).
    void setSource(const SiteModel* model);

    // The focused row and its stored address; nullopt / empty without one.
    std::optional<int> currentRow() const;
    std::string currentAddress() const;
    // Selects, focuses and scrolls to a row; false when the row is not there.
    bool selectRow(int row);

    // Header click: the first sorts ascending, every later one reverses the
    // direction; the menu's sort items reverse it too.
    void headerClicked(int column);
    void sortByMenu(int column);

    // The search box's commands; a miss beeps.
    virtual bool searchDown() = 0;
    virtual bool searchUp() = 0;

    // The context menu for the focused row, as shown on a right click.
    QMenu* buildContextMenu();
    // The window's status line for this list: position, then selection.
    QString positionText() const;
    QString selectionText() const;

    // Copies text to the clipboard.
    static void copyText(const std::string& text);

signals:
    // Before the context menu opens: other views add their items here
    // (link relations), for the focused row's address (empty without one).
    void menuAboutToShow(QMenu* menu, const QString& address);
    // The focused row changed (stored address; empty without a row).
    void currentAddressChanged(const QString& address);
    void statusChanged();
    // "色分け表示(&P)" toggled the stripes, which the five lists share.
    void stripesToggled(bool on);
    // Show a row in the preview (double-click, Enter).
    void openRequested(const QString& address, const QString& referrer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void fillMenu(QMenu& menu) = 0;
    virtual void rowChanged();
    // Double-click and Enter: open the row.
    virtual void activated();
    // The search row above the table: label, box, buttons.
    void addSearchRow(const char* boxName, bool clearButton);
    QMenu* sortMenu(QMenu& parent, const std::vector<std::pair<const char*, int>>& items, bool enabled);
    QAction* laterCommand(QMenu& menu, const char* caption);
    void beepMiss();
    // The search box's text from the focused row on: `find` gives the row
    // found, which is selected; a miss beeps.
    using RowSearch = std::function<std::optional<std::size_t>(std::optional<std::size_t>, const std::string&)>;
    bool searchRows(const RowSearch& find);

    ListTab kind_;
    SiteListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* searchRow_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QPushButton* downButton_ = nullptr;
    QPushButton* upButton_ = nullptr;
    QHBoxLayout* searchLayout_ = nullptr;
    bool crawlRunning_ = false;

    void updateSearchRow();

public:
    // While a crawl runs the sort commands rest, and the search rows of
    // the external-link and error lists too.
    void setCrawlRunning(bool running);
};

// "サイト内ページ".
class PageListView : public SiteListView {
    Q_OBJECT
public:
    explicit PageListView(QWidget* parent = nullptr);
    // Selects the page with this stored address (a folder address also
    // finds its default document); false when there is none.
    bool selectAddress(const std::string& address);
    bool searchDown() override;
    bool searchUp() override;
    // "メタ・ディスクリプション等を表示": the three metadata columns and the pop-up.
    void setMetadataShown(bool on);
    bool metadataShown() const;
    QCheckBox* metadataBox() const { return metadataBox_; }
    MetadataPopup* popup() const { return popup_; }
    void hidePopup();
    // The copy command of the focused cell.
    void copyFocused();

signals:
    // The pop-up's "ソースで確認する": the page and what to select in its source.
    void sourceRequested(const QString& address, const QString& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void fillMenu(QMenu& menu) override;

private:
    // Holding Shift hides the pop-up.
    void pointerMoved(const QPoint& pos, Qt::KeyboardModifiers modifiers);
    QCheckBox* metadataBox_ = nullptr;
    MetadataPopup* popup_ = nullptr;
    QPersistentModelIndex popupCell_;
};

// "サイト内リソース".
class ResourceListView : public SiteListView {
    Q_OBJECT
public:
    explicit ResourceListView(QWidget* parent = nullptr);
    bool selectAddress(const std::string& address);
    bool searchDown() override;
    bool searchUp() override;

protected:
    void fillMenu(QMenu& menu) override;
};

// A list with a link-from panel beside it.
class LinkedListView : public SiteListView {
    Q_OBJECT
public:
    LinkedListView(ListTab kind, bool colourRedirects, QWidget* parent = nullptr);
    LinkFromPanel* linkFromPanel() const { return panel_; }
    QCheckBox* autoBox() const { return autoBox_; }
    // The lookup of the link relations; without it the command rests.
    void setLinkFromLookup(LinkFromLookup lookup);
    // Fills the panel for the focused row.
    void showLinkFrom();

protected:
    void rowChanged() override;
    // The address looked up for the focused row.
    virtual std::string linkFromAddress() const { return currentAddress(); }
    QAction* linkFromAction(QMenu& menu);
    QWidget* side_ = nullptr;
    QToolButton* linkFromButton_ = nullptr;

private:
    LinkFromPanel* panel_ = nullptr;
    QCheckBox* autoBox_ = nullptr;
    LinkFromLookup lookup_;
};

// "外部リンク一覧".
class ExternalLinkListView : public LinkedListView {
    Q_OBJECT
public:
    explicit ExternalLinkListView(QWidget* parent = nullptr);
    bool searchDown() override;
    bool searchUp() override;

protected:
    void fillMenu(QMenu& menu) override;
    std::string linkFromAddress() const override;
};

// "エラー一覧".
class ErrorListView : public LinkedListView {
    Q_OBJECT
public:
    explicit ErrorListView(QWidget* parent = nullptr);
    bool searchDown() override;
    bool searchUp() override;
    // The window's re-check command joins the menu.
    void setRecheckAction(QAction* action) { recheck_ = action; }

protected:
    void fillMenu(QMenu& menu) override;

private:
    QAction* recheck_ = nullptr;
};

// "HTTP リダイレクト".
class RedirectListView : public LinkedListView {
    Q_OBJECT
public:
    explicit RedirectListView(QWidget* parent = nullptr);
    bool searchDown() override { return false; }
    bool searchUp() override { return false; }
    QPlainTextEdit* routePane() const { return route_; }
    // "転送先を表示": where the focused redirect's target is listed.
    void showTarget();

signals:
    // The window switches to the list and selects the record.
    void targetFound(corvane::ListTab list, qulonglong record);
    // Nothing lists the target: the window shows "見つかりませんでした".
    void targetNotFound();

protected:
    void fillMenu(QMenu& menu) override;
    void activated() override { showTarget(); }
    void rowChanged() override;

private:
    QPlainTextEdit* route_ = nullptr;
};

}  // namespace corvane
