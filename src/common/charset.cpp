#include "common/charset.h"
