// VLocStringRef: a cached display text of an input action's binding, as the
// prompts show it. The input action manager compares the binding it finds with
// bindingCache and rebuilds text when they differ; ResetCache forces that
// rebuild (binding names are localised, so a language change calls it on every
// VGlobalList member).
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VString.h"
#include "shell/VGlobalListMember.h"

#include <cstdint>

class VLocStringRef : public VGlobalListMember
{
public:
    static constexpr int32_t kBindingCacheSize = 16;

    VLocStringRef();
    VLocStringRef(HashedString set, HashedString actionId, bool bracketedName = false);
    ~VLocStringRef() override;

    // Zeroes bindingCache and drops text.
    void ResetCache() override;

    HashedString actionSet;
    HashedString action;
    // A binding name that is not an image is shown as "[" name "]".
    bool bracketed = false;
    VString text;
    // The binding descriptor text was built from, byte for byte.
    uint8_t bindingCache[kBindingCacheSize] = {};
};
