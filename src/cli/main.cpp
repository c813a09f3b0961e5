#include "cli/cli.h"
#include "common/datetime.h"

int main(int argc, char** argv) {
    corvane::pinLocalTimeZone();
    return corvane::cli::run(argc, argv);
}
