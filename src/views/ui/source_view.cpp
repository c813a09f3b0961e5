/*
 * Runs the source view window, which shows a page's source in an editor beside its link-to lists
 * and keeps a second tab for the pages that link to an address. The constructor builds the tab
 * strip, the stacked pages, the three status panels and the window shortcuts. showSource and
 * showLinkFrom load content and set captionAddress_. Editor signals drive refreshEditState and
 * showCaret, which keep the edit buttons and the status panels in step. Find, save and reload
 * reach the rest of the program only through the SourceViewHost callbacks and the optional ini and
 * prompter. otherTabStale_ makes the hidden tab refresh the next time it is activated.
 */
#include "views/ui/source_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QFileInfo>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/error.h"
#include "url/url_encoding.h"
#include "views/page_edit.h"
#include "views/ui/source_editor.h"
#include "views/ui/source_find_dialog.h"

namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Builds a flat tool button that shows its text beside a standard icon from the parent's style.
// The tooltip repeats the text, so the label can still be read when it is cut off.
QToolButton* barButton(QWidget* parent, const QString& text, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

// A tab of the strip: a flat panel when active, a raised one otherwise.
QLabel* tabPanel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setMargin(4);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// Draws the active tab sunken and bold and the inactive one raised. The line width is set here
// because the frame style alone does not fix it.
void markTab(QLabel* label, bool active) {
    label->setFrameStyle(active ? (QFrame::Panel | QFrame::Sunken) : (QFrame::Panel | QFrame::Raised));
    label->setLineWidth(1);
    QFont f = label->font();
    f.setBold(active);
    label->setFont(f);
}

}  // namespace

// The window is a top-level Qt::Window even when it has a parent. Its layout runs top to bottom:
// the tab strip, the stacked pages (index 0 is the source tab, 1 the link-from tab) and the status
// bar.
SourceView::SourceView(const SiteModel& model, SourceViewHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), host_(std::move(host)) {
    setObjectName(QStringLiteral("SourceView"));
    resize(980, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* strip = new QWidget(this);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 4, 4, 0);
    stripLayout->setSpacing(2);
    sourceTabLabel_ = tabPanel(QStringLiteral("ソース + リンク先一覧"), strip);
    auto* linkFromLabel = tabPanel(QStringLiteral("リンク元一覧"), strip);
    // The tab labels also serve as the tab buttons. eventFilter compares the watched object with
    // these pointers to turn a mouse press into a tab switch.
    sourceTabButton_ = sourceTabLabel_;
    linkFromTabButton_ = linkFromLabel;
    sourceTabLabel_->installEventFilter(this);
    linkFromLabel->installEventFilter(this);
    stripLayout->addWidget(sourceTabLabel_);
    stripLayout->addWidget(linkFromLabel);
    stripLayout->addStretch(1);
    layout->addWidget(strip);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(buildSourceTab());
    pages_->addWidget(buildLinkFromTab());
    layout->addWidget(pages_, 1);

    status_ = new QStatusBar(this);
    // The three status panels are the caret or count (150 px wide), the modified or row marker
    // (100 px) and the pointed link, which takes the leftover width through stretch 1.
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(status_);
        panels_[i]->setTextFormat(Qt::PlainText);
        if (i < 2) panels_[i]->setFixedWidth(i == 0 ? 150 : 100);
        status_->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    layout->addWidget(status_);

    // The shortcuts use WindowShortcut context so they fire from any child widget in this window,
    // the editor and the lists included.
    auto addShortcut = [this](const QKeySequence& key, std::function<void()> f) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, std::move(f));
        addAction(a);
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveSource(); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { findDialog(); });
    addShortcut(QKeySequence(Qt::Key_F3), [this] { findAgain(true); });
    addShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findAgain(false); });
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { reload(); });
    addShortcut(QKeySequence(Qt::Key_F8), [this] { selectNextLinkValue(); });
    // Ctrl+Tab switches to whichever tab is not showing.
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] {
        if (linkFromTabActive()) activateSourceTab();
        else activateLinkFromTab();
    });
    // Starts on the source tab with the edit buttons enabled or disabled to match the still-empty
    // editor.
    showTab(false);
    refreshEditState();
}

SourceView::~SourceView() = default;

