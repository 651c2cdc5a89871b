// VConsoleHost: interface only.
#include "shell/VConsoleHost.h"

VConsoleHost::~VConsoleHost() = default;
