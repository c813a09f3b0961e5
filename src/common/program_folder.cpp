#include "common/program_folder.h"
