// The in-process request lock.
#include "shell/http/VHttpLock.h"

#include "platform/Mutex.h"

namespace
{

// Wraps one platform mutex: taking it waits as long as needed and reports success, and the holder
// must release it.
class LocalHttpLock : public VHttpLock
{
public:
    bool Acquire() override
    {
        mMutex.Lock();
        return true;
    }
    void Release() override { mMutex.Unlock(); }

private:
    platform::Mutex mMutex;
};

} // namespace

std::shared_ptr<VHttpLock> VHttpLock::MakeLocal()
{
    return std::make_shared<LocalHttpLock>();
}