QWidget* SourceView::buildSourceTab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildEditBar());
    auto* split = new QSplitter(Qt::Horizontal, tab);
    editor_ = new SourceEditor(split);
    split->addWidget(editor_);
    listPane_ = new QWidget(split);
    auto* listLayout = new QVBoxLayout(listPane_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    auto* lists = new QSplitter(Qt::Vertical, listPane_);
    // Each list is paired with its text colour. lists_ and listCaptions_ are indexed by the enum
    // value, not by the position in this array.
    const std::array<std::pair<LinkToList, QColor>, 3> order{{{LinkToList::InPage, QColor(Qt::black)},
                                                              {LinkToList::Outer, QColor(0x80, 0x00, 0x00)},
                                                              {LinkToList::Resources, QColor(0x00, 0x00, 0x80)}}};
    for (const auto& [list, colour] : order) {
        auto* box = new QWidget(lists);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(0);
        auto* caption = new QLabel(box);
        caption->setFrameStyle(QFrame::Panel | QFrame::Raised);
        caption->setMargin(2);
        listCaptions_[static_cast<std::size_t>(list)] = caption;
        boxLayout->addWidget(caption);
        boxLayout->addWidget(buildList(list, QString(), colour), 1);
        lists->addWidget(box);
    }
    listLayout->addWidget(lists);
    split->addWidget(listPane_);
    // Only the editor grows when the window is resized. The 700/268 split sets the starting
    // widths.
    split->setStretchFactor(0, 1);
    split->setSizes({700, 268});
    layout->addWidget(split, 1);

    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showEditorMenu(editor_->mapToGlobal(p)); });
    connect(editor_, &SourceEditor::pointerMoved, this, &SourceView::pointAt);
    // A double click opens a link only when the last pointer move left one recorded in
    // pointedLink_.
    connect(editor_, &SourceEditor::doubleClicked, this, [this] {
        if (!pointedLink_.address.empty()) openPointedLink();
    });
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this] { showCaret(); });
    // A selection change alters both the status text and which of the cut, copy and delete buttons
    // are enabled.
    connect(editor_, &QsciScintilla::selectionChanged, this, [this] {
        showCaret();
        refreshEditState();
    });
    connect(editor_, &QsciScintilla::modificationChanged, this, [this] { refreshEditState(); });
    connect(editor_, &QsciScintilla::textChanged, this, [this] { refreshEditState(); });
    return tab;
}

QWidget* SourceView::buildEditBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    struct Button {
        const char* text;
        QStyle::StandardPixmap icon;
    };
    // The order here fixes the editButtons_ indices that the connections below and
    // refreshEditState rely on: 0 cut, 1 copy, 2 paste, 3 delete, 4 undo, 5 redo, 6 find, 7 save,
    // 8 reload.
    const Button buttons[] = {{"切り取り", QStyle::SP_DialogDiscardButton}, {"コピー", QStyle::SP_FileDialogDetailedView},
                              {"貼り付け", QStyle::SP_DialogApplyButton},    {"削除", QStyle::SP_TrashIcon},
                              {"元に戻す", QStyle::SP_ArrowBack},            {"繰り返し", QStyle::SP_ArrowForward},
                              {"検索", QStyle::SP_FileDialogContentsView},   {"保存", QStyle::SP_DialogSaveButton},
                              {"再読み込み", QStyle::SP_BrowserReload}};
    for (std::size_t i = 0; i < editButtons_.size(); ++i) {
        editButtons_[i] = barButton(bar, QString::fromUtf8(buttons[i].text), buttons[i].icon);
        layout->addWidget(editButtons_[i]);
        // Adds gaps after redo (i == 5) and after find (i == 6) to mark off the editing, find and
        // file groups.
        if (i == 5 || i == 6) layout->addSpacing(8);
    }
    connect(editButtons_[0], &QToolButton::clicked, this, [this] { editor_->cut(); });
    connect(editButtons_[1], &QToolButton::clicked, this, [this] { editor_->copy(); });
    connect(editButtons_[2], &QToolButton::clicked, this, [this] { editor_->paste(); });
    connect(editButtons_[3], &QToolButton::clicked, this, [this] { editor_->removeSelectedText(); });
    connect(editButtons_[4], &QToolButton::clicked, this, [this] { editor_->undo(); });
    connect(editButtons_[5], &QToolButton::clicked, this, [this] { editor_->redo(); });
    connect(editButtons_[6], &QToolButton::clicked, this, [this] { findDialog(); });
    auto* saveMenu = new QMenu(editButtons_[7]);
    QAction* overwrite = saveMenu->addAction(QStringLiteral("上書き保存(&S)"), this, [this] { saveSource(); });
    overwrite->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveMenu->addAction(QStringLiteral("名前を付けて保存(&N)"), this, [this] { saveSourceAs({}); });
    // Overwrite is enabled only when the text is modified and the caption maps to a local save
    // path. It is checked each time the menu opens, so it never goes stale.
    connect(saveMenu, &QMenu::aboutToShow, this,
            [this, overwrite] { overwrite->setEnabled(editor_->isModified() && sourceSavePath(captionAddress_)); });
    editButtons_[7]->setMenu(saveMenu);
    // InstantPopup makes a click on the save button open the menu instead of firing a click.
    editButtons_[7]->setPopupMode(QToolButton::InstantPopup);
    connect(editButtons_[8], &QToolButton::clicked, this, [this] { reload(); });
    wrap_ = new QCheckBox(QStringLiteral("右端で折り返す"), bar);
    layout->addSpacing(8);
    layout->addWidget(wrap_);
    layout->addStretch(1);
    // Turning wrap on also hides the horizontal scroll bar, because wrapped lines never need it.
    connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
        editor_->setWrapMode(on ? QsciScintilla::WrapCharacter : QsciScintilla::WrapNone);
        editor_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (!host_.ini) return;
        try {
            host_.ini->writeBool("editor", "wordwrap", on);
        } catch (const Error&) {
            // The switch still works; it is only not remembered.
        }
    });
    return bar;
}

