// The audio manager: device, sound table, groups and volumes.
#include "audio/VAudioMgr.h"

#include "audio/VOggSource.h"
#include "audio/VMultiSynthSource.h"
#include "audio/VPCSpeakerSource.h"
#include "audio/VSound.h"
#include "audio/VSoundGroup.h"
#include "audio/VStreamVoice.h"
#include "audio/VWaveSource.h"
#include "foundation/VCoreApp.h"
#include "foundation/VLog.h"
#include "foundation/VString.h"
#include "platform/Sound.h"
#include "platform/System.h"

#include <cstring>
#include <new>
#include <string>

namespace
{
// Loads, plays and destroys sounds on one device through a single manager object. LoadSound picks
// a source by name or id, opens it, gives it a device buffer and has it create the sound that goes
// into the table; later loads of the same id only raise the count kept in the source. ReleaseSound
// lowers that count, and the last release goes through DestroySound, which deletes static sounds
// at once but queues streamed voices for the music thread. InitDevice has to succeed before a new
// sound can be loaded.
VAudioMgr* gAudio = nullptr;

// The end of a name, where a byte 0x7F starts an image code of 13 bytes.
size_t NameLength(const char* name)
{
    // The marker byte is part of the 13, and the inner loop also checks for the terminator, so a
    // code cut short cannot carry n past the end.
    size_t n = 0;
    while (name[n] != 0)
    {
        if (static_cast<unsigned char>(name[n]) == 0x7F)
        {
            for (int i = 0; i < 13 && name[n] != 0; ++i)
            {
                ++n;
            }
            continue;
        }
        ++n;
    }
    return n;
}

bool EndsWith(const char* name, const char* ending)
{
    const size_t n = NameLength(name);
    // The length test comes first, so for a shorter name no bytes before its start are read.
    // Endings must be four characters long.
    return n >= 4 && std::memcmp(name + n - 4, ending, 4) == 0;
}

VSoundSource* ChooseSource(const char* name, HashedString id, int32_t synthRate)
{
    if (name != nullptr)
    {
        if (EndsWith(name, ".wav"))
        {
            return new VWaveSource();
        }
        if (EndsWith(name, ".ogg"))
        {
            return new VOggSource();
        }
        return nullptr;
    }
    if (id == HashedString::FromText("PCSpeaker"))
    {
        return new VPCSpeakerSource();
    }
    if (id == HashedString::FromText("MultiSynth"))
    {
        return new VMultiSynthSource(synthRate);
    }
    return nullptr;
}

void LogSound(const std::string& text)
{
    VLog::Log(text.c_str());
}
} // namespace

VAudioMgr* VAudioMgr::GetInstance()
{
    if (gAudio == nullptr && !VCoreApp::IsExiting())
    {
        gAudio = new (std::nothrow) VAudioMgr();
    }
    return gAudio;
}

VAudioMgr* VAudioMgr::GetExisting()
{
    return gAudio;
}

void VAudioMgr::DestroyInstance()
{
    // The pointer stays set while the destructor runs, so GetExisting still answers the manager
    // until the music thread has ended.
    delete gAudio;
    gAudio = nullptr;
}

bool VAudioMgr::InitDevice(platform::Window*)
{
    // A repeated call stops here, before it could start a second thread or take the audio mutex
    // again.
    if (mDevice != nullptr)
    {
        return true;
    }
    mDevice = platform::OpenSoundDevice();
    if (mDevice == nullptr)
    {
        const int line = __LINE__ - 2;
        const std::string caption = "DirectSound Initialization Error";
        const std::string text = caption + ": No sound device\r\n\r\nNo sound output could be opened.\r\n\r\n" +
                                 "Unable to proceed.\r\n\r\nFile: VAudioMgr.cpp\r\nLine: " + std::to_string(line);
        LogSound("Audio: no sound device; the program goes on without sound");
        platform::System::Get().ShowMessageBox(caption, text, platform::MessageIcon::Error,
                                               platform::MessageButtons::Ok);
        return false;
    }
    // A missing thread does not fail the call, since the device is open and static sounds need no
    // refills.
    if (startMusicThread && !StartMusicThread())
    {
        LogSound("Audio: the music thread could not be started");
    }
    return true;
}

