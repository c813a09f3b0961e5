#pragma once
#include "platform/ui/browser_widget.h"

// The embedded browser on the platform's web engine. This header stays free
// of the engine's own headers so the windows can name it.
namespace corvane {

// Before the application object exists: registers the scheme of the
// program's own pages and the shared graphics contexts the engine needs.
void prepareWebEngine();

BrowserWidget* createWebEngineBrowser(QWidget* parent);

}  // namespace corvane
