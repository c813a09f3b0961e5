#include "common/encoding.h"
