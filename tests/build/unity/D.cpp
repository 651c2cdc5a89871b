// Reaches alpha::Id through a using-directive.
#include "Alpha.h"
using namespace alpha;
int Uses() { return Id("d"); }
