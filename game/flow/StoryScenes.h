// StoryScenes: the story slides of the game's intro and of the ending, read
// from a document whose "Intro" child lists "Scene" entries ("Image", the
// picture; "Text", a localisation path). Each scene fades in over 0.625 s
// while its text starts typing at 32 characters a second, holds 2.5 s after
// the typing, fades out over 0.625 s and stays dark 0.375 s. The scenes
// follow a lead-in of 1.5 s.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstdint>

class StoryScenes
{
public:
    static constexpr float kLeadIn = 1.5f;
    static constexpr float kTypingRate = 32.0f;
    static constexpr float kFadeIn = 0.625f;
    static constexpr float kFadeOut = 0.625f;
    static constexpr float kDark = 0.375f;

    struct Scene
    {
        VString image;
        VString text;
        float duration = 0.0f;
    };
    // Where the clock stands: the scene (-1 in the lead-in and after the
    // last), its local time and its duration.
    struct At
    {
        int32_t scene = -1;
        float local = 0.0f;
        float duration = 0.0f;
    };

    // Reads the document through the data-tree cache; no document, no scenes.
    void Load(const char* document);
    void Add(const VString& image, const VString& text);

    // A scene's time for a text of n characters.
    static float SceneDuration(int32_t characters);
    // Characters, a multi-byte sequence counted once.
    static int32_t CharacterCount(const VString& text);

    float TotalDuration() const;
    At Find(float t) const;
    // The palette fade of a scene at its local time (1 dark).
    static float PictureFade(float local, float duration);
    // The characters typed by local time l of a text of n characters.
    static int32_t CharactersShown(float local, int32_t characters);

    const VArray<Scene>& Get() const { return mScenes; }

private:
    VArray<Scene> mScenes;
};
