#include "common/commatext.h"