VSound* VAudioMgr::LoadSound(const char* name, HashedString id, HashedString groupId, bool streaming)
{
    // A known id is answered whatever the other arguments say: a different name, group or
    // streaming flag has no effect on it.
    if (VSound* found = FindSound(id))
    {
        ++found->source->referenceCount;
        return found;
    }
    if (mDevice == nullptr)
    {
        return nullptr;
    }
    // Owned by this function until CreateSound, so each early return below that has a source
    // deletes it.
    VSoundSource* source = ChooseSource(name, id, synthRate.load());
    if (source == nullptr)
    {
        return nullptr;
    }
    const std::string label = name != nullptr ? name : (id.GetText() != nullptr ? id.GetText() : "");
    if (!source->Open(name))
    {
        LogSound("Audio: cannot load the sound \"" + label + "\"");
        delete source;
        return nullptr;
    }
    source->SetupDescription(streaming);
    source->buffer = mDevice->CreateBuffer(source->description);
    if (source->buffer == nullptr)
    {
        LogSound("Audio: the device refused a buffer for \"" + label + "\"");
        delete source;
        return nullptr;
    }
    platform::SoundRegion region;
    if (source->LockAll(region))
    {
        source->Fill(region);
        source->Unlock(region);
    }
    VSound* sound = source->CreateSound();
    sound->source = source;
    sound->SetVolume(1.0f);
    sound->SetPan(0.0f);
    mSounds.Set(id, sound);
    if (!groupId.IsNone())
    {
        sound->JoinGroup(CreateGroup(groupId));
    }
    ++source->referenceCount;
    return sound;
}

VSound* VAudioMgr::FindSound(HashedString id) const
{
    const auto* node = mSounds.Find(id);
    return node != nullptr ? node->value : nullptr;
}

VSound* VAudioMgr::PlaySound(HashedString id)
{
    VSound* sound = FindSound(id);
    return sound != nullptr ? sound->Play(false) : nullptr;
}

// The caller must already have taken the sound out of the table and must not use it afterwards.
void VAudioMgr::DestroySound(VSound* sound)
{
    // Groups belong to the main thread: leave here, not where the voice dies.
    sound->JoinGroup(nullptr);
    if (VStreamVoice* voice = sound->GetStreamVoice())
    {
        QueueVoiceRemoval(voice);
    }
    else
    {
        delete sound;
    }
}

void VAudioMgr::ReleaseSound(HashedString id)
{
    VSound* sound = FindSound(id);
    if (sound == nullptr)
    {
        return;
    }
    if (--sound->source->referenceCount <= 0)
    {
        // Taken out of the table first, so the id no longer finds a sound that is being destroyed.
        // After two loads the first release leaves 1 and only the second gets here.
        mSounds.Erase(id);
        DestroySound(sound);
    }
}

void VAudioMgr::StopAll()
{
    for (auto it = mSounds.Begin(); it.IsValid(); it.Next())
    {
        it.node->value->Reset();
    }
}

void VAudioMgr::ReleaseAll()
{
    // The pointers are copied out so that the table is empty before destruction starts and is not
    // walked meanwhile.
    VArray<VSound*> sounds;
    for (auto it = mSounds.Begin(); it.IsValid(); it.Next())
    {
        sounds.Add(it.node->value);
    }
    mSounds.Clear();
    for (VSound* sound : sounds)
    {
        DestroySound(sound);
    }
}

void VAudioMgr::Update()
{
    if (mDevice != nullptr)
    {
        const VCoreApp* app = VCoreApp::GetStored();
        mDevice->SetFocused(app == nullptr || app->HasWindowFocus());
    }
    for (auto it = mSounds.Begin(); it.IsValid(); it.Next())
    {
        it.node->value->Update();
    }
}

void VAudioMgr::SetMasterVolume(float gain)
{
    masterVolume = gain;
    for (auto it = mSounds.Begin(); it.IsValid(); it.Next())
    {
        it.node->value->ApplyVolume();
    }
}

VSoundGroup* VAudioMgr::CreateGroup(HashedString id)
{
    if (VSoundGroup* existing = FindGroup(id))
    {
        return existing;
    }
    auto* group = new VSoundGroup(id);
    mGroups.Set(id, group);
    return group;
}

VSoundGroup* VAudioMgr::FindGroup(HashedString id) const
{
    const auto* node = mGroups.Find(id);
    return node != nullptr ? node->value : nullptr;
}

void VAudioMgr::SetGroupVolume(HashedString id, float volume)
{
    VSoundGroup* group = FindGroup(id);
    // An unknown id is ignored: no group is made, and the volume is not kept for one created
    // later.
    if (group == nullptr)
    {
        return;
    }
    group->volume = volume;
    for (VSound* member : group->members)
    {
        member->ApplyVolume();
    }
}
