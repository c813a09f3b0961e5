/*
 * Defines the dialogs that deal with saved data. LoadingWindow is a progress window that other
 * threads may update. SaveDataDialog asks for a name and a folder. RenameDataDialog renames a
 * saved data set or moves it under another parent folder. SavedDataListWindow lists the registry's
 * entries and shows details of the selected one; it can open, delete and rename entries and stores
 * the order they are dragged into. The list window hands its registry and prompter to the rename
 * dialog and to the delete helper, rebuilds its list from the registry after each change, and
 * emits listChanged.
 */
#include "app/ui/saved_data_windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QDir>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWhatsThis>

#include "sitedata/saved_data_delete.h"
#include "sitedata/saved_data_list.h"
#include "sitedata/saved_data_rename.h"
#include "sitedata/saved_data_texts.h"

namespace corvane {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// The length is passed explicitly because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString q(const char* s) { return QString::fromUtf8(s); }
std::string u(const QString& s) { return s.toStdString(); }

bool hasForbiddenCharacter(const QString& name) {
    for (QChar c : name)
        if (QStringLiteral("/:\\?*<>\"|").contains(c)) return true;
    return false;
}

}  // namespace

// ---- loading window

LoadingWindow::LoadingWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoadingWindow"));
    setWindowTitle(QStringLiteral("データ処理中"));
    // The window is modal, so other windows take no input while it is shown.
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setMinimumWidth(360);
    // Plain text, so markup-like characters in a name are shown as typed.
    label_->setTextFormat(Qt::PlainText);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addWidget(label_);
    layout->addWidget(bar_);
}

// Every change goes through here, from any thread. The change is applied to shown_ under the
// mutex, and applyPosted_ allows only one queued apply at a time. On the window's own thread apply
// runs at once. Example: three gauge calls from a worker before the GUI runs post a single apply,
// which then shows the last percent.
template <class Change>
void LoadingWindow::update(Change change) {
    bool post = false;
    {
        const std::lock_guard lock(mutex_);
        change(shown_);
        post = !applyPosted_;
        applyPosted_ = true;
    }
    if (QThread::currentThread() == thread()) apply();
    else if (post) QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
}

// Takes a snapshot under the lock and touches widgets only after releasing it. Clearing
// applyPosted_ lets the next update post again.
void LoadingWindow::apply() {
    Shown now;
    {
        const std::lock_guard lock(mutex_);
        now = shown_;
        shown_.textChanged = false;
        applyPosted_ = false;
    }
    // The label is set only when new text arrived since the last apply.
    if (now.textChanged) label_->setText(now.text);
    bar_->setValue(now.percent);
    if (now.visible && !isVisible()) show();
    if (!now.visible && isVisible()) hide();
}

void LoadingWindow::text(std::string_view text) {
    update([t = q(text)](Shown& s) {
        s.text = t;
        s.textChanged = true;
        // Any new text also makes the window visible.
        s.visible = true;
    });
}

void LoadingWindow::gauge(std::uint64_t position, std::uint64_t total) {
    // A zero total gives 0 percent. For example, 30 of 120 gives 25.
    const int percent = total ? static_cast<int>(position * 100 / total) : 0;
    // Repainting costs more than a record; the simple display moves a few times a second.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Unless detailed is set, updates that come within 250 ms of the previous one are dropped.
    // When position reaches total the update is never dropped, so the final value always shows.
    if (!detailed && position < total && now - lastGauge_.load() < 250) return;
    lastGauge_ = now;
    update([percent](Shown& s) { s.percent = percent; });
}

void LoadingWindow::close() {
    // Hiding takes the same path as the other updates, so worker threads may call it too.
    update([](Shown& s) { s.visible = false; });
}

// Also from the threads that compress a save's files, one text at a time.
void LoadingWindow::status(const std::string& text) { this->text(text); }

QString LoadingWindow::shownText() const { return label_->text(); }

// ---- save as

