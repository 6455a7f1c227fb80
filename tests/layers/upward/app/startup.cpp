#include "app/main_window.h"
#include "cli/report.h"
