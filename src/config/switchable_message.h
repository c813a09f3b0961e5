#pragma once
#include "config/settings.h"
#include "common/ini.h"
#include "common/prompter.h"

namespace corvane {

// The two warnings whose box carries "don't show again".
enum class SwitchableMessage {
    Offline,           // section message01, option check_offline
    AddressCorrection, // section message02, option warn_before_spellcheck
};

// Shows the warning; a ticked check box turns its option off, and the four
// warning options are written back.
PromptAnswer askSwitchable(IniFile& ini, Settings& settings, SwitchableMessage which,
                           const PromptRequest& request, Prompter& prompter);

}  // namespace corvane
