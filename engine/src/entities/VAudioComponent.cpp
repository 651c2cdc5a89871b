// VAudioComponent: the held sounds go back to the audio manager.
#include "entities/VAudioComponent.h"

#include "audio/VAudioMgr.h"

VAudioComponent::~VAudioComponent()
{
    if (Sounds.count > 0)
    {
        VAudioMgr* audio = VAudioMgr::GetInstance();
        for (HashedString id : Sounds)
        {
            audio->ReleaseSound(id);
        }
    }
    Sounds.Clear();
    SoundMap.Clear();
}

HashedString VAudioComponent::GetDataName() const
{
    static const HashedString name = HashedString::FromText("Audio");
    return name;
}
