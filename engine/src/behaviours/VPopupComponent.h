// VPopupComponent ("Popup"): short timed messages at the bottom of the
// screen, one at a time, white text with a black shadow over the box of the
// "Popup Backdrop" entity.
//
// The first queued message is the one shown; only its time counts down.
// It fades in while more than 4.5 s are left (a 5-second message gets the
// whole half second; one queued with more stays invisible until its time
// falls to 5) and out over its last half second. The box fades with the
// text: the popup answers "BackdropOpacity" for the box's material as the
// next provider of that material. Text and box sit in a centred 4:3 column
// of the back buffer, with one line height of margin.
//
// Nothing of the queue is saved, and the definition has no keys beyond the
// "Event" bindings. The player's frame pass drives it (Advance). Without the
// backdrop entity only the text is drawn. Main thread only.
#pragma once

#include "entities/VSerialComponent.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "renderer/VParamProvider.h"

class VFont;
class VPopupBackdropMaterial;
class VRenderableInterface;

struct PopupMessage
{
    VString MessageText;
    float TimeLeft = 0.0f; // seconds
};

class PopupMessageList : public VArray<PopupMessage>
{
public:
    // Drops the shown message; the others move up with their times.
    void RemoveFirst();
};

class VPopupComponent : public VSerialComponent, public VParamProvider
{
    VOST_RTTI(VPopupComponent, VSerialComponent)

public:
    static constexpr float kDefaultTime = 5.0f;
    // Longer times are cut to this, so that a frame's delta still counts.
    static constexpr float kMaxTime = 600.0f;
    static constexpr const char* kBackdropName = "Popup Backdrop";

    // What one frame's layout produced; the text fields are unset when the
    // queue is empty.
    struct Layout
    {
        float scale = 0.0f;
        float margin = 0.0f;
        float column = 0.0f;
        float textX = 0.0f;
        float textY = 0.0f;
        float wrapWidth = 0.0f;
        float textHeight = 0.0f;
        uint32_t colour = 0;
        float boxWidth = 0.0f;
        float boxHeight = 0.0f;
    };

    // Links to the backdrop's material and shows its quad.
    VPopupComponent();
    // Hides the quad and unlinks from the material.
    ~VPopupComponent() override;

    bool SavesWhenDead() const override { return false; }
    HashedString GetDataName() const override;
    void Save(EZNode&, VArray<VString>&) override {}

    // Queues a message behind the others. A time that is not a number counts
    // as the default; infinite or longer times are cut to kMaxTime.
    void AddMessage(const VString& text, float seconds = kDefaultTime);

    // The first message's fade, 0 to 1; 0 with an empty queue.
    float GetAlpha() const;

    // The player's frame pass: counts the first message down by dt, drops
    // it once its time is below 0, then Update.
    void Advance(float dt);
    // Lays out and queues this frame's text on the game's font and sizes
    // the box, at the game's back-buffer size.
    void Update();
    // The same for a given back buffer and font. With no font, or a back
    // buffer without area, nothing is drawn and the box is hidden.
    Layout Update(int32_t width, int32_t height, VFont* font);

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    PopupMessageList PopupMessages;

private:
    // The backdrop entity's quad, or null when the entity is missing or not
    // a VPopupBackdrop.
    static VRenderableInterface* FindBackdropQuad();
    static VPopupBackdropMaterial* MaterialOf(VRenderableInterface* quad);
};
