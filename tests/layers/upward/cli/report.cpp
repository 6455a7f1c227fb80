#include "app/main_window.h"
#include "cli/command_line.h"
