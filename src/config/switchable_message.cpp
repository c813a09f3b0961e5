#include "config/switchable_message.h"

namespace corvane {

PromptAnswer askSwitchable(IniFile& ini, Settings& settings, SwitchableMessage which,
                           const PromptRequest& request, Prompter& prompter) {
    const char* section = which == SwitchableMessage::Offline ? "message01" : "message02";
    ini.writeBool(section, "enough", false);
    bool dontShowAgain = false;
    PromptAnswer answer = prompter.askWithCheck(request, dontShowAgain);
    // The box records its check box under `enough`; the option follows what
    // the file says, so a box that wrote it itself is honoured too.
    if (dontShowAgain) ini.writeBool(section, "enough", true);
    bool enough = ini.readBool(section, "enough", false);
    if (which == SwitchableMessage::Offline) settings.checkOffline = !enough;
    else settings.warnBeforeSpellcheck = !enough;
    writeWarningOptions(ini, settings);
    return answer;
}

}  // namespace corvane
