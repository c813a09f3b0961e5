#pragma once
#include <string>
#include <string_view>
#include <vector>

// How the engine asks the user; the desktop program shows message boxes,
// the command line answers by rule and prints what it answered.
namespace corvane {

enum class PromptIcon { Error, Warning, Information, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct PromptRequest {
    std::string text;
    std::string caption;
    PromptIcon icon = PromptIcon::Information;
    PromptButtons buttons = PromptButtons::Ok;
    // The button that Enter presses; Yes or Ok when unset.
    PromptAnswer preselected = PromptAnswer::Yes;
    bool hasPreselected = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer ask(const PromptRequest& request) = 0;
    // The same box with the check box "次回からこのメッセージを表示しない(&D)";
    // `dontShowAgain` comes back ticked or not.
    virtual PromptAnswer askWithCheck(const PromptRequest& request, bool& dontShowAgain) = 0;
    // One of several choices; returns its index, or -1 when cancelled.
    virtual int choose(const std::string& caption, const std::string& text,
                       const std::vector<std::string>& choices, int preselected) = 0;

    void message(std::string text, PromptIcon icon = PromptIcon::Information) {
        ask(PromptRequest{std::move(text), {}, icon, PromptButtons::Ok, PromptAnswer::Ok, true});
    }
};

inline constexpr const char* kDontShowAgainCaption = "次回からこのメッセージを表示しない(&D)";

}  // namespace corvane
