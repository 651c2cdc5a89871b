// Sound family: picks the backend.
#include "platform/Backend.h"
#include "platform/SoundBackends.h"

namespace platform
{

std::unique_ptr<SoundDevice> OpenSoundDevice()
{
#if defined(VOST_HAVE_SDL)
    if (!IsNullBackend())
    {
        return OpenSdlSoundDevice();
    }
#endif
    return OpenNullSoundDevice();
}

} // namespace platform
