#include "app/ui/startup.h"
#include "common/datetime.h"
#include "platform/web/webengine_browser.h"

int main(int argc, char** argv) {
    corvane::pinLocalTimeZone();
    corvane::prepareWebEngine();
    return corvane::runDesktop(argc, argv, &corvane::createWebEngineBrowser);
}
