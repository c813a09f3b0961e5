/*
 * Tests that askSwitchable asks through the prompter and, when the "don't show again" box is
 * ticked, switches off that message's option in the options section. While the question is shown,
 * its section's "enough" entry reads "0", even if an earlier run left "1". The other warning
 * options are written from the given Settings at the same time, as loadSettings then shows.
 */
#include "config/switchable_message.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "support/temp_home.h"

namespace corvane {
namespace {

TEST(SwitchableMessage, TickingTheBoxSwitchesItsOptionOff) {
    struct Case {
        SwitchableMessage which;
        const char* section;
        const char* option;
        bool tick;
    };
    const Case cases[] = {
        {SwitchableMessage::Offline, "message01", "check_offline", true},
        {SwitchableMessage::Offline, "message01", "check_offline", false},
        {SwitchableMessage::AddressCorrection, "message02", "warn_before_spellcheck", true},
        {SwitchableMessage::AddressCorrection, "message02", "warn_before_spellcheck", false},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        IniFile ini(dir.path() / "CORVX.ini");
        // Checked at 398: while the question is shown, this entry must already read "0".
        ini.writeString(c.section, "enough", "1");  // a stale tick from an earlier run
        Settings s;
        // These non-default values show that the whole set of warning options is written from
        // memory, not only the one that was asked about.
        s.warnBeforeFolderDownload = false;
        s.startAfterEnter = false;
        test::ScriptedPrompter prompter;
        prompter.script = {{PromptAnswer::Yes, c.tick}};  // ticked as told
        std::string enoughWhileShown;
        // Runs while the prompt is open, so it captures the file's state mid-question.
        prompter.onAsk = [&](const auto&) { enoughWhileShown = ini.readString(c.section, "enough"); };
        PromptRequest request;
        request.text = "?";
        EXPECT_EQ(askSwitchable(ini, s, c.which, request, prompter), PromptAnswer::Yes);
        EXPECT_EQ(enoughWhileShown, "0") << c.option;
        // A ticked box writes false; an unticked one leaves the option true.
        EXPECT_EQ(ini.readBool("options", c.option, true), !c.tick) << c.option;
        Settings back = loadSettings(ini);
        EXPECT_EQ(c.which == SwitchableMessage::Offline ? back.checkOffline : back.warnBeforeSpellcheck, !c.tick);
        // The other warning options are written from memory alongside.
        EXPECT_FALSE(back.warnBeforeFolderDownload);
        EXPECT_FALSE(back.startAfterEnter);
        EXPECT_EQ(c.which == SwitchableMessage::Offline ? back.warnBeforeSpellcheck : back.checkOffline, true);
    }
}

}  // namespace
}  // namespace corvane
