/*
 * Builds two tool bars from the shared edit-command table and runs those commands on a browser's
 * document in design mode. enter and leave switch the mode and the bar's visibility. trigger
 * gathers a command's value from a dialog, the size field or the font list, and run performs any
 * browser action, then evaluates the command's script and sets undo and redo from the parsed
 * answer. save reads the edited source by script and writes it to the page's local path, or asks
 * the owner for save-as. Dialogs go through replaceable function members, and every late answer
 * checks a QPointer first.
 */
#include "views/ui/page_edit_bar.h"

#include <QColorDialog>
#include <QFontComboBox>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <exception>

namespace corvane {
namespace {

// The explicit length means the view need not be NUL-terminated.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Theme icons where the desktop has one; a button without an icon shows its
// caption instead.
QIcon iconFor(std::string_view command) {
    // Linear lookup by name: a name not listed gives an empty icon, and a listed one can still be
    // null when the theme lacks it.
    static constexpr std::array<std::pair<std::string_view, const char*>, 17> kThemeIcons{{
        {"JustifyLeft", "format-justify-left"},
        {"JustifyCenter", "format-justify-center"},
        {"JustifyRight", "format-justify-right"},
        {"InsertImage", "insert-image"},
        {"CreateLink", "insert-link"},
        {"InsertHorizontalRule", "insert-horizontal-rule"},
        {"InsertOrderedList", "format-list-ordered"},
        {"InsertUnorderedList", "format-list-unordered"},
        {"Bold", "format-text-bold"},
        {"Italic", "format-text-italic"},
        {"Underline", "format-text-underline"},
        {"Cut", "edit-cut"},
        {"Copy", "edit-copy"},
        {"Paste", "edit-paste"},
        {"Delete", "edit-delete"},
        {"Undo", "edit-undo"},
        {"Redo", "edit-redo"},
    }};
    for (const auto& [name, icon] : kThemeIcons)
        if (name == command) return QIcon::fromTheme(QString::fromLatin1(icon));
    return {};
}

// The colour buttons show the colour they send next.
QIcon colourIcon(const QColor& colour, bool text) {
    // The transparent fill is needed because a new QPixmap's contents are undefined.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (text) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::black);
        // The letter takes the top 12 pixels, and the colour fills a 4-pixel bar beneath it.
        p.drawText(QRect(0, 0, 16, 12), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRect(1, 12, 14, 4), colour);
    } else {
        p.fillRect(QRect(1, 1, 14, 14), colour);
        p.setPen(Qt::darkGray);
        // With a one-pixel pen, a drawn 13×13 rect covers pixels 1 to 14, framing the 14×14 fill
        // exactly.
        p.drawRect(QRect(1, 1, 13, 13));
    }
    return QIcon(pixmap);
}

// Precondition: the name is in the table; Q_ASSERT checks it only in debug builds.
const EditCommand& commandNamed(std::string_view name) {
    const EditCommand* c = findEditCommand(name);
    Q_ASSERT(c);
    return *c;
}

}  // namespace

