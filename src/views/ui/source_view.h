#pragma once
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/ini.h"
#include "common/prompter.h"
#include "sitedata/site_model.h"
#include "views/link_relations.h"
#include "views/source_search.h"
#include "views/source_text.h"
#include "views/source_view_texts.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QToolButton;

namespace corvane {

class SourceEditor;

// What the source view asks of the rest of the program.
struct SourceViewHost {
    // Shows an address in the preview and brings the main window forward.
    std::function<void(const std::string& address, const std::string& referrer)> showInPreview;
    // "開く(&O)": a page of the site to the preview, anything else to the desktop.
    std::function<void(const std::string& address)> openEntry;
    // Opens another source in this window, finding `findText` in it.
    std::function<void(const std::string& address, const std::string& findText)> openSource;
    // "再読み込み": shows the address in the preview and calls `ready` once
    // the preview is done with it (or has taken too long).
    std::function<void(const std::string& address, std::function<void()> ready)> reloadInPreview;
    // Makes the link map ready before a lookup; nullopt when it is.
    std::function<std::optional<LinkLookupFailure>()> prepareLinkData;
    // Opens a written export with the desktop.
    std::function<void(const std::string& path)> openFile;
    // Asks for a file to write; empty when cancelled. Tests replace it.
    std::function<QString(const QString& caption, const QString& start, const QString& filter)> chooseSaveFile;
    IniFile* ini = nullptr;  // word wrap, the save folder, the find history
    Prompter* prompter = nullptr;
    std::string localIndex = "index.html";
};

// The source view window: a page's source in an editor beside its three
// link-to lists, and on a second tab the pages that link to an address.
// One window for the program's run; closing hides it.
class SourceView : public QWidget {
    Q_OBJECT
public:
    SourceView(const SiteModel& model, SourceViewHost host, QWidget* parent = nullptr);
    ~SourceView() override;

    // Shows a source opened for `address`: the text, its link-to lists, and
    // `findText` selected in a list and in the source.
    void showSource(const SourceText& source, const std::string& findText);
    // The link-from tab for `address`.
    void showLinkFrom(const std::string& address);

    // Locates a list entry in the source; false (after a beep) when absent.
    bool searchInSource(const std::string& entry);
    // F8: selects the next link value.
    void selectNextLinkValue();

    const std::string& captionAddress() const { return captionAddress_; }
    const std::string& baseAddress() const { return baseAddress_; }
    int code() const { return code_; }
    bool linkFromTabActive() const;
    SourceEditor* editor() const { return editor_; }
    QListWidget* linkList(LinkToList list) const { return lists_[static_cast<std::size_t>(list)]; }
    QListWidget* linkFromList() const { return linkFrom_; }
    QString listCaption(LinkToList list) const;
    QString statusText(int panel) const;
    QString sourceTabTitle() const;
    // The known link the pointer stands on, in encoded form; empty when none.
    const std::string& pointedLink() const { return pointedLink_.address; }
    // Reads the link under a byte position, as a pointer move does.
    void pointAt(std::size_t position);

    // The export of a list to `path` in a format ("html", "csv", "txt").
    bool exportList(LinkToList list, bool fromTab, bool menuTitle, const std::string& format, const QString& path);

    // "上書き保存": writes the text back to the local file the caption names.
    bool saveSource();
    bool saveSourceAs(const QString& path);
    void reload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSourceTab();
    QWidget* buildLinkFromTab();
    QWidget* buildEditBar();
    QListWidget* buildList(LinkToList list, const QString& caption, const QColor& colour);
    void fillLinkLists(const std::string& select);
    void showTab(bool linkFrom);
    void activateSourceTab();
    void activateLinkFromTab();
    void fillLinkFrom(const std::string& address);
    bool listEvent(QObject* watched, QEvent* event);
    bool isSitePage(const std::string& address) const;
    void refreshEditState();
    void showCaret();
    void listSelectionChanged(LinkToList list);
    void linkFromSelectionChanged();
    void showListMenu(LinkToList list, QListWidget* widget, const QPoint& global, bool fromTab);
    void showEditorMenu(const QPoint& global);
    void openPointedLink();
    void chooseExport(LinkToList list, bool fromTab, bool menuTitle, const std::string& format);
    void findDialog();
    void findAgain(bool forward);
    void beep();
    QString caption() const;

    const SiteModel& model_;
    SourceViewHost host_;
    std::string captionAddress_;
    std::string baseAddress_;
    std::string refText_;
    int code_ = 0;
    bool otherTabStale_ = false;
    LinkToLists linkTo_;
    SourceSearchState searchState_;
    PointedLink pointedLink_;
    QString findText_;
    SourceFindOptions findOptions_;
    bool findForward_ = true;

    QWidget* sourceTabButton_ = nullptr;
    QWidget* linkFromTabButton_ = nullptr;
    QLabel* sourceTabLabel_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    SourceEditor* editor_ = nullptr;
    QWidget* listPane_ = nullptr;
    std::array<QListWidget*, 3> lists_{};
    std::array<QLabel*, 3> listCaptions_{};
    QListWidget* linkFrom_ = nullptr;
    std::array<QToolButton*, 6> linkFromButtons_{};
    QCheckBox* wrap_ = nullptr;
    std::array<QToolButton*, 9> editButtons_{};
    QStatusBar* status_ = nullptr;
    std::array<QLabel*, 3> panels_{};
};

}  // namespace corvane
