// The story slides' reading and timing.
#include "game/flow/StoryScenes.h"

#include "foundation/EZNode.h"
#include "foundation/VDataTreeCache.h"
#include "shell/VLocMgr.h"

#include <cmath>

namespace
{
HashedString StoryId(const char* text)
{
    return HashedString::FromText(text);
}

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

// For 64 characters: 64 / 32 + 0.625 + 2.5 + 0.625 + 0.375 = 6.125 s. Typing starts at local time
// 0, during the fade-in, so the text is complete at 2 s and the fade-out begins at 5.125 s. An
// empty text still gets 4.125 s.
float StoryScenes::SceneDuration(int32_t characters)
{
    return static_cast<float>(characters) / kTypingRate + kFadeIn + 2.5f + kFadeOut + kDark;
}

int32_t StoryScenes::CharacterCount(const VString& text)
{
    int32_t n = 0;
    for (const char* p = text.GetText(); p != nullptr && *p != '\0'; ++p)
    {
        // Counts the bytes that do not continue a UTF-8 sequence, the same rule DrawTyped uses, so
        // the two agree on what one character is.
        n += (static_cast<unsigned char>(*p) & 0xC0u) != 0x80u ? 1 : 0;
    }
    return n;
}

void StoryScenes::Add(const VString& image, const VString& text)
{
    Scene scene;
    scene.image = image;
    scene.text = text;
    // Worked out once, from the text as added; a text changed later would need its duration set
    // again.
    scene.duration = SceneDuration(CharacterCount(text));
    mScenes.Add(scene);
}

void StoryScenes::Load(const char* document)
{
    // Cleared before anything can fail, so a failed load leaves no scenes and not those of an
    // earlier document.
    mScenes.RemoveAll();
    VDataTreeCache* cache = VDataTreeCache::GetInstance();
    if (cache == nullptr)
    {
        return;
    }
    const EZNode& root = cache->Get(StoryId(document));
    // A null root is passed on as the intro, so the one test below covers both cases.
    const EZNode& intro = root.IsNull() ? root : root.FindChild(0, StoryId("Intro"));
    if (intro.IsNull())
    {
        return;
    }
    const VLocMgr* loc = VLocMgr::GetInstance();
    for (EZNode::ChildIterator it(StoryId("Scene"), intro); it.IsValid(); it.Next())
    {
        const EZNode& node = it.Get();
        const VString& path = node.GetValue(StoryId("Text"));
        // Newlines are unescaped before Add counts the characters, so the duration fits the text
        // as shown. Without the localisation manager the scene stays, with an empty text.
        Add(node.GetValue(StoryId("Image")), loc != nullptr ? loc->GetStringByPath(path).UnescapeNewlines() : VString());
    }
}

float StoryScenes::TotalDuration() const
{
    float total = kLeadIn;
    for (const Scene& scene : mScenes)
    {
        total += scene.duration;
    }
    return total;
}

StoryScenes::At StoryScenes::Find(float t) const
{
    float start = kLeadIn;
    for (uint32_t i = 0; i < mScenes.count; ++i)
    {
        const float d = mScenes[i].duration;
        // Both ends belong to the scene, and the first match wins: with a first scene of 4.125 s,
        // t = 5.625 still finds scene 0 at its dark end.
        if (start <= t && t <= start + d)
        {
            At at;
            at.scene = static_cast<int32_t>(i);
            at.local = t - start;
            at.duration = d;
            return at;
        }
        start += d;
    }
    return At();
}

float StoryScenes::PictureFade(float l, float d)
{
    float h = 0.0f;
    // k is where the dark tail starts. With d = 6.125 it is 5.75, the fade-out runs from 5.125,
    // and l = 5.4375 gives 0.3125 / 0.625 = 0.5.
    const float k = d - kDark;
    if (l < kFadeIn)
    {
        h = 1.0f - l / kFadeIn;
    }
    else if (l > k)
    {
        h = 1.0f;
    }
    else if (l > k - kFadeOut)
    {
        h = (l - (k - kFadeOut)) / kFadeOut;
    }
    return Clamp01(h);
}

int32_t StoryScenes::CharactersShown(float local, int32_t characters)
{
    // At 0.5 s this gives 16 characters. A negative time floors below 0 and is clamped to none.
    const auto w = static_cast<int32_t>(std::floor(local * kTypingRate));
    return w < 0 ? 0 : (w > characters ? characters : w);
}
