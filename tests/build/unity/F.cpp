// Reaches alpha::Id as D does.
#include "Alpha.h"
using namespace alpha;
int More() { return Id("f"); }
