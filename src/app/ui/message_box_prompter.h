#pragma once
#include <QPointer>
#include <QWidget>

#include "common/prompter.h"

class QCoreApplication;
class QMessageBox;

namespace corvane {

// Asks with modal message boxes on the window thread.
class MessageBoxPrompter : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    PromptAnswer ask(const PromptRequest& request) override;
    PromptAnswer askWithCheck(const PromptRequest& request, bool& dontShowAgain) override;
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
               int preselected) override;

private:
    QPointer<QWidget> parent_;
};

// The box as it is shown: title, icon, buttons and the preselected one.
// An empty caption gives the program's title.
QMessageBox* makeMessageBox(const PromptRequest& request, QWidget* parent);

// Qt's own texts (standard buttons and dialogs) in Japanese; false when the
// translation file is missing.
bool installJapaneseTranslations(QCoreApplication& app);

}  // namespace corvane
