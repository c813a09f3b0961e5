/*
 * Turns the program's prompt requests into modal Qt dialogs. makeMessageBox builds a box with the
 * caption, icon, buttons and default button of a request. ask and askWithCheck run that box and
 * map the pressed button back to a PromptAnswer through answerOf, which also decides what closing
 * the box without pressing a button means. choose asks for one item from a list, and
 * installJapaneseTranslations loads Qt's own Japanese texts into the application.
 */
#include "app/ui/message_box_prompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <memory>

namespace corvane {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// An enum value outside the switch maps to Ok.
QMessageBox::StandardButton standardButton(PromptAnswer a) {
    switch (a) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

// Ok, Yes and No map straight back. Anything else, such as closing the box by the title bar or
// Escape, counts as No for a Yes/No box and as Cancel otherwise.
PromptAnswer answerOf(int button, PromptButtons buttons) {
    switch (button) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    default: break;
    }
    // Closed by the title bar or Escape without a Cancel button.
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

}  // namespace

QMessageBox* makeMessageBox(const PromptRequest& r, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(r.caption.empty() ? QStringLiteral("Corvane") : q(r.caption));
    box->setText(q(r.text));
    box->setTextFormat(Qt::PlainText);  // crawled addresses are shown as they are
    switch (r.icon) {
    case PromptIcon::Error: box->setIcon(QMessageBox::Critical); break;
    case PromptIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case PromptIcon::Information: box->setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box->setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons;
    // The default when nothing is preselected: Yes for boxes that have a Yes button, Ok for the
    // rest.
    PromptAnswer fallback = PromptAnswer::Ok;
    switch (r.buttons) {
    case PromptButtons::Ok: buttons = QMessageBox::Ok; break;
    case PromptButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case PromptButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        fallback = PromptAnswer::Yes;
        break;
    case PromptButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        fallback = PromptAnswer::Yes;
        break;
    }
    box->setStandardButtons(buttons);
    QMessageBox::StandardButton def = standardButton(r.hasPreselected ? r.preselected : fallback);
    // A preselected answer with no matching button falls back; for example, Yes asked of an
    // Ok/Cancel box gives Ok.
    if (!(buttons & def)) def = standardButton(fallback);
    box->setDefaultButton(def);
    // Escape in a Yes/No box, which has no Cancel button, presses No.
    if (r.buttons == PromptButtons::YesNo) box->setEscapeButton(QMessageBox::No);
    return box;
}

PromptAnswer MessageBoxPrompter::ask(const PromptRequest& request) {
    // The box is deleted when the call returns.
    std::unique_ptr<QMessageBox> box(makeMessageBox(request, parent_));
    return answerOf(box->exec(), request.buttons);
}

PromptAnswer MessageBoxPrompter::askWithCheck(const PromptRequest& request, bool& dontShowAgain) {
    std::unique_ptr<QMessageBox> box(makeMessageBox(request, parent_));
    auto* check = new QCheckBox(QString::fromUtf8(kDontShowAgainCaption));
    check->setChecked(dontShowAgain);
    // The box takes ownership of the check box, whose state is read after exec and before the box
    // is deleted.
    box->setCheckBox(check);
    PromptAnswer answer = answerOf(box->exec(), request.buttons);
    dontShowAgain = check->isChecked();
    return answer;
}

int MessageBoxPrompter::choose(const std::string& caption, const std::string& text,
                               const std::vector<std::string>& choices, int preselected) {
    QStringList items;
    for (const auto& c : choices) items << q(c);
    bool ok = false;
    // A preselection out of range starts at the first item.
    const int current = preselected >= 0 && preselected < items.size() ? preselected : 0;
    QString picked = QInputDialog::getItem(parent_, caption.empty() ? QStringLiteral("Corvane") : q(caption), q(text),
                                           items, current, false, &ok);
    // Cancel gives -1. When several choices have the same text, the index of the first of them is
    // returned.
    return ok ? static_cast<int>(items.indexOf(picked)) : -1;
}

bool installJapaneseTranslations(QCoreApplication& app) {
    // The translator is parented to the application, which keeps it alive; if loading fails it is
    // deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace corvane
