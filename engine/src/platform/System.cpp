// The one instance of the desktop services, of the backend chosen at start-up.
#include "platform/System.h"

#include "platform/Backend.h"
#include "platform/null/NullSystem.h"
#include "platform/posix/PosixSystem.h"

#include <memory>
#include <mutex>

namespace platform
{

// Maps each button set to the answer used when nobody can choose or the box is closed, and holds
// the process-wide System instance, whose backend is picked on first use.
MessageAnswer DefaultAnswer(MessageButtons buttons)
{
    switch (buttons)
    {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Yes;
    }
    // Reached only by a value outside the enumerators.
    return MessageAnswer::Ok;
}

MessageAnswer CancelAnswer(MessageButtons buttons)
{
    switch (buttons)
    {
        case MessageButtons::Ok:
            return MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        // Sets with a Cancel button answer Cancel, so YesNoCancel does not fall back to No as
        // YesNo does.
        case MessageButtons::OkCancel:
        case MessageButtons::YesNoCancel:
            return MessageAnswer::Cancel;
    }
    return MessageAnswer::Ok;
}

System& System::Get()
{
    static std::once_flag once;
    static std::unique_ptr<System> instance;
    // Concurrent first callers wait here until one has built the instance. IsNullBackend is asked
    // just this once, so a backend choice made later has no effect on it.
    std::call_once(once,
                   []
                   {
                       if (IsNullBackend())
                       {
                           instance = std::make_unique<NullSystem>();
                       }
                       else
                       {
                           instance = std::make_unique<PosixSystem>();
                       }
                   });
    return *instance;
}

} // namespace platform
