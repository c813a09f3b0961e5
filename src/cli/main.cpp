#include "cli/cli.h"
#include "common/datetime.h"
#include "common/work_folder.h"

int main(int argc, char** argv) {
    corvane::pinLocalTimeZone();
    // What a killed run left in the temporary folder.
    corvane::removeStaleWorkFolders();
    return corvane::cli::run(argc, argv);
}
