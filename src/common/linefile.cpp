#include "common/linefile.h"