// Order matters here. refText_ and the staleness flag are set before captionAddress_ is
// overwritten, and fillLinkLists runs after the text is loaded so that its selection can search
// the new source.
void SourceView::showSource(const SourceText& source, const std::string& findText) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showTab(false);
    refText_ = findText;
    const std::string address = source.address;
    // If the link-from tab was showing another address, it must be rebuilt when it is next
    // activated.
    otherTabStale_ = captionAddress_ != address;
    code_ = source.code;
    // Links are resolved against the source's own base address when it has one, and otherwise
    // against the page address.
    baseAddress_ = source.baseAddress.empty() ? address : source.baseAddress;
    editor_->setStyleSheetHighlighting(isStyleSheetSource(address));
    editor_->setUtf8Text(source.text);
    captionAddress_ = address;
    setWindowTitle(q(displayAddress(address)));
    status_->clearMessage();
    // Clears any selection and resets the search state, so a new source never resumes the previous
    // one's search.
    editor_->selectBytes(0, 0);
    searchState_ = {};
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    fillLinkLists(findText);
    editor_->setFocus();
    QApplication::restoreOverrideCursor();
}

void SourceView::showTab(bool linkFrom) {
    pages_->setCurrentIndex(linkFrom ? 1 : 0);
    markTab(sourceTabLabel_, !linkFrom);
    markTab(static_cast<QLabel*>(linkFromTabButton_), linkFrom);
    for (QToolButton* b : linkFromButtons_)
        if (b && b->objectName() == QStringLiteral("TBItem4")) b->setVisible(linkFrom);
}

bool SourceView::linkFromTabActive() const { return pages_->currentIndex() == 1; }

QString SourceView::sourceTabTitle() const { return sourceTabLabel_->text(); }

QString SourceView::statusText(int panel) const {
    if (panel < 0) return status_->currentMessage();
    return panels_[static_cast<std::size_t>(panel)]->text();
}

void SourceView::refreshEditState() {
    const bool selection = editor_->hasSelectedText();
    editButtons_[0]->setEnabled(selection);
    editButtons_[1]->setEnabled(selection);
    // Paste is enabled by asking Scintilla directly whether the clipboard can be pasted, because
    // there is no wrapper query for it.
    editButtons_[2]->setEnabled(editor_->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0);
    editButtons_[3]->setEnabled(selection);
    editButtons_[4]->setEnabled(editor_->isUndoAvailable());
    editButtons_[5]->setEnabled(editor_->isRedoAvailable());
    // Only addresses that begin with "http" can be reloaded through the preview; local files
    // cannot.
    editButtons_[8]->setEnabled(captionAddress_.starts_with("http"));
    // The marker also needs undo to be available, so undoing every edit clears it even when the
    // modified flag lags behind.
    panels_[1]->setText(editor_->isModified() && editor_->isUndoAvailable() ? QStringLiteral("変更") : QString());
}

