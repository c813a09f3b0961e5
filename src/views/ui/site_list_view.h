#pragma once
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "views/list_tab.h"
#include "views/ui/list_models.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;

namespace corvane {

class FlowLayout;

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
    // The last search found nothing, and the box says so until it changes.
    bool searchMissed() const;
    virtual bool searchUp() = 0;

    // The context menu for the focused row, as shown on a right click.
    QMenu* buildContextMenu();
    // The window's status line for this list: position, then selection.
    QString positionText() const;
    QString selectionText() const;

    // Copies text to the clipboard.
    static void copyText(const std::string& text);

    // The records of the selected rows, from the top row down.
    std::vector<std::size_t> selectedRecords() const;
    // While the list's refresh runs, its commands give way to "中止(&S)".
    void setRefreshing(bool refreshing);
    bool refreshing() const { return refreshing_; }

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
    // The refresh of the page or resource list: 0 every entry, 1 those not
    // examined yet, 2 the selected ones; and its stop.
    void refreshRequested(int choice);
    void stopRefreshRequested();
    // "選択サイトにアクセス(&G)" and "テスト(&G)": the first selected entry.
    void firstSelectedRequested();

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
    // The refresh commands at the end of the page and resource lists' menus,
    // and Esc for their stop.
    void addRefreshCommands(QMenu& menu);
    void addRefreshStopKey();
    // The search row's button for a refresh of every entry, with its hint.
    void addRefreshButton(const char* hint);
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
    FlowLayout* searchLayout_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    bool crawlRunning_ = false;
    bool refreshing_ = false;

    void updateSearchRow();

public:
    // While a crawl runs the sort commands rest, and the search rows of
    // the external-link and error lists too.
    void setCrawlRunning(bool running);
};

}  // namespace corvane