SaveDataDialog::SaveDataDialog(const QString& address, const QString& name, const QString& folder, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SaveDataDialog"));
    setWindowTitle(QStringLiteral("データに名前を付けて保存"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* url = new QLineEdit(address, this);
    url->setReadOnly(true);
    // The cursor sits at the start, so a long address shows its beginning.
    url->setCursorPosition(0);
    form->addRow(QStringLiteral("スタートアドレス："), url);
    name_ = new QLineEdit(name, this);
    name_->setObjectName(QStringLiteral("DataName"));
    form->addRow(QStringLiteral("データ名："), name_);
    folder_ = new QLineEdit(folder, this);
    folder_->setObjectName(QStringLiteral("SaveFolder"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("データの保存先"));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString picked =
            QFileDialog::getExistingDirectory(this, QStringLiteral("データの保存先を選択して下さい。"), folder_->text());
        // Cancelling the folder picker returns an empty string, which leaves the typed folder
        // unchanged.
        if (!picked.isEmpty()) folder_->setText(picked);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("保存先ディレクトリ："), row);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
    // The name field has focus with its text selected, so typing replaces the suggested name.
    name_->setFocus();
    name_->selectAll();
}

// Both values are trimmed of surrounding whitespace.
QString SaveDataDialog::name() const { return name_->text().trimmed(); }
QString SaveDataDialog::folder() const { return folder_->text().trimmed(); }

// ---- renamer

RenameDataDialog::RenameDataDialog(SavedDataRegistry& registry, std::string name, Prompter& prompter, DataIdentity* open,
                   QWidget* parent)
    : QDialog(parent), registry_(registry), name_(std::move(name)), prompter_(prompter), open_(open) {
    setObjectName(QStringLiteral("RenameDataDialog"));
    setWindowTitle(q(savedtext::kRenameCaption));
    // folder_ is the entry's current folder as the registry reports it.
    folder_ = registry_.folderOf(name_);
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);

    auto* namePage = new QWidget(pages_);
    auto* nl = new QVBoxLayout(namePage);
    nl->addWidget(new QLabel(QStringLiteral("現在の登録名： ") + q(name_), namePage));
    newName_ = new QLineEdit(q(name_), namePage);
    newName_->setObjectName(QStringLiteral("NewName"));
    nl->addWidget(newName_);
    nameNote_ = new QLabel(namePage);
    nameNote_->setWordWrap(true);
    nameNote_->setTextFormat(Qt::PlainText);
    nl->addWidget(nameNote_);
    nl->addStretch(1);
    // Page 0 renames and page 1 moves. validate and accept both branch on the current page index.
    pages_->addTab(namePage, QStringLiteral("登録名"));

    auto* folderPage = new QWidget(pages_);
    auto* fl = new QVBoxLayout(folderPage);
    auto* pick = new QHBoxLayout;
    // The move page starts with the parent of the current folder.
    newParent_ = new QLineEdit(q(folder_.parent_path().string()), folderPage);
    newParent_->setObjectName(QStringLiteral("NewParent"));
    auto* browse = new QToolButton(folderPage);
    browse->setText(QStringLiteral("参照..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString picked =
            QFileDialog::getExistingDirectory(this, QStringLiteral("ディレクトリの選択"), newParent_->text());
        if (!picked.isEmpty()) newParent_->setText(picked);
    });
    pick->addWidget(newParent_, 1);
    pick->addWidget(browse);
    fl->addLayout(pick);
    parentNote_ = new QLabel(folderPage);
    parentNote_->setWordWrap(true);
    // Rich text, because the move note is built from coloured spans. The name note stays plain
    // text.
    parentNote_->setTextFormat(Qt::RichText);
    fl->addWidget(parentNote_);
    fl->addStretch(1);
    pages_->addTab(folderPage, QStringLiteral("保存先"));
    layout->addWidget(pages_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Wired to this class's accept, so OK runs the change before the dialog may close.
    connect(buttons, &QDialogButtonBox::accepted, this, &RenameDataDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(newName_, &QLineEdit::textChanged, this, &RenameDataDialog::validate);
    connect(newParent_, &QLineEdit::textChanged, this, &RenameDataDialog::validate);
    connect(pages_, &QTabWidget::currentChanged, this, &RenameDataDialog::validate);
    resize(520, 260);
    // Runs once at the start, so OK begins in the right state for the initial text.
    validate();
}

QString RenameDataDialog::noteText() const { return pages_->currentIndex() == 0 ? nameNote_->text() : parentNote_->text(); }

void RenameDataDialog::validate() {
    if (pages_->currentIndex() == 0) {
        const QString name = newName_->text().trimmed();
        // A forbidden character disables OK and replaces the whole note with the warning.
        if (hasForbiddenCharacter(name)) {
            nameNote_->setText(q(savedtext::kForbiddenCharacters));
            ok_->setEnabled(false);
            return;
        }
        const std::filesystem::path target = renamedFolder(folder_, u(name));
        QString note = q(target.string()) + QStringLiteral("\n※登録名がフォルダ名として使用されます。\n");
        // The error_code overload means a failed existence check does not throw.
        std::error_code ec;
        // An empty or unchanged name disables OK without adding an extra note.
        if (name.isEmpty() || u(name) == name_) {
            ok_->setEnabled(false);
        } else if (std::filesystem::exists(target, ec)) {
            note += q(savedtext::kFolderTaken);
            ok_->setEnabled(false);
        } else {
            note += QStringLiteral("上記の名前に変更しますか？");
            ok_->setEnabled(true);
        }
        nameNote_->setText(note);
        return;
    }
    const QString parent = newParent_->text().trimmed();
    // The target is the new parent joined with the current registered name.
    const std::filesystem::path target = std::filesystem::path(u(parent)) / name_;
    // The parent plus QDir::separator() is shown in blue and the name in red. Both are
    // HTML-escaped.
    QString note = QStringLiteral("<span style=\"color:blue\">") + (parent + QDir::separator()).toHtmlEscaped() +
                   QStringLiteral("</span><span style=\"color:red\">") + q(name_).toHtmlEscaped() +
                   QStringLiteral("</span><br>ディレクトリ（青字の部分）を変更します。<br>");
    std::error_code ec;
    if (parent.isEmpty()) {
        ok_->setEnabled(false);
    } else if (std::filesystem::exists(target, ec)) {
        note += q(savedtext::kTargetTaken).toHtmlEscaped();
        ok_->setEnabled(false);
    } else {
        note += QStringLiteral("上記のディレクトリに変更しますか？");
        ok_->setEnabled(true);
    }
    parentNote_->setText(note);
}

void RenameDataDialog::accept() {
    ChangeOutcome outcome;
    if (pages_->currentIndex() == 0) {
        const std::string newName = u(newName_->text().trimmed());
        outcome = renameSavedData(registry_, name_, newName, prompter_, open_);
        // name_ follows a successful rename, so later reads use the new name.
        if (outcome.changed) name_ = newName;
    } else {
        outcome = moveSavedData(registry_, name_, u(newParent_->text().trimmed()), prompter_, open_);
    }
    if (!outcome.changed) {
        // The engine leaves the reasons of a disabled OK to the dialog; the
        // checks above cannot see all of them (a folder that is not saved data).
        if (!outcome.disabledReason.empty())
            prompter_.ask(PromptRequest{outcome.disabledReason, savedtext::kWarningCaption, PromptIcon::Warning,
                                        PromptButtons::Ok, PromptAnswer::Ok, true});
        // The dialog stays open for another try.
        folder_ = registry_.folderOf(name_);
        validate();
        return;
    }
    QDialog::accept();
}

// ---- saved-data list

SavedDataListWindow::SavedDataListWindow(SavedDataRegistry& registry, Prompter& prompter, DataIdentity& open, QWidget* parent)
    : QDialog(parent), registry_(registry), prompter_(prompter), openData_(open) {
    setObjectName(QStringLiteral("SavedDataListWindow"));
    setWindowTitle(QStringLiteral("保存済みデータリスト"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SavedList"));
    // Extended selection lets several entries be deleted at once. InternalMove lets rows be
    // dragged into a new order.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setWhatsThis(QStringLiteral("保存済みサイトのリストです。複数登録されている場合、位置をドラッグして移動できます。"));
    left->addWidget(list_, 1);
    details_ = new QTextEdit(this);
    details_->setObjectName(QStringLiteral("Details"));
    details_->setReadOnly(true);
    // Room for the three headed lines and the export line without scrolling.
    details_->setMinimumHeight(details_->fontMetrics().lineSpacing() * 9 + 12);
    left->addWidget(details_, 1);
    simple_ = new QRadioButton(QStringLiteral("復元過程の簡易表示"), this);
    simple_->setEnabled(false);
    detailed_ = new QRadioButton(QStringLiteral("復元過程の詳細表示（推奨）"), this);
    detailed_->setChecked(true);
    left->addWidget(simple_);
    left->addWidget(detailed_);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    open_ = new QPushButton(QStringLiteral("データを開く(&O)"), this);
    open_->setWhatsThis(QStringLiteral("選択されたデータを展開します。"));
    delete_ = new QPushButton(QStringLiteral("データの削除(&D)"), this);
    delete_->setWhatsThis(QStringLiteral("選択されたデータを削除します。"));
    change_ = new QPushButton(QStringLiteral("データの変更(&R)"), this);
    change_->setWhatsThis(QStringLiteral("選択されたデータのデータ名や保存先を変更します。"));
    auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    close->setWhatsThis(QStringLiteral("このダイアログを閉じます。"));
    auto* help = new QPushButton(QStringLiteral("ヘルプ(&W)"), this);
    for (QPushButton* b : {open_, delete_, change_, close, help}) right->addWidget(b);
    right->addStretch(1);
    layout->addLayout(right);
    // As the default button, Open is triggered by Enter.
    open_->setDefault(true);

    connect(open_, &QPushButton::clicked, this, &SavedDataListWindow::openSelected);
    connect(delete_, &QPushButton::clicked, this, &SavedDataListWindow::deleteSelected);
    connect(change_, &QPushButton::clicked, this, &SavedDataListWindow::changeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, &SavedDataListWindow::showDetails);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
    // A drop moves the item; the registry follows the list's new order.
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] { storeOrder(); });
    // The context menu acts on the current selection through the same slots as the buttons.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(open_->text(), this, &SavedDataListWindow::openSelected);
        menu.addAction(delete_->text(), this, &SavedDataListWindow::deleteSelected);
        menu.addAction(change_->text(), this, &SavedDataListWindow::changeSelected);
        menu.exec(list_->viewport()->mapToGlobal(at));
    });
    resize(640, 460);
    refresh();
}

bool SavedDataListWindow::detailedLoading() const { return detailed_->isChecked(); }

void SavedDataListWindow::refresh() {
    // Signals stay blocked while the list is rebuilt, so showDetails is called explicitly at the
    // end instead of once per item.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const SavedDataEntry& e : registry_.list()) list_->addItem(q(e.name));
    // The open data's row is selected when it is listed; otherwise the first row, and nothing when
    // the list is empty.
    int select = list_->count() > 0 ? 0 : -1;
    for (int i = 0; i < list_->count(); ++i)
        if (u(list_->item(i)->text()) == openData_.currentDataName) select = i;
    if (select >= 0) list_->setCurrentRow(select);
    showDetails();
    updateButtons();
}

void SavedDataListWindow::showEvent(QShowEvent* event) {
    // Each showing starts with no recorded change and a list freshly read from the registry.
    changed_ = false;
    refresh();
    QDialog::showEvent(event);
}

std::vector<std::string> SavedDataListWindow::selectedNames() const {
    std::vector<std::string> names;
    // Names come in list order, not click order, so front() is the topmost selected entry.
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) names.push_back(u(list_->item(i)->text()));
    return names;
}

