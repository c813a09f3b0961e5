#pragma once
#include <functional>
#include <vector>

#include "common/prompter.h"
#include "platform/ui/browser_widget.h"

namespace corvane {

// Long-lived windows are created in groups; a group that fails shows its
// text in an error box and start-up goes on with the next group.
struct WindowGroup {
    const char* failureText;
    std::function<void()> create;
};
void createWindowGroups(const std::vector<WindowGroup>& groups, Prompter& prompter);

// The desktop program: single instance, splash, windows, message loop.
int runDesktop(int argc, char** argv, BrowserFactory browserFactory);

}  // namespace corvane
