// The renderer is out of this tool's reach; the foundation's platform is not.
#include "foundation/VLog.h"
#include "platform/Files.h"
#include "renderer/VRenderer.h"