void SavedDataListWindow::updateButtons() {
    // Buttons depend only on whether the list has entries. Each handler checks the selection
    // itself.
    const bool any = list_->count() > 0;
    for (QPushButton* b : {open_, delete_, change_}) b->setEnabled(any);
}

void SavedDataListWindow::showDetails() {
    QListWidgetItem* item = list_->currentItem();
    // Details are cleared when there is no current item, when the current item is not selected, or
    // when the registry no longer has the name.
    if (!item || !item->isSelected()) {
        details_->clear();
        return;
    }
    const auto entry = registry_.find(u(item->text()));
    if (!entry) {
        details_->clear();
        return;
    }
    const SavedDataDetails d = savedDataDetails(registry_, *entry);
    // Each value is HTML-escaped before it is placed in the markup.
    auto line = [](const std::string& s) { return q(s).toHtmlEscaped(); };
    // pre-wrap keeps the ideographic space of the export line.
    details_->setHtml(QStringLiteral("<div style=\"white-space:pre-wrap\"><b>URL</b><br>") + line(d.url) + QStringLiteral("<br><b>更新日時</b><br>") +
                      line(d.update) + QStringLiteral("<br><b>保存先</b><br>") + line(d.folder) +
                      QStringLiteral("<br><br>") + line(d.exportable ? savedtext::kExportable : savedtext::kNotExportable) +
                      QStringLiteral("</div>"));
}

