// The real backend for the life of a picture test's scope; the null one again
// after it, which every other test expects.
#pragma once

#include "platform/Backend.h"

namespace framecheck
{
class RealBackend
{
public:
    RealBackend() { platform::SetBackendKind(platform::BackendKind::Real); }
    ~RealBackend() { platform::SetBackendKind(platform::BackendKind::Null); }
    RealBackend(const RealBackend&) = delete;
    RealBackend& operator=(const RealBackend&) = delete;
};
} // namespace framecheck
