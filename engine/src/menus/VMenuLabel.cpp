// Menu labels.
#include "menus/VMenuLabel.h"

// Labels need no setup or cleanup beyond the element's own.
VMenuLabel::VMenuLabel() = default;
VMenuLabel::~VMenuLabel() = default;
