// The popup queue, its fade and its layout in the 4:3 column.
#include "behaviours/VPopupComponent.h"

#include "entities/VDepthBackdrop.h"
#include "entities/VRenderableComponent.h"
#include "foundation/VCoreApp.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "renderer/VPopupBackdropMaterial.h"
#include "renderer/VRenderableInterface.h"
#include "shell/VBaseGame.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// NaN counts as 0.
float Clamp01(float v)
{
    // Written as a negated test because each comparison with NaN is false, so NaN takes this
    // branch along with zero and negatives.
    if (!(v > 0.0f))
    {
        return 0.0f;
    }
    return v < 1.0f ? v : 1.0f;
}

// Null both when no app is stored and when the stored app is not a VBaseGame, so callers test the
// result.
VBaseGame* Game()
{
    return dynamic_cast<VBaseGame*>(VCoreApp::GetStored());
}
} // namespace

void PopupMessageList::RemoveFirst()
{
    // An empty list has no last place, so count - 1 below would not be a valid index.
    if (count == 0)
    {
        return;
    }
    // Moves each later message one place down, keeping the order: times 0, 5, 3 become 5, 3, 3,
    // and the spare last place is then cleared and removed.
    for (uint32_t i = 0; i + 1 < count; ++i)
    {
        (*this)[i] = (*this)[i + 1];
    }
    // The last place lets go of its text before the count drops.
    (*this)[count - 1] = PopupMessage();
    RemoveAt(count - 1);
}

VPopupComponent::VPopupComponent()
{
    VRenderableInterface* quad = FindBackdropQuad();
    if (quad == nullptr)
    {
        return;
    }
    quad->visible = true;
    if (VMaterialInterface* material = quad->GetMaterial())
    {
        // Makes this popup the material's next provider, which is how Provide gets asked for the
        // opacity. The link is a plain pointer, so the destructor has to take it back.
        material->SetNext(this);
    }
}

VPopupComponent::~VPopupComponent()
{
    if (VRenderableInterface* quad = FindBackdropQuad())
    {
        quad->visible = false;
        // Another popup may have taken the link since; it keeps it.
        if (VMaterialInterface* material = quad->GetMaterial();
            material != nullptr && material->GetNext() == this)
        {
            material->SetNext(nullptr);
        }
    }
    PopupMessages.Clear();
}

HashedString VPopupComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Popup");
    return name;
}

void VPopupComponent::AddMessage(const VString& text, float seconds)
{
    // Must come before std::min, which returns its first argument when that is NaN and so would
    // let it through to the queue.
    if (std::isnan(seconds))
    {
        seconds = kDefaultTime;
    }
    PopupMessage message;
    message.MessageText = text;
    message.TimeLeft = std::min(seconds, kMaxTime);
    PopupMessages.Add(message);
}

float VPopupComponent::GetAlpha() const
{
    if (PopupMessages.count == 0)
    {
        return 0.0f;
    }
    // Worked values: 0.25 s left gives 0.25 / 0.5 = 0.5; 4.75 s gives -0.25 * -2 = 0.5; 6 s gives
    // -2, clamped to 0. A 3-second message starts at full strength, since it never passes the
    // fade-in range.
    const float t = PopupMessages[0].TimeLeft;
    if (t < 0.5f)
    {
        return Clamp01(t / 0.5f);
    }
    if (t > 4.5f)
    {
        return Clamp01((t - 5.0f) * -2.0f);
    }
    return 1.0f;
}

void VPopupComponent::Advance(float dt)
{
    // A NaN delta is skipped, as subtracting it would turn the message's time into NaN and drop it
    // at once.
    if (PopupMessages.count > 0 && !std::isnan(dt))
    {
        PopupMessage& first = PopupMessages[0];
        // Overshoot is not carried over: a message that ends at -0.3 s is dropped and the next one
        // keeps its whole time. One call drops at most one message.
        first.TimeLeft -= dt;
        // A time that is not a number would otherwise never run out.
        if (!(first.TimeLeft >= 0.0f))
        {
            PopupMessages.RemoveFirst();
        }
    }
    // Runs with an empty queue too, since this is what hides the box after the last message has
    // gone.
    Update();
}