PageEditBar::PageEditBar(BrowserWidget* browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("TBDock3"));
    setWindowTitle(q(pageedit::kDockLabel));

    askColour = [this](const QString& title, const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, title);
        // A cancelled dialog returns an invalid colour, reported as nullopt.
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    askAddress = [this](const QString& title) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, QStringLiteral("アドレス:"), QLineEdit::Normal,
                                                   QStringLiteral("http://"), &ok);
        // Only cancelling gives nullopt; accepted text, even the untouched prefill, is returned as
        // it is, and trigger trims it.
        if (!ok) return std::nullopt;
        return text;
    };
    showError = [this](const QString& text) {
        // Plain text: the message holds the page's path.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("エラー"), text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };

    QToolBar* insertBar = newToolBar(QStringLiteral("EditToolBar1"));
    QToolBar* characterBar = newToolBar(QStringLiteral("EditToolBar2"));
    insertBar->addWidget(new QLabel(q(pageedit::kDockLabel), insertBar));
    insertBar->addSeparator();

    // The table is in tool bar order; the character commands start the
    // second bar.
    QToolBar* bar = insertBar;
    for (const EditCommand& c : editCommands()) {
        // The switch sticks: every command from Bold to the end of the table lands on the second
        // bar.
        if (c.command == "Bold") bar = characterBar;
        if (c.command == "CreateLink") {
            // CreateLink's place in the table is where the drop-down holding both link commands
            // goes.
            addLinkDropDown(bar);
            continue;
        }
        if (c.command == "Unlink") continue;  // in the drop-down
        if (c.value == EditValue::FontSize) {
            fontSize_ = new QSpinBox(bar);
            fontSize_->setObjectName(QStringLiteral("AlignEdit1"));
            // The field's 1 to 7 goes through fontSizeValue before it is sent.
            fontSize_->setRange(1, 7);
            fontSize_->setValue(pageedit::kInitialFontSize);
            fontSize_->setToolTip(q(pageedit::kFontSizeHint));
            // Typing "12" must not send "1" first.
            fontSize_->setKeyboardTracking(false);
            // The captured pointer to the table entry must stay valid for as long as this
            // connection lives.
            connect(fontSize_, &QSpinBox::valueChanged, this, [this, cmd = &c] { trigger(*cmd); });
            bar->addWidget(fontSize_);
            continue;
        }
        if (c.value == EditValue::FontName) {
            fontBox_ = new QFontComboBox(bar);
            fontBox_->setObjectName(QStringLiteral("FontComboBoxEx1"));
            fontBox_->setToolTip(q(pageedit::kFontHint));
            // Only the user's choice: the box sets a font itself when it fills.
            connect(fontBox_, &QComboBox::activated, this, [this, cmd = &c] { trigger(*cmd); });
            bar->addWidget(fontBox_);
            continue;
        }
        QAction* a = addCommand(bar, c);
        // enter() dereferences both of these, so the table must hold an Undo and a Redo entry.
        if (c.action == EditAction::Undo) undo_ = a;
        if (c.action == EditAction::Redo) redo_ = a;
    }

    characterBar->addSeparator();
    QStyle* s = style();
    // This item runs no command; it only hands the browser's current address to the owner.
    QAction* source = characterBar->addAction(QIcon::fromTheme(QStringLiteral("text-html")), q(pageedit::kSourceCaption));
    connect(source, &QAction::triggered, this,
            [this] { emit sourceRequested(QString::fromStdString(browser_->currentAddress())); });
    QAction* saveAction = characterBar->addAction(
        QIcon::fromTheme(QStringLiteral("document-save"), s->standardIcon(QStyle::SP_DialogSaveButton)),
        q(pageedit::kSaveCaption));
    connect(saveAction, &QAction::triggered, this, &PageEditBar::save);
    QAction* leaveAction = characterBar->addAction(s->standardIcon(QStyle::SP_DialogCloseButton), q(pageedit::kLeaveHint));
    connect(leaveAction, &QAction::triggered, this, &PageEditBar::leave);
    // Adding these to actions_ lets action() find them by caption or hint.
    actions_.insert(actions_.end(), {source, saveAction, leaveAction});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(insertBar);
    layout->addWidget(characterBar);
    // Hidden until enter().
    hide();
}

QToolBar* PageEditBar::newToolBar(const QString& name) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    bar->setFloatable(false);
    bar->setMovable(false);
    return bar;
}

QAction* PageEditBar::addCommand(QToolBar* bar, const EditCommand& c) {
    QIcon icon = iconFor(c.command);
    // A colour command without a theme icon shows a swatch of its kept colour, and ForeColor gets
    // the lettered form.
    if (icon.isNull() && c.value == EditValue::Colour)
        icon = colourIcon(c.command == "ForeColor" ? foreColour_ : backColour_, c.command == "ForeColor");
    QAction* a = bar->addAction(icon, q(c.caption));
    // An empty hint falls back to the caption, which action() also matches.
    a->setToolTip(q(c.hint.empty() ? c.caption : c.hint));
    connect(a, &QAction::triggered, this, [this, cmd = &c] { trigger(*cmd); });
    actions_.push_back(a);
    return a;
}

