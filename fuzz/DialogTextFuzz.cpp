// Fuzz target: dialog text expansion. The first line is the text value of
// a datum, the rest a dialog text with [expressions:formats] and {tags},
// expanded for display and as script text; the text is also tried as a
// numeric format.
#include "behaviours/DialogRegistration.h"
#include "behaviours/DialogText.h"
#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/ExpressionLexer.h"
#include "entities/VDataComponent.h"
#include "entities/VEntity.h"
#include "foundation/VCoreApp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// Splits the input at its first newline into a datum's text and a dialog text. The datum joins
// four fixed ones on a provider's entity, and the text is expanded through that provider in both
// value modes. The same text then serves as a number format. Results are dropped, as only the
// running of the code matters.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    ExpressionLexer::InitOperatorTable();
    const char* bytes = reinterpret_cast<const char*>(data);
    const void* newline = size > 0 ? std::memchr(bytes, '\n', size) : nullptr;
    // The newline stays at the front of the second part: "ab\ncd" gives "ab" and "\ncd". Without a
    // newline the split is 0, so the value is empty and the whole input is dialog text.
    const size_t split = newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - bytes) : 0;
    const VString value = VString::FromOutside(bytes, split);
    const VString text = VString::FromOutside(bytes + split, size - split);
    {
        auto npc = std::make_unique<VEntity>();
        auto hero = std::make_unique<VEntity>();
        VDataComponent* npcData = npc->GetOrAddComponent<VDataComponent>();
        const struct
        {
            const char* name;
            // Edge values: the lowest int32, written as a subtraction because 2147483648 doesn't
            // fit an int, a float near the maximum, and negative zero.
            VDatum datum;
        } datums[] = {{"Coins", VDatum(int32_t(-2147483647 - 1))}, {"Time", VDatum(3.4e38f)},
                      {"Rate", VDatum(-0.0f)}, {"Flag", VDatum(true)}, {"Word", VDatum(value)}};
        for (const auto& d : datums)
        {
            npcData->AddDatum(HashedString::FromText(d.name));
            npcData->SetDatum(HashedString::FromText(d.name), d.datum);
        }
        VDialogProviderComponent* provider = npc->GetOrAddComponent<VDialogProviderComponent>();
        VDialogConsumerComponent* consumer = hero->GetOrAddComponent<VDialogConsumerComponent>();
        provider->Consumer = consumer->GetHandle();
        for (DialogValueMode mode : {DialogValueMode::kDisplay, DialogValueMode::kScriptToken})
        {
            // Expansion rewrites its argument, so each mode starts from a fresh copy.
            VString expanded = text;
            FormatDialogText(provider, expanded, mode);
        }
        FormatDialogInt(text, -2147483647 - 1);
        FormatDialogFloat(text, 1e308);
        FormatDialogFloat(text, -1e308);
        QuoteScriptToken(value);
    }
    VCoreApp::DestroyInstance();
    return 0;
}
