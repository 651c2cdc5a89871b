// Crosses the line: the renderer may not see the shell.
#include "shell/VBaseGame.h"