void SavedDataListWindow::openSelected() {
    if (list_->count() == 0) {
        prompter_.message(savedtext::kNoData);
        return;
    }
    const auto names = selectedNames();
    if (names.empty()) {
        prompter_.message(savedtext::kSelectData);
        return;
    }
    // Only the first selected entry is opened.
    emit openRequested(q(names.front()));
}

void SavedDataListWindow::deleteSelected() {
    const auto names = selectedNames();
    if (names.empty()) return;
    const DeleteOutcome outcome = deleteSavedData(registry_, names, prompter_);
    // When the user declines, nothing changes and the list is not rebuilt.
    if (outcome.declined) return;
    // listChanged is emitted only if something was deleted, but the list is rebuilt either way.
    if (!outcome.deleted.empty()) {
        changed_ = true;
        emit listChanged();
    }
    refresh();
}

void SavedDataListWindow::changeSelected() {
    const auto names = selectedNames();
    if (names.empty()) {
        // The select-data message appears only when there are entries to select.
        if (list_->count() > 0) prompter_.message(savedtext::kSelectData);
        return;
    }
    RenameDataDialog renamer(registry_, names.front(), prompter_, &openData_, this);
    if (renamer.exec() != QDialog::Accepted) return;
    changed_ = true;
    refresh();
    // After the rebuild, the entry is selected again under its resulting name.
    for (int i = 0; i < list_->count(); ++i)
        if (u(list_->item(i)->text()) == renamer.resultName()) list_->setCurrentRow(i);
    emit listChanged();
}

void SavedDataListWindow::storeOrder() {
    std::vector<SavedDataEntry> order;
    for (int i = 0; i < list_->count(); ++i)
        if (auto e = registry_.find(u(list_->item(i)->text()))) order.push_back(*e);
    try {
        registry_.writeOrder(order);
    } catch (const std::exception& e) {
        // On a write failure the error is shown, and changed_ and listChanged are left untouched.
        prompter_.message(e.what(), PromptIcon::Error);
        return;
    }
    changed_ = true;
    emit listChanged();
}

void SavedDataListWindow::keyPressEvent(QKeyEvent* event) {
    // Delete removes entries only while the list has focus. Other keys go to the default dialog
    // handling.
    if (event->key() == Qt::Key_Delete && list_->hasFocus()) {
        deleteSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace corvane
