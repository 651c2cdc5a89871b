// The sound base class.
#include "audio/VSound.h"

#include "audio/VAudioMgr.h"
#include "audio/VSoundGroup.h"
#include "audio/VSoundSource.h"

// Keeps group membership two-sided: JoinGroup changes both the sound's pointer and the group's
// member list, and the destructor goes through it so no group keeps a pointer to a deleted sound.
// Playback calls do nothing here and Play returns null. GetGroupGain supplies the outer factor of
// a sound's gain.
VSound::~VSound()
{
    JoinGroup(nullptr);
    delete source;
    source = nullptr;
}

// Joining the current group again moves the sound to the end of its list.
void VSound::JoinGroup(VSoundGroup* newGroup)
{
    if (group != nullptr)
    {
        for (uint32_t i = 0; i < group->members.count; ++i)
        {
            if (group->members[i] == this)
            {
                group->members.RemoveAt(i);
                break;
            }
        }
    }
    group = newGroup;
    if (group != nullptr)
    {
        group->members.Add(this);
    }
}

VSound* VSound::Play(bool)
{
    return nullptr;
}

void VSound::Stop() {}
void VSound::Reset() {}
void VSound::Update() {}
void VSound::SetVolume(float) {}
void VSound::ApplyVolume() {}
void VSound::SetPan(float) {}
void VSound::ApplyPan() {}
void VSound::SendEffect(uint32_t) {}

VStreamVoice* VSound::GetStreamVoice()
{
    return nullptr;
}

float VSound::GetGroupGain() const
{
    const VAudioMgr* audio = VAudioMgr::GetExisting();
    // Without a manager the master counts as 1.
    const float master = audio != nullptr ? audio->GetMasterVolume() : 1.0f;
    return master * (group != nullptr ? group->volume : 1.0f);
}

void VSound::Lock() {}
void VSound::Unlock() {}
