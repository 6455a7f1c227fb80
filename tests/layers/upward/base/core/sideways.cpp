#include "base/core/error.h"
#include "logs/core/log_file.h"
