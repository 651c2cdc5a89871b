// Reaches beta::Id through a using-directive.
#include "Beta.h"
using namespace beta;
int Other() { return Id("e"); }
