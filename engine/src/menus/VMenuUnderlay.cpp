// Menu underlays.
#include "menus/VMenuUnderlay.h"

#include "foundation/VMatrix.h"
#include "menus/MenuQuads.h"
#include "menus/VMenuElement.h"
#include "renderer/EffectMatrix.h"
#include "renderer/VEffectParam.h"
#include "renderer/VMeshRenderable.h"

#include <cmath>

namespace
{
// Keeps a panel's rectangle and turns it into the parameters its quad is drawn with. Each underlay
// creates its quad in the constructor and deletes it in the destructor, and a count of living
// underlays follows the same pair. Layout derives left and top from the anchor and size; Provide
// reads the stored rectangle when asked, so Layout must run again after the anchor or size
// changes.
int32_t gLiving = 0;

// A panel edge on a pixel boundary of the screen. Pixel centres lie on whole
// coordinates, so a boundary is half a pixel before one; an edge between a
// centre and the next boundary would leave its rim in a sliver no pixel draws.
float SnapToPixelEdge(float units, float pixelsPerUnit)
{
    // At 2 pixels per unit, 10.3 units is 20.6 pixels, rounds to 21 and becomes 20.5, which is
    // 10.25 units. Without a usable scale the edge stays as it is.
    return pixelsPerUnit > 0.0f ? (std::round(units * pixelsPerUnit) - 0.5f) / pixelsPerUnit : units;
}
} // namespace

VMenuUnderlay::VMenuUnderlay()
{
    ++gLiving;
    quad = menuquads::NewUnderlayQuad(this);
}

VMenuUnderlay::~VMenuUnderlay()
{
    menuquads::DeleteUnderlayQuad(quad);
    quad = nullptr;
    --gLiving;
}

int32_t VMenuUnderlay::GetLivingCount()
{
    return gLiving;
}

void VMenuUnderlay::Layout()
{
    VMenuElement::PlaceByAnchor(anchorMode, anchorX, anchorY, width, height, left, top);
}

void VMenuUnderlay::SetQuadVisible(bool show)
{
    if (quad != nullptr)
    {
        quad->visible = show;
    }
}

bool VMenuUnderlay::IsQuadVisible() const
{
    return quad != nullptr && quad->visible;
}

bool VMenuUnderlay::Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin)
{
    static const HashedString wvp = HashedString::FromText("wvpMat");
    static const HashedString elemTex = HashedString::FromText("elemTex");
    static const HashedString aspect = HashedString::FromText("AspectRatio");
    static const HashedString corner = HashedString::FromText("CornerScale");
    static const HashedString texture = HashedString::FromText("MENU_UNDERLAY_TEXTURE");
    const HashedString name = binding->name;
    if (name == wvp)
    {
        float sx = 1.0f;
        float sy = 1.0f;
        menuquads::MenuUnitsToPixels(sx, sy);
        const float x0 = SnapToPixelEdge(left, sx);
        const float y0 = SnapToPixelEdge(top, sy);
        VMatrix m;
        VMatrix::Identity(m);
        // The size is the distance between two snapped edges, not a snapped width, so the right
        // and bottom edges land on pixel boundaries too.
        m.m[0][0] = SnapToPixelEdge(left + width, sx) - x0;
        m.m[1][1] = SnapToPixelEdge(top + height, sy) - y0;
        m.m[2][2] = 0.0f;
        m.m[3][0] = x0;
        m.m[3][1] = y0;
        SetEffectMatrix(binding, m);
    }
    else if (name == elemTex)
    {
        binding->SetTexture(texture);
    }
    else if (name == aspect)
    {
        binding->SetFloat(height > 0.0f ? width / height : 1.0f);
    }
    else if (name == corner)
    {
        // A height of 128 gives 0.25; an empty panel gets 0 instead of a division by zero.
        binding->SetFloat(height > 0.0f ? 32.0f / height : 0.0f);
    }
    else
    {
        return VParamProvider::Provide(binding, passName, origin);
    }
    return true;
}
