#include "app/ui/startup.h"
#include "common/datetime.h"
#include "common/work_folder.h"
#include "platform/web/webengine_browser.h"

int main(int argc, char** argv) {
    corvane::pinLocalTimeZone();
    // What a killed run left in the temporary folder.
    corvane::removeStaleWorkFolders();
    corvane::prepareWebEngine();
    return corvane::runDesktop(argc, argv, &corvane::createWebEngineBrowser);
}
