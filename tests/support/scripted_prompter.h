#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/prompter.h"

namespace corvane::test {

// Answers from a script, then by a rule, and keeps every box it was shown,
// so that a test can check what the user would have been asked.
class ScriptedPrompter : public Prompter {
public:
    using Rule = std::function<PromptAnswer(const PromptRequest&)>;

    // The answer to the next box, whatever its buttons; `tick` is how the
    // check box comes back when the box has one.
    struct Reply {
        Reply(PromptAnswer a, bool t = false) : answer(a), tick(t) {}
        PromptAnswer answer;
        bool tick;
    };
    struct Asked : PromptRequest {
        bool withCheck = false;
    };
    struct Choice {
        std::string caption;
        std::string text;
        std::vector<std::string> choices;
        int preselected = -1;
    };

    // Ok or Yes, whatever the box preselects.
    static PromptAnswer agree(const PromptRequest& r);
    // The button Enter presses.
    static PromptAnswer enter(const PromptRequest& r);
    // `answer` to every question; a box with only OK gets Ok.
    static Rule answering(PromptAnswer answer);

    explicit ScriptedPrompter(Rule fallback = agree) : fallback(std::move(fallback)) {}

    std::deque<Reply> script;
    std::deque<int> picks;  // for choose(); its preselected index once empty
    Rule fallback;          // once the script is used up; never ticks
    // Runs while the box is up, once it is recorded.
    std::function<void(const Asked&)> onAsk;

    std::vector<Asked> asked;
    std::vector<Choice> offered;  // every choose()

    PromptAnswer ask(const PromptRequest& request) override;
    PromptAnswer askWithCheck(const PromptRequest& request, bool& dontShowAgain) override;
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
               int preselected) override;

    std::vector<std::string> texts() const;
    bool sawCaption(std::string_view caption) const;
    int checkCount() const;  // boxes asked with the check box

private:
    Reply next(const PromptRequest& request, bool withCheck);
};

}  // namespace corvane::test