void PageEditBar::addLinkDropDown(QToolBar* bar) {
    linkMenu_ = new QMenu(this);
    const EditCommand& create = commandNamed("CreateLink");
    const EditCommand& unlink = commandNamed("Unlink");
    createLink_ = linkMenu_->addAction(iconFor(create.command), q(create.caption));
    unlink_ = linkMenu_->addAction(q(unlink.caption));
    connect(createLink_, &QAction::triggered, this, [this, cmd = &create] { trigger(*cmd); });
    connect(unlink_, &QAction::triggered, this, [this, cmd = &unlink] { trigger(*cmd); });
    actions_.insert(actions_.end(), {createLink_, unlink_});

    // Asked afresh each time: until the document answers, neither item runs.
    const std::array<std::string_view, 2> names{create.command, unlink.command};
    connect(linkMenu_, &QMenu::aboutToShow, this, [this, names] {
        createLink_->setEnabled(false);
        unlink_->setEnabled(false);
        // The answer comes later, and the bar may be destroyed before then.
        QPointer<PageEditBar> self(this);
        browser_->evaluate(commandsEnabledScript(names), [self](const std::string& result) {
            if (!self) return;
            // Two answers are parsed, in the order of names, so on[0] drives create and on[1]
            // drives unlink.
            const std::vector<bool> on = parseCommandsEnabled(result, 2);
            self->createLink_->setEnabled(on[0]);
            self->unlink_->setEnabled(on[1]);
        });
    });

    linkButton_ = new QToolButton(bar);
    linkButton_->setIcon(iconFor(create.command));
    linkButton_->setText(q(pageedit::kLinkDropDown));
    linkButton_->setToolTip(q(pageedit::kLinkDropDown));
    linkButton_->setMenu(linkMenu_);
    // InstantPopup: any click on the button opens the menu, and the button itself runs nothing.
    linkButton_->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(linkButton_);
}

QAction* PageEditBar::action(const QString& captionOrHint) const {
    // The first match in insertion order wins.
    for (QAction* a : actions_)
        if (a->text() == captionOrHint || a->toolTip() == captionOrHint) return a;
    return nullptr;
}

void PageEditBar::enter() {
    // A repeated call does nothing, so entered is emitted once per entry.
    if (active_) return;
    active_ = true;
    browser_->setDesignMode(true);
    // Typing is not reported: until a command says otherwise, both may work.
    undo_->setEnabled(true);
    redo_->setEnabled(true);
    show();
    focusBrowser();
    emit entered();
}

void PageEditBar::leave() {
    if (!active_) return;
    active_ = false;
    // A browser that left design mode by itself is not switched again, but the bar still hides and
    // emits left.
    if (browser_->designMode()) browser_->setDesignMode(false);
    hide();
    emit left();
}

