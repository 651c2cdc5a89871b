// The list of start-up registrations, kept for the life of the process.
#include "shell/StartupRegistrations.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<StartupRegistrationFn>& List()
{
    static std::vector<StartupRegistrationFn> list;
    return list;
}
} // namespace

void AddStartupRegistration(StartupRegistrationFn registration)
{
    std::vector<StartupRegistrationFn>& list = List();
    if (registration != nullptr && std::find(list.begin(), list.end(), registration) == list.end())
    {
        list.push_back(registration);
    }
}

void RunStartupRegistrations()
{
    // A copy: a registration may add another, which then runs at the next start-up.
    const std::vector<StartupRegistrationFn> list = List();
    for (StartupRegistrationFn registration : list)
    {
        registration();
    }
}

size_t GetStartupRegistrationCount()
{
    return List().size();
}

void ClearStartupRegistrations()
{
    List().clear();
}
