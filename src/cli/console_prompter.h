#pragma once
#include <filesystem>
#include <functional>
#include <iosfwd>

#include "common/prompter.h"

namespace corvane::cli {

// How the command line answers questions.
enum class AnswerRule {
    Preselected,  // the preselected button, else Yes (or OK)
    Yes,          // --yes
    No,           // --no
};

// Answers every question by rule and prints the question and its answer,
// so a script's log shows what was decided. The check box of a message
// that can be switched off is left unticked.
class ConsolePrompter : public Prompter {
public:
    ConsolePrompter(std::ostream& out, AnswerRule rule) : out_(out), rule_(rule) {}

    PromptAnswer ask(const PromptRequest& request) override;
    PromptAnswer askWithCheck(const PromptRequest& request, bool& dontShowAgain) override;
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
               int preselected) override;

    // The answer the rule gives for these buttons.
    static PromptAnswer answerFor(const PromptRequest& request, AnswerRule rule);

    // Called before a question is printed: output held back for the same
    // stream goes out first, so the order stays.
    void setBeforePrint(std::function<void()> beforePrint) { beforePrint_ = std::move(beforePrint); }

private:
    void print(const std::string& caption, const std::string& text);
    std::ostream& out_;
    AnswerRule rule_;
    std::function<void()> beforePrint_;
};

// The save dialog's overwrite question for an existing file; it preselects
// No, so the file is replaced only when the answer is Yes. True when the
// file may be written.
bool mayReplaceFile(const std::filesystem::path& file, Prompter& prompter);

// "はい", "いいえ", "OK", "キャンセル".
const char* answerText(PromptAnswer answer);

}  // namespace corvane::cli