void VPopupComponent::Update()
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        // Takes the path for a missing font, which draws nothing.
        Update(0, 0, nullptr);
        return;
    }
    Update(game->GetBackBufferWidth(), game->GetBackBufferHeight(), game->GetHudFont());
}

VPopupComponent::Layout VPopupComponent::Update(int32_t width, int32_t height, VFont* font)
{
    Layout out;
    VRenderableInterface* quad = FindBackdropQuad();
    if (font == nullptr || width <= 0 || height <= 0)
    {
        if (quad != nullptr)
        {
            quad->visible = false;
        }
        return out;
    }
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Half size at a height of 768, growing with the height: 1080 gives about 0.70.
    out.scale = h / 768.0f * 0.5f;
    out.margin = static_cast<float>(font->GetLineHeight()) * out.scale;
    // At 1920 x 1080 the column is 1440 wide and starts at x = 240. A buffer narrower than 4:3
    // limits it to the full width.
    out.column = std::min(h * (4.0f / 3.0f), w);
    const float alpha = GetAlpha();
    if (PopupMessages.count > 0)
    {
        const VString& text = PopupMessages[0].MessageText;
        const int32_t length = text.GetText() != nullptr ? text.GetLength() : 0;
        out.wrapWidth = out.column - 2.0f * out.margin;
        out.textX = (w - out.column) / 2.0f + out.margin;
        float measuredWidth = 0.0f;
        // Measured before queueing because the text is placed by its bottom edge: textY needs the
        // wrapped height, found with the same scale and wrap width as the drawing below.
        font->MeasureText(text.GetText(), length, INT_MAX, measuredWidth, out.textHeight, out.scale,
                          out.scale, out.wrapWidth, h, 0.0f, 1.0f);
        out.textY = h - out.margin - out.textHeight;
        // Alpha is within 0 to 1, so the result fits the top eight bits: 0.5 gives 127 and the
        // colour 0x7FFFFFFF.
        const auto a = static_cast<uint32_t>(alpha * 255.0f);
        out.colour = (a << 24) | 0x00FFFFFFu;
        font->QueueTextShadowed(text.GetText(), length, out.textX, out.textY, out.scale, out.scale,
                                out.colour, out.colour, false, out.wrapWidth, h, 0.0f, 1.0f, 2.0f, 2.0f);
    }
    // The box is sized in fractions of the back buffer, not pixels: 1440 of 1920 gives 0.75. With
    // an empty queue the height covers just the two margins, but alpha 0 hides the quad.
    out.boxWidth = out.column / w;
    out.boxHeight = (out.textHeight + 2.0f * out.margin) / h;
    if (quad != nullptr)
    {
        quad->visible = alpha > 0.0f;
        if (VPopupBackdropMaterial* material = MaterialOf(quad))
        {
            material->width = out.boxWidth;
            material->height = out.boxHeight;
        }
    }
    return out;
}

bool VPopupComponent::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString opacity = HashedString::FromText("BackdropOpacity");
    // Answers with the same GetAlpha that colours the text, so box and text fade in step. Other
    // names go on to the base provider.
    if (binding->name == opacity)
    {
        binding->SetFloat(GetAlpha());
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}

VRenderableInterface* VPopupComponent::FindBackdropQuad()
{
    VBaseGame* game = Game();
    if (game == nullptr)
    {
        return nullptr;
    }
    VRTTIBase* named = game->FindNamedObject(HashedString::FromText(kBackdropName));
    // The name alone does not prove the type; this test is what makes the static_cast below valid.
    if (named == nullptr || !named->IsA(VPopupBackdrop::StaticTypeId()))
    {
        return nullptr;
    }
    VRenderableComponent* renderables =
        static_cast<VPopupBackdrop*>(named)->GetComponent<VRenderableComponent>();
    return renderables != nullptr ? renderables->FindRenderable(HashedString()) : nullptr;
}

// The quad must not be null. A material of another class gives null, and Update then leaves the
// box size alone.
VPopupBackdropMaterial* VPopupComponent::MaterialOf(VRenderableInterface* quad)
{
    VMaterialInterface* material = quad->GetMaterial();
    if (material == nullptr || !material->IsA(VPopupBackdropMaterial::StaticTypeId()))
    {
        return nullptr;
    }
    return static_cast<VPopupBackdropMaterial*>(material);
}
