// The engine menus' makers.
#include "menus/VMenuCreators.h"

namespace
{
// Keeps one maker slot per engine menu, and a separate slot for the bindings maker, whose
// signature differs. The setters fill the slots, and the create calls run the stored maker on
// every request. All slots start null, so a create that comes before the registration gives null.
VMenuCreators::Creator gCreators[static_cast<int32_t>(EngineMenu::Count)] = {};
VMenuCreators::BindingsCreator gBindingsCreator = nullptr;

// Count itself and negative values fail, so a number cast to the enum cannot index past the table.
bool InRange(EngineMenu menu)
{
    return static_cast<int32_t>(menu) >= 0 && menu < EngineMenu::Count;
}
} // namespace

void VMenuCreators::Set(EngineMenu menu, Creator creator)
{
    if (InRange(menu))
    {
        gCreators[static_cast<int32_t>(menu)] = creator;
    }
}

VMenu* VMenuCreators::Create(EngineMenu menu)
{
    return InRange(menu) && gCreators[static_cast<int32_t>(menu)] != nullptr ? gCreators[static_cast<int32_t>(menu)]()
                                                                             : nullptr;
}

bool VMenuCreators::Has(EngineMenu menu)
{
    return InRange(menu) && gCreators[static_cast<int32_t>(menu)] != nullptr;
}

void VMenuCreators::SetBindings(BindingsCreator creator)
{
    gBindingsCreator = creator;
}

VMenu* VMenuCreators::CreateBindings(HashedString group, HashedString action)
{
    return gBindingsCreator != nullptr ? gBindingsCreator(group, action) : nullptr;
}