void PageEditBar::focusBrowser() {
    // The web engine's widget keeps its view as a child without making it
    // the focus proxy.
    QWidget* target = browser_;
    // Only when the browser has neither a focus proxy nor a focus policy is a child searched; the
    // first visible focusable one wins, else the browser gets the call.
    if (!target->focusProxy() && target->focusPolicy() == Qt::NoFocus) {
        for (QWidget* w : browser_->findChildren<QWidget*>()) {
            if (w->focusPolicy() != Qt::NoFocus && !w->isHidden()) {
                target = w;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void PageEditBar::trigger(const EditCommand& c) {
    // Outside the edit mode every command is ignored, whoever sends it.
    if (!active_) return;
    std::string value;
    switch (c.value) {
    case EditValue::None: break;
    case EditValue::Colour: {
        const bool fore = c.command == "ForeColor";
        QColor& kept = fore ? foreColour_ : backColour_;
        // The kept colour seeds the dialog; a cancel leaves the kept colour, the icon and the
        // document unchanged.
        const std::optional<QColor> chosen = askColour(q(c.hint.empty() ? c.caption : c.hint), kept);
        if (!chosen || !chosen->isValid()) return;
        kept = *chosen;
        // The item is found by its caption so that its swatch is redrawn in the new colour.
        if (QAction* a = action(q(c.caption))) a->setIcon(colourIcon(kept, fore));
        value = colourValue(kept.red(), kept.green(), kept.blue());
        break;
    }
    case EditValue::FontSize: value = std::to_string(fontSizeValue(fontSize_->value())); break;
    case EditValue::FontName: value = fontBox_->currentFont().family().toStdString(); break;
    case EditValue::Address: {
        const std::optional<QString> address = askAddress(q(c.caption));
        // A cancelled or blank address runs nothing; otherwise the trimmed text is sent.
        if (!address || address->trimmed().isEmpty()) return;
        value = address->trimmed().toStdString();
        break;
    }
    }
    run(c, value);
}

void PageEditBar::run(const EditCommand& c, const std::string& value) {
    // The page's own actions need a focused view, and after the size field
    // or the font list the user goes on typing in the page.
    focusBrowser();
    // A browser action runs before the script, and Script entries rely on the script alone.
    switch (c.action) {
    case EditAction::Script: break;
    case EditAction::Cut: browser_->command(BrowserCommand::Cut); break;
    case EditAction::Copy: browser_->command(BrowserCommand::Copy); break;
    case EditAction::Paste: browser_->command(BrowserCommand::Paste); break;
    case EditAction::Undo: browser_->command(BrowserCommand::Undo); break;
    case EditAction::Redo: browser_->command(BrowserCommand::Redo); break;
    }
    const std::string script = editCommandScript(c, value);
    // The page's action travels to the document by another way than
    // scripts and may land after the first reading: read again once that
    // answer is back. For an action the script only reads the state.
    const bool readAgain = c.action != EditAction::Script && (c.reportsUndo || c.reportsRedo);
    QPointer<PageEditBar> self(this);
    // The script is captured by value for the second evaluation, which starts only after the first
    // answer.
    browser_->evaluate(script, [self, script, readAgain](const std::string& result) {
        if (!self) return;
        self->apply(parseEditOutcome(result));
        if (!readAgain) return;
        self->browser_->evaluate(script, [self](const std::string& again) {
            if (self) self->apply(parseEditOutcome(again));
        });
    });
}

void PageEditBar::apply(const EditOutcome& outcome) {
    // Only the states present in the answer change; an absent one leaves its action as it was.
    if (outcome.undoEnabled) undo_->setEnabled(*outcome.undoEnabled);
    if (outcome.redoEnabled) redo_->setEnabled(*outcome.redoEnabled);
}

void PageEditBar::save() {
    if (!active_) return;
    const std::string address = browser_->currentAddress();
    // Without a save path, the owner is asked to save-as and no script runs.
    if (!editSavePath(address)) {
        emit saveAsRequested();
        return;
    }
    QPointer<PageEditBar> self(this);
    browser_->evaluate(editedSourceScript(), [self, address](const std::string& result) {
        if (!self) return;
        // Another page came meanwhile: its source does not belong in this file.
        if (self->browser_->currentAddress() != address) return;
        const EditedSource source = parseEditedSource(result);
        // Worked out again inside the callback; if no path comes back, the error names the
        // address.
        const std::optional<std::filesystem::path> path = editSavePath(address);
        if (!path) {
            self->failSave(QStringLiteral("ページを保存できません: ") + QString::fromStdString(address));
            return;
        }
        // An empty answer would overwrite the page with nothing.
        if (source.html.empty()) {
            self->failSave(QStringLiteral("ページのソースを取得できません: ") + QString::fromStdString(path->string()));
            return;
        }
        try {
            // A std::exception from the write is shown with its message, and saved is emitted only
            // after a write that did not throw.
            saveEditedPage(*path, source.html, source.charset);
        } catch (const std::exception& e) {
            self->failSave(QString::fromUtf8(e.what()));
            return;
        }
        emit self->saved(QString::fromStdString(path->string()));
    });
}

void PageEditBar::failSave(const QString& text) {
    // With showError cleared, failures pass silently.
    if (showError) showError(text);
}

}  // namespace corvane