void SourceView::showCaret() {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    // With no selection, the status message is cleared and panel 0 shows the caret's line and
    // column. With a selection, the message shows its range and panel 0 keeps its last text.
    if (lineFrom < 0 || !editor_->hasSelectedText()) {
        status_->clearMessage();
        const auto [line, column] = editor_->lineAndColumn(editor_->caretByte());
        panels_[0]->setText(q(caretPositionText(line, column)));
        return;
    }
    // The range is taken from Scintilla's byte offsets rather than from getSelection, so it goes
    // through the same lineAndColumn conversion as the caret.
    const long start = editor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long end = editor_->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    const auto a = editor_->lineAndColumn(static_cast<std::size_t>(start));
    const auto b = editor_->lineAndColumn(static_cast<std::size_t>(end));
    status_->showMessage(q(selectionRangeText(a.first, a.second, b.first, b.second)));
}

// pointedLink_ is cleared first, so every early return leaves no link recorded, the I-beam cursor
// and an empty panel 2. Only a token that linkForToken resolves gets the hand cursor and its
// address shown.
void SourceView::pointAt(std::size_t position) {
    pointedLink_ = {};
    showCaret();
    editor_->viewport()->setCursor(Qt::IBeamCursor);
    panels_[2]->clear();
    const std::string text = editor_->utf8Text();
    // A position at or past the end of the text, such as a pointer below the last line, finds no
    // token.
    if (position >= text.size()) return;
    const SourceRange token = linkTokenAt(text, position);
    if (token.end <= token.begin) return;
    const auto link = linkForToken(std::string_view(text).substr(token.begin, token.end - token.begin), baseAddress_,
                                   host_.localIndex, linkTo_.inPage, model_);
    if (!link) return;
    pointedLink_ = *link;
    editor_->viewport()->setCursor(Qt::PointingHandCursor);
    panels_[2]->setText(q(displayAddress(link->address)));
}

void SourceView::openPointedLink() {
    // Does nothing without a pointed link or a preview callback. The base address is passed as the
    // referrer.
    if (pointedLink_.address.empty() || !host_.showInPreview) return;
    host_.showInPreview(pointedLink_.address, baseAddress_);
}

// Searching again for the same entry as the last target moves the search's start position to the
// caret. A different entry keeps the position that searchState_ already holds.
bool SourceView::searchInSource(const std::string& entry) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (entry == searchState_.lastTarget) searchState_.position = editor_->caretByte();
    // The free function in namespace corvane is named explicitly, because the unqualified name
    // would pick this member.
    const auto hit = corvane::searchInSource(editor_->utf8Text(), entry, baseAddress_, host_.localIndex, searchState_);
    QApplication::restoreOverrideCursor();
    if (!hit) {
        beep();
        return false;
    }
    editor_->selectBytes(hit->begin, hit->end);
    editor_->setFocus();
    return true;
}

void SourceView::selectNextLinkValue() {
    // Uses the same searchState_ as searchInSource, so F8 and list searches share one position.
    const auto hit = nextLinkValue(editor_->utf8Text(), searchState_);
    if (!hit) {
        beep();
        return;
    }
    editor_->selectBytes(hit->begin, hit->end);
}

void SourceView::beep() { QApplication::beep(); }

QString SourceView::caption() const { return q(displayAddress(captionAddress_)); }

