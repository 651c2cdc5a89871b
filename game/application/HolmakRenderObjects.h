// HolmakRenderObjects: everything the game's render set-up makes for its
// picture, owned here from CreateRenderObjects to DestroyRenderObjects: the
// screen simulation's quads and meshes with their materials, the plain
// entities that hold them, the NTSC lookup texture and the support objects.
// The frame hooks reach the parts they drive through the named accessors.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"

class BackdropMaterial;
class CameraEffectsMaterial;
class CompositeMaterial;
class MonitorMaterial;
class NoCrtMaterial;
class ScreenMaterial;
class ScreenSimQuad;
class TunerBallMaterial;
class VCamera;
class VEntity;
class VMaterialInterface;
class VNoise;
class VPlainEntity;
class VRenderableInterface;
class VFont;
class VScreenQuad;
class VSpriteBatch;
class WipeMaterial;

struct HolmakRenderObjects
{
    // Full-screen quads held by the game itself (not by a plain entity).
    VScreenQuad* cameraEffectsQuad = nullptr;
    VScreenQuad* downsampleQuad = nullptr;
    ScreenSimQuad* upsampleQuad = nullptr;
    ScreenSimQuad* hudClearQuad = nullptr;
    VScreenQuad* noCrtQuad = nullptr;

    // Renderables held by plain entities (the entity deletes them).
    VPlainEntity* fadeEntity = nullptr;
    VPlainEntity* ntscEntity = nullptr;
    VPlainEntity* compositeEntity = nullptr;
    VPlainEntity* wipeEntity = nullptr;
    VPlainEntity* tunerBackEntity = nullptr;
    VPlainEntity* tunerBallEntity = nullptr;
    VPlainEntity* screenEntity = nullptr;
    VPlainEntity* monitorEntity = nullptr;
    VPlainEntity* referenceEntity = nullptr;
    VRenderableInterface* wipeQuad = nullptr;
    VRenderableInterface* tunerBackQuad = nullptr;
    VRenderableInterface* tunerBallQuad = nullptr;
    VRenderableInterface* screenMesh = nullptr;
    VRenderableInterface* monitorMesh = nullptr;
    VRenderableInterface* referenceQuad = nullptr;

    // The materials the frame hooks set each frame.
    CameraEffectsMaterial* cameraEffectsMaterial = nullptr;
    CompositeMaterial* compositeMaterial = nullptr;
    ScreenMaterial* screenMaterial = nullptr;
    MonitorMaterial* monitorMaterial = nullptr;
    NoCrtMaterial* noCrtMaterial = nullptr;
    WipeMaterial* wipeMaterial = nullptr;
    // Every material made here, deleted after the renderables that use them.
    VArray<VMaterialInterface*> materials;
    // Entities the object factory could not make, made directly.
    VArray<VEntity*> madeDirectly;

    // The shaky camera's generators, lent to the game object while they live.
    VNoise* noise[3] = {nullptr, nullptr, nullptr};
    VEntity* dialogBackdrop = nullptr;
    // Textures registered by the set-up, given back at the end.
    VArray<HashedString> textures;

    // A required pass or group was missing: the picture goes without the CRT.
    bool crtPathMissing = false;

    // Made by the asset preload, before the rest: the controller and HUD
    // glyph atlases and the menu, plain and statistics fonts.
    VSpriteBatch* glyphAtlases[4] = {nullptr, nullptr, nullptr, nullptr};
    VFont* fonts[3] = {nullptr, nullptr, nullptr};
    // CreateRenderObjects has run.
    bool built = false;
};
