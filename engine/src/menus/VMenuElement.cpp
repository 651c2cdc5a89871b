// Menu elements: layout, text, the quad's parameters.
#include "menus/VMenuElement.h"

#include "foundation/VMatrix.h"
#include "menus/MenuQuads.h"
#include "menus/VMenu.h"
#include "renderer/EffectMatrix.h"
#include "renderer/VEffectParam.h"
#include "renderer/VFont.h"
#include "renderer/VMeshRenderable.h"

#include <cmath>

namespace
{
// Measure every character of a text.
constexpr int32_t kAllCharacters = 0x7FFFFFFF;
// Raised by the constructor and lowered by the destructor, so derived elements such as labels
// count too.
int32_t gLiving = 0;

// Turns ARGB into red, green, blue, alpha order from 0 to 1: 0x80FF0000 gives (1, 0, 0, 0.502).
platform::Vector4 ToVector(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>((argb >> 24) & 0xFF) / 255.0f};
}
} // namespace

VMenuElement::VMenuElement()
{
    ++gLiving;
    quad = menuquads::NewElementQuad(this);
}

VMenuElement::~VMenuElement()
{
    menuquads::DeleteElementQuad(quad);
    quad = nullptr;
    --gLiving;
}

int32_t VMenuElement::GetLivingCount()
{
    return gLiving;
}

// The menu manager sends commands straight to an active element that captures input. Codes above
// Pointer are handed back to the owning menu here; Pointer and lower codes stop unless an override
// takes them.
void VMenuElement::HandleCommand(const VMenuCommand& command, const MenuPointerState* pointer)
{
    if (static_cast<int32_t>(command.code) > static_cast<int32_t>(MenuCommand::Pointer) && owner != nullptr)
    {
        owner->HandleCommand(command, pointer);
    }
}

// Lays out at once, so font, scale and anchor belong before the text; changing them later needs
// another Layout.
void VMenuElement::SetText(const VString& value)
{
    text = value;
    Layout();
}

// Only widens the given box, so the caller seeds min and max and can pass the same pair through
// many elements.
void VMenuElement::GrowBounds(VVec2& min, VVec2& max) const
{
    min.x = std::fmin(min.x, left);
    min.y = std::fmin(min.y, top);
    max.x = std::fmax(max.x, left + width);
    max.y = std::fmax(max.y, top + height);
}

// The base size does not depend on the flag, but Measure is virtual and an override may size a
// pressed element differently.
void VMenuElement::SetPressed(bool value)
{
    pressed = value;
    Layout();
}

// Modes 1 to 8 say which point of the rectangle sits on the anchor: top left, top middle, top
// right, middle left, middle right, bottom left, bottom middle, bottom right. Any other mode
// centres it. Anchor (512, 384) with size 101 by 40 in mode 0 gives 461.5 and 364, floored to
// (461, 364).
void VMenuElement::PlaceByAnchor(int32_t mode, float ax, float ay, float w, float h, float& outLeft,
                                 float& outTop)
{
    float l = ax - w / 2.0f;
    float t = ay - h / 2.0f;
    switch (mode)
    {
    case 1: l = ax; t = ay; break;
    case 2: l = ax - w / 2.0f; t = ay; break;
    case 3: l = ax - w; t = ay; break;
    case 4: l = ax; t = ay - h / 2.0f; break;
    case 5: l = ax - w; t = ay - h / 2.0f; break;
    case 6: l = ax; t = ay - h; break;
    case 7: l = ax - w / 2.0f; t = ay - h; break;
    case 8: l = ax - w; t = ay - h; break;
    default: break;
    }
    outLeft = std::floor(l);
    outTop = std::floor(t);
}

void VMenuElement::Layout()
{
    // The size comes first, because every mode except 1 offsets the anchor by it.
    Measure();
    PlaceByAnchor(anchorMode, anchorX, anchorY, width, height, left, top);
}

void VMenuElement::Measure()
{
    MeasureText(width, height, scale);
}

void VMenuElement::MeasureText(float& outWidth, float& outHeight, float atScale) const
{
    outWidth = 0.0f;
    outHeight = 0.0f;
    if (font == nullptr || text.GetLength() == 0)
    {
        return;
    }
    font->MeasureText(text.GetText(), text.GetLength(), kAllCharacters, outWidth, outHeight, atScale, atScale);
}

void VMenuElement::QueueMenuText(const VString& value, float x, float y, uint32_t colour, uint32_t altColour,
                                 bool useAlt) const
{
    if (font == nullptr || value.GetLength() == 0)
    {
        return;
    }
    // Converting (1, 1) gives the pixels per menu unit on each axis. Position, scale and shadow
    // offset all take these factors, so layout itself can stay in menu units.
    float sx = 1.0f;
    float sy = 1.0f;
    menuquads::MenuUnitsToPixels(sx, sy);
    font->QueueTextShadowed(value.GetText(), value.GetLength(), x * sx, y * sy, scale * sx, scale * sy, colour,
                            useAlt ? altColour : colour, false, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f * sx, 2.0f * sy);
}

void VMenuElement::Draw(uint32_t colour, uint32_t altColour, bool useAlt)
{
    QueueMenuText(text, left, top, colour, altColour, useAlt);
}

void VMenuElement::SetQuadVisible(bool show)
{
    if (quad != nullptr)
    {
        quad->visible = show;
    }
}

bool VMenuElement::IsQuadVisible() const
{
    return quad != nullptr && quad->visible;
}

bool VMenuElement::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    // Static, so the names are hashed on the first call only.
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString selectionColour = HashedString::FromText("SelectionColor");
    static const HashedString elemTex = HashedString::FromText("elemTex");
    static const HashedString quadTexture = HashedString::FromText("MENU_QUAD_TEXTURE");
    const HashedString name = binding->name;
    if (name == wvp)
    {
        // The quad reaches a quarter of the element's size past each side.
        VMatrix m;
        VMatrix::Identity(m);
        // A width of 100 at left 200 gives a scale of 150 and an offset of 175, so the quad spans
        // 175 to 325 behind text from 200 to 300.
        m.m[0][0] = 1.5f * width;
        m.m[1][1] = 1.5f * height;
        m.m[2][2] = 0.0f;
        m.m[3][0] = left - 0.25f * width;
        m.m[3][1] = top - 0.25f * height;
        SetEffectMatrix(binding, m);
        return true;
    }
    if (name == selectionColour)
    {
        // The owner is asked at each bind, so a change of state needs no update here; without an
        // owner the colour is opaque white.
        binding->SetVector(ToVector(owner != nullptr ? owner->ElementColour(this) : 0xFFFFFFFFu));
        return true;
    }
    if (name == elemTex)
    {
        binding->SetTexture(quadTexture);
        return true;
    }
    return VParamProvider::Provide(binding, passName, origin);
}
