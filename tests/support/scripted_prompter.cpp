/*
 * Each ask or askWithCheck is recorded in asked and handed to onAsk. It is then answered by the
 * front of script or, once script is empty, by fallback. choose works the same way with picks and
 * offered. The static helpers derive answers from a box's buttons, for use as fallback rules.
 */
#include "support/scripted_prompter.h"

#include <algorithm>

namespace corvane::test {

PromptAnswer ScriptedPrompter::agree(const PromptRequest& r) {
    // A box whose buttons are Ok or OkCancel gets Ok; any other box gets Yes.
    return r.buttons == PromptButtons::Ok || r.buttons == PromptButtons::OkCancel ? PromptAnswer::Ok
                                                                                  : PromptAnswer::Yes;
}

PromptAnswer ScriptedPrompter::enter(const PromptRequest& r) {
    if (r.buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    // A box with only OK ignores its preselected button; other boxes use it when they have one.
    return r.hasPreselected ? r.preselected : agree(r);
}

ScriptedPrompter::Rule ScriptedPrompter::answering(PromptAnswer answer) {
    // answer is captured by value, so the rule stays valid after this call returns.
    return [answer](const PromptRequest& r) { return r.buttons == PromptButtons::Ok ? PromptAnswer::Ok : answer; };
}

ScriptedPrompter::Reply ScriptedPrompter::next(const PromptRequest& request, bool withCheck) {
    asked.push_back({request, withCheck});
    // onAsk runs before the answer is chosen, so it can push a reply onto script for this very
    // box.
    if (onAsk) onAsk(asked.back());
    // Reply's tick defaults to false, so a fallback answer never ticks the check box.
    if (script.empty()) return Reply(fallback(request));
    Reply r = script.front();
    script.pop_front();
    return r;
}

PromptAnswer ScriptedPrompter::ask(const PromptRequest& request) { return next(request, false).answer; }

PromptAnswer ScriptedPrompter::askWithCheck(const PromptRequest& request, bool& dontShowAgain) {
    const Reply r = next(request, true);
    dontShowAgain = r.tick;
    return r.answer;
}

int ScriptedPrompter::choose(const std::string& caption, const std::string& text,
                             const std::vector<std::string>& choices, int preselected) {
    offered.push_back({caption, text, choices, preselected});
    // With no pick queued, the caller's preselected index comes back.
    if (picks.empty()) return preselected;
    const int pick = picks.front();
    picks.pop_front();
    return pick;
}

std::vector<std::string> ScriptedPrompter::texts() const {
    std::vector<std::string> out;
    for (const auto& a : asked) out.push_back(a.text);
    return out;
}

bool ScriptedPrompter::sawCaption(std::string_view caption) const {
    return std::any_of(asked.begin(), asked.end(), [&](const Asked& a) { return a.caption == caption; });
}

int ScriptedPrompter::checkCount() const {
    return int(std::count_if(asked.begin(), asked.end(), [](const Asked& a) { return a.withCheck; }));
}

}  // namespace corvane::test
