/*
 * Checks that string references enter the global list when made or copied, leave it when
 * destroyed, and lose their cached text and bindings on NotifyAll.
 */
#include "shell/VGlobalList.h"

#include "shell/VLocStringRef.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(VGlobalListTest, StringRefsAreListedForTheirLifetimeAndReset)
{
    VGlobalList* list = VGlobalList::GetInstance();
    // The list is shared by the process, so counts are compared with this start value.
    const uint32_t before = list->GetCount();
    auto first =
        std::make_unique<VLocStringRef>(HashedString::FromText("Menus"), HashedString::FromText("Accept"));
    first->text = "[A]";
    first->bindingCache[3] = 7;
    {
        VLocStringRef copy(*first);
        EXPECT_EQ(list->GetCount(), before + 2);
    }
    EXPECT_EQ(list->GetCount(), before + 1);
    list->NotifyAll();
    EXPECT_TRUE(first->text.IsEmpty());
    EXPECT_EQ(first->bindingCache[3], 0);
    first.reset();
    EXPECT_EQ(list->GetCount(), before);

    // A member that outlives the list leaves quietly.
    auto late = std::make_unique<VLocStringRef>();
    VGlobalList::DestroyInstance();
    late.reset();
    // Leaving must not have created the list again.
    EXPECT_EQ(VGlobalList::GetExisting(), nullptr);
}

} // namespace
