// Shared set-up of the dialog tests: a game object that records the dialog
// cues and answers campaign strings as "section.key", definitions written as
// XML text, and entities carrying the dialog components.
#pragma once

#include "behaviours/VDialogConsumerComponent.h"
#include "behaviours/VDialogProviderComponent.h"
#include "entities/VEntity.h"
#include "foundation/EZNode.h"
#include "shell/VBaseGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dialogtest
{
inline HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}

inline std::string Str(const VString& text)
{
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
}

class CueGame : public VBaseGame
{
public:
    void PlayDialogSound(int32_t cue) override { cues.push_back(cue); }
    VString ResolveCampaignString(const VString& file, HashedString section, HashedString key) const override;
    VFont* GetDialogFont() const override { return font != nullptr ? font : VBaseGame::GetDialogFont(); }
    // The prompt in place of the binding text of "Accept", when set.
    VString GetBindingText(VLocStringRef& ref, bool& changed) override
    {
        changed = false;
        return prompt.IsEmpty() ? VBaseGame::GetBindingText(ref, changed) : prompt;
    }

    std::vector<int32_t> cues;
    VFont* font = nullptr; // not owned
    VString prompt;
};

// The engine's factories and script words, registered once per process.
void RegisterEngineOnce();

// The first element of the XML text as a node.
EZNode Xml(const std::string& text);

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A plain entity owned by the test.
    VEntity* MakeEntity();
    // An entity with a provider loaded from the "DialogProvider" XML.
    VDialogProviderComponent* MakeProvider(const std::string& xml);
    VDialogConsumerComponent* MakeConsumer();
    // Starts a dialog as "initdialog" does (without its cue and sound).
    void Start(VDialogProviderComponent* provider, VDialogConsumerComponent* consumer);
    // Ticks the consumer until its transition is over and the text typed.
    void Settle(VDialogConsumerComponent* consumer);

    CueGame* game = nullptr;
    std::vector<std::unique_ptr<VEntity>> entities;
};
} // namespace dialogtest
