// VDialogBackdrop: the entity that draws the boxes behind dialog text, the
// panes "Dialog", "Portrait" and "ItemDesc". Every pane is an instance of
// one shared quad with the dialog backdrop material, kept in the entity's
// renderable component under the pane's name and hidden until the dialog
// shows it. Where a pane stands is its PaneRect, fractions of the 256 x 208
// game view; the entity answers the matrix and box shape of the pane being
// drawn. The game keeps one under kEntityName among its named objects.
// Known to the object factory under its class name. Main thread only.
#pragma once

#include "entities/VEntity.h"
#include "foundation/HashedString.h"
#include "foundation/VMap.h"
#include "renderer/VParamProvider.h"

class VMeshRenderable;
class VRenderableInterface;

class VDialogBackdrop : public VEntity, public VParamProvider
{
    VOST_RTTI(VDialogBackdrop, VEntity)

public:
    static constexpr const char* kEntityName = "Dialog Backdrop";
    static constexpr float kScreenWidth = 256.0f;
    static constexpr float kScreenHeight = 208.0f;

    struct PaneRect
    {
        float Width = 0.0f;
        float Height = 0.0f;
        float Left = 0.0f;
        float Top = 0.0f;
    };

    VDialogBackdrop() = default;
    ~VDialogBackdrop() override;

    // The panes "Dialog", "Portrait" and "ItemDesc" in the group (the quad
    // made on the first call).
    void SetupPanes(HashedString renderGroup);
    // A hidden pane of zero size; left out of every group when the group
    // does not exist.
    void AddPane(HashedString renderGroup, HashedString paneName);
    // The pane's renderable, or null.
    VRenderableInterface* FindPane(HashedString paneName) const;

    bool Provide(VEffectParam* binding, HashedString passName, VParamProvider* origin) override;

    // The backdrop the stored game keeps under kEntityName; null without one.
    static VDialogBackdrop* FindInGame();

    VMeshRenderable* PaneMesh = nullptr;
    VMap<VParamProvider*, HashedString> PaneByProvider;
    VMap<HashedString, PaneRect> PaneRects;
};
