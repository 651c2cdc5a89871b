// Reaches audio, which lies below, through links it does not declare.
#include "audio/VAudioMgr.h"
#include "entities/VEntity.h"