void SourceView::showEditorMenu(const QPoint& global) {
    QMenu menu(this);
    // The link actions appear only when the pointer was last over a resolved link. Opening its
    // source is allowed only for pages that belong to the site model.
    if (!pointedLink_.address.empty()) {
        QAction* open = menu.addAction(QStringLiteral("URLを開く(&O)"), this, [this] { openPointedLink(); });
        menu.setDefaultAction(open);
        QAction* source = menu.addAction(QStringLiteral("ソースを開く(&E)"), this, [this] {
            if (host_.openSource) host_.openSource(pointedLink_.address, baseAddress_);
        });
        source->setEnabled(isSitePage(pointedLink_.address));
        menu.addSeparator();
    }
    const bool selection = editor_->hasSelectedText();
    menu.addAction(QStringLiteral("元に戻す(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z), editor_, &QsciScintilla::undo)
        ->setEnabled(editor_->isUndoAvailable());
    menu.addAction(QStringLiteral("繰り返し(&R)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), editor_,
                   &QsciScintilla::redo)
        ->setEnabled(editor_->isRedoAvailable());
    menu.addSeparator();
    menu.addAction(QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), editor_, &QsciScintilla::cut)
        ->setEnabled(selection);
    menu.addAction(QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), editor_, &QsciScintilla::copy)
        ->setEnabled(selection);
    menu.addAction(QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), editor_, &QsciScintilla::paste)
        ->setEnabled(editor_->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0);
    menu.addAction(QStringLiteral("削除(&D)"), QKeySequence(Qt::Key_Delete), editor_,
                   &QsciScintilla::removeSelectedText)
        ->setEnabled(selection);
    menu.addAction(QStringLiteral("すべて選択(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A), this,
                   [this] { editor_->selectAll(); });
    menu.addSeparator();
    menu.addAction(QStringLiteral("検索(&F)..."), QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] { findDialog(); });
    // The repeat searches are enabled only after findDialog has stored a non-empty text.
    menu.addAction(QStringLiteral("前方再検索(&Z)"), QKeySequence(Qt::Key_F3), this, [this] { findAgain(true); })
        ->setEnabled(!findText_.isEmpty());
    menu.addAction(QStringLiteral("後方再検索(&K)"), QKeySequence(Qt::SHIFT | Qt::Key_F3), this,
                   [this] { findAgain(false); })
        ->setEnabled(!findText_.isEmpty());
    menu.addSeparator();
    menu.addAction(QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { saveSource(); })
        ->setEnabled(editor_->isModified() && sourceSavePath(captionAddress_));
    menu.addAction(QStringLiteral("名前を付けて保存(&N)..."), this, [this] { saveSourceAs({}); });
    menu.addAction(QStringLiteral("再読み込み(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R), this, [this] { reload(); })
        ->setEnabled(captionAddress_.starts_with("http"));
    // The menu item is a checkable copy of the wrap checkbox. Toggling it sets the checkbox, whose
    // own slot applies the wrap mode and stores it.
    QAction* wrap = menu.addAction(QStringLiteral("右端で折り返す(&W)"));
    wrap->setCheckable(true);
    wrap->setChecked(wrap_->isChecked());
    connect(wrap, &QAction::toggled, wrap_, &QCheckBox::setChecked);
    menu.exec(global);
}

void SourceView::findDialog() {
    std::string history;
    // The find history is kept per site, in an ini section derived from the model's identity.
    const std::string section = siteHistorySection(model_.identity);
    if (host_.ini) history = host_.ini->readString(section, kSourceHistoryKey);
    SourceFindDialog dialog(historyEntries(history), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString text = dialog.text();
    // Cancelling or confirming an empty text leaves the previous find text and options unchanged.
    if (text.isEmpty()) return;
    findText_ = text;
    findOptions_ = dialog.options();
    findForward_ = dialog.forward();
    if (host_.ini) {
        try {
            const std::string updated = historyWith(history, text.toStdString());
            // Writes the history only when adding the text changed it. A write error is ignored,
            // as the comment in the catch block says.
            if (updated != history) host_.ini->writeString(section, kSourceHistoryKey, updated);
        } catch (const Error&) {
            // The search runs; the history is only not kept.
        }
    }
    findAgain(findForward_);
}

void SourceView::findAgain(bool forward) {
    if (findText_.isEmpty()) return;
    // The dialog text and options are turned into a regular expression, which findFirst runs with
    // C++11 syntax.
    const std::string pattern = sourceFindPattern(findText_.toStdString(), findOptions_);
    // A backward search starts before the current selection, a forward one after it.
    int line = -1, index = -1;
    if (!forward && editor_->hasSelectedText()) {
        int l2, i2;
        editor_->getSelection(&line, &index, &l2, &i2);
    }
    // The arguments mean: regex on, case as chosen, no whole-word flag (left to the pattern), no
    // wrap-around, the given direction, and the start line and index. Line -1 makes the search
    // start from the current position. Because wrapping is off, reaching the end of the text
    // beeps.
    const bool found = editor_->findFirst(q(pattern), true, findOptions_.caseSensitive, false, false, forward, line,
                                          index, true, false, true);
    if (!found) beep();
}

bool SourceView::saveSource() {
    // An unmodified text is not written, and false is returned.
    if (!editor_->isModified()) return false;
    const auto path = sourceSavePath(captionAddress_);
    // A source with no local file to write back to falls through to Save As.
    if (!path) return saveSourceAs({});
    try {
        // The text is converted back through code_ before writing. If the write fails, the error
        // is shown and the text stays marked as modified.
        writeEditedPage(*path, sourceSaveBytes(editor_->utf8Text(), code_));
    } catch (const std::exception& e) {
        if (host_.prompter) host_.prompter->message(e.what(), PromptIcon::Error);
        return false;
    }
    editor_->setModified(false);
    refreshEditState();
    return true;
}

// A non-empty path skips the file dialog. Otherwise the dialog starts in the remembered editor
// folder, or in the home folder when that folder is unset or missing.
bool SourceView::saveSourceAs(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        QString folder = host_.ini ? q(host_.ini->readString("directories", "editor")) : QString();
        if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
        const QString start = QDir(folder).filePath(q(sourceSaveName(captionAddress_)));
        const QString filter =
            QStringLiteral("ＨＴＭＬファイル(*.htm,*.html,*.shtml) (*.htm *.html *.shtml);;すべてのファイル(*.*) (*)");
        // A chooseSaveFile hook replaces the Qt dialog when one is set.
        path = host_.chooseSaveFile ? host_.chooseSaveFile(QStringLiteral("名前を付けて保存"), start, filter)
                                    : QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"), start, filter);
        if (path.isEmpty()) return false;
        // A name with no suffix gets ".htm"; for example, "page" becomes "page.htm".
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".htm");
    }
    try {
        writeEditedPage(std::filesystem::path(path.toStdString()), sourceSaveBytes(editor_->utf8Text(), code_));
        // The folder is remembered only after the file has been written. An exception while
        // storing it also takes the failure path.
        if (host_.ini) host_.ini->writeString("directories", "editor", QFileInfo(path).absolutePath().toStdString());
    } catch (const std::exception& e) {
        if (host_.prompter) host_.prompter->message(e.what(), PromptIcon::Error);
        return false;
    }
    editor_->setModified(false);
    refreshEditState();
    return true;
}

// The address and the find text are copied into the callback because it runs later, after
// captionAddress_ or refText_ may have changed.
void SourceView::reload() {
    if (!captionAddress_.starts_with("http") || !host_.reloadInPreview) return;
    const std::string address = captionAddress_;
    const std::string find = refText_;
    // When the preview is ready, the source is reopened through the host with the same find text,
    // and this window is brought back to the front.
    host_.reloadInPreview(address, [this, address, find] {
        if (host_.openSource) host_.openSource(address, find);
        raise();
        activateWindow();
    });
}

// Reads the stored wrap setting each time the window is shown. The signal blocker stops the
// checkbox's slot from writing the same value back to the ini. That is why the wrap mode is
// applied here directly.
void SourceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (host_.ini) {
        const QSignalBlocker block(wrap_);
        const bool on = host_.ini->readBool("editor", "wordwrap", false);
        wrap_->setChecked(on);
        editor_->setWrapMode(on ? QsciScintilla::WrapCharacter : QsciScintilla::WrapNone);
        editor_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
}

void SourceView::closeEvent(QCloseEvent* event) {
    // The window lives for the program's run.
    event->ignore();
    hide();
}

// A press on either tab label switches tabs and is consumed. Every other event goes to listEvent,
// for the list viewports, and then to the default filter.
bool SourceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == sourceTabButton_) {
            activateSourceTab();
            return true;
        }
        if (watched == linkFromTabButton_) {
            activateLinkFromTab();
            return true;
        }
    }
    return listEvent(watched, event) || QWidget::eventFilter(watched, event);
}

// A stale source tab means showLinkFrom moved captionAddress_ to another address. The source of
// that address is reopened through the host, with no find text.
void SourceView::activateSourceTab() {
    showTab(false);
    if (otherTabStale_ && host_.openSource) {
        otherTabStale_ = false;
        host_.openSource(captionAddress_, {});
    }
}

// The flag is cleared before filling, so the list is rebuilt once for each change of address.
// Focus goes to the list so that the keys act on it.
void SourceView::activateLinkFromTab() {
    showTab(true);
    if (otherTabStale_) {
        otherTabStale_ = false;
        fillLinkFrom(captionAddress_);
    }
    linkFrom_->setFocus();
}

}  // namespace corvane
