/*
 * Answers dialogs on the command line without reading input. Each question is printed with its
 * caption, the answer is worked out from the answer rule and the buttons, and that answer is
 * printed after it. mayReplaceFile builds the overwrite question on top of any Prompter.
 */
#include "cli/console_prompter.h"

#include <ostream>

namespace corvane::cli {

const char* answerText(PromptAnswer answer) {
    switch (answer) {
    case PromptAnswer::Ok: return "OK";
    case PromptAnswer::Cancel: return "キャンセル";
    case PromptAnswer::Yes: return "はい";
    case PromptAnswer::No: return "いいえ";
    }
    return "";
}

PromptAnswer ConsolePrompter::answerFor(const PromptRequest& request, AnswerRule rule) {
    switch (request.buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        if (rule == AnswerRule::Yes) return PromptAnswer::Ok;
        if (rule == AnswerRule::No) return PromptAnswer::Cancel;
        // With no rule, the request's preselected answer is used, else OK; for example, a
        // preselected Cancel stays Cancel.
        return request.hasPreselected ? request.preselected : PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        if (rule == AnswerRule::Yes) return PromptAnswer::Yes;
        if (rule == AnswerRule::No) return PromptAnswer::No;
        // YesNoCancel gives Cancel only when Cancel is the preselected answer.
        return request.hasPreselected ? request.preselected : PromptAnswer::Yes;
    }
    return PromptAnswer::Ok;
}

void ConsolePrompter::print(const std::string& caption, const std::string& text) {
    if (beforePrint_) beforePrint_();
    out_ << "[" << (caption.empty() ? "Corvane" : caption) << "] ";
    // Continuation lines are indented so one message stays one block.
    for (char c : text) {
        out_ << c;
        if (c == '\n') out_ << "    ";
    }
    out_ << "\n";
}

PromptAnswer ConsolePrompter::ask(const PromptRequest& request) {
    print(request.caption, request.text);
    PromptAnswer a = answerFor(request, rule_);
    // Messages with only an OK button get no answer line.
    if (request.buttons != PromptButtons::Ok) out_ << "  -> " << answerText(a) << "\n";
    out_.flush();
    return a;
}

PromptAnswer ConsolePrompter::askWithCheck(const PromptRequest& request, bool& dontShowAgain) {
    dontShowAgain = false;
    return ask(request);
}

int ConsolePrompter::choose(const std::string& caption, const std::string& text,
                            const std::vector<std::string>& choices, int preselected) {
    print(caption, text);
    for (size_t i = 0; i < choices.size(); ++i) out_ << "  " << i + 1 << ". " << choices[i] << "\n";
    // --no cancels with -1. Otherwise the preselected index is returned as given, and an index
    // outside the list prints the cancel text.
    int chosen = rule_ == AnswerRule::No ? -1 : preselected;
    if (chosen >= 0 && static_cast<size_t>(chosen) < choices.size())
        out_ << "  -> " << choices[static_cast<size_t>(chosen)] << "\n";
    else
        out_ << "  -> " << answerText(PromptAnswer::Cancel) << "\n";
    out_.flush();
    return chosen;
}

bool mayReplaceFile(const std::filesystem::path& file, Prompter& prompter) {
    std::error_code ec;
    // If existence cannot be determined, ec is set and the file is treated as absent, so writing
    // goes ahead.
    if (!std::filesystem::exists(file, ec)) return true;
    const PromptRequest question{"「" + file.string() + "」は既に存在します。\n上書きしますか？", "確認",
                                 PromptIcon::Warning, PromptButtons::YesNo, PromptAnswer::No, true};
    // Under --yes the file is replaced; with no rule, the preselected No keeps it.
    return prompter.ask(question) == PromptAnswer::Yes;
}

}  // namespace corvane::cli
