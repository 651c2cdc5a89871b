// SDL's message box and clipboard.
#include "platform/sdl/SdlDesktop.h"
#include "platform/sdl/SdlVideo.h"

#include "platform/sdl/SdlLibrary.h"

#include <mutex>
#include <vector>

namespace platform::sdl
{

namespace
{
// Serves message boxes and the clipboard through SDL, starting its video on first use. The public
// functions take gMutex and, except for ReleaseDesktop, go through EnsureVideo, which remembers
// success or failure in gState. A failed start is therefore not repeated until ReleaseDesktop
// resets the state.
std::mutex gMutex;
int gState = 0; // 0 not tried, 1 up, -1 failed

// Must be called with gMutex held, since it reads and writes gState without locking.
bool EnsureVideo()
{
    if (gState == 0)
    {
        gState = StartVideo() ? 1 : -1;
    }
    return gState > 0;
}

Uint32 IconFlags(MessageIcon icon)
{
    switch (icon)
    {
        case MessageIcon::Error:
            return SDL_MESSAGEBOX_ERROR;
        case MessageIcon::Warning:
            return SDL_MESSAGEBOX_WARNING;
        case MessageIcon::Information:
        case MessageIcon::None:
            break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}
} // namespace

bool DesktopAvailable()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return EnsureVideo();
}

bool ShowMessageBox(const std::string& caption, const std::string& text, MessageIcon icon,
                    MessageButtons buttons, MessageAnswer& answer)
{
    // The lock is held while the box is open, so clipboard calls from other threads wait until the
    // user has answered.
    std::lock_guard<std::mutex> lock(gMutex);
    if (!EnsureVideo())
    {
        return false;
    }
    std::vector<SDL_MessageBoxButtonData> list;
    auto add = [&](MessageAnswer which, const char* label)
    {
        SDL_MessageBoxButtonData button{};
        // The button's id is the answer's own enum value, so SDL's result can be cast straight
        // back.
        button.buttonid = static_cast<int>(which);
        button.text = label;
        list.push_back(button);
    };
    switch (buttons)
    {
        case MessageButtons::Ok:
            add(MessageAnswer::Ok, "OK");
            break;
        case MessageButtons::OkCancel:
            add(MessageAnswer::Ok, "OK");
            add(MessageAnswer::Cancel, "Cancel");
            break;
        case MessageButtons::YesNo:
            add(MessageAnswer::Yes, "Yes");
            add(MessageAnswer::No, "No");
            break;
        case MessageButtons::YesNoCancel:
            add(MessageAnswer::Yes, "Yes");
            add(MessageAnswer::No, "No");
            add(MessageAnswer::Cancel, "Cancel");
            break;
    }
    // Flags are added with |= because a lone OK button is both front and back and has to carry the
    // Return and the Escape default.
    list.front().flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel where there is one, else No, else the only button.
    list.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

    // The struct borrows pointers into caption, text and list, all of which live until the call
    // has returned.
    SDL_MessageBoxData data{};
    data.flags = IconFlags(icon);
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = static_cast<int>(list.size());
    data.buttons = list.data();
    int chosen = -1;
    if (Sdl().SDL_ShowMessageBox(&data, &chosen) != 0)
    {
        return false;
    }
    // A box closed without a button counts as its escape choice.
    answer =
        chosen < 0 ? static_cast<MessageAnswer>(list.back().buttonid) : static_cast<MessageAnswer>(chosen);
    return true;
}

bool GetClipboardText(std::string& out)
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (!EnsureVideo())
    {
        return false;
    }
    char* text = Sdl().SDL_GetClipboardText();
    if (text == nullptr)
    {
        return false;
    }
    out = text;
    // SDL allocated the text, so SDL's own free has to release it, after the copy into out.
    Sdl().SDL_free(text);
    return true;
}

// SDL takes a C string, so text after an embedded zero byte is not stored.
bool SetClipboardText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(gMutex);
    return EnsureVideo() && Sdl().SDL_SetClipboardText(text.c_str()) == 0;
}

void ReleaseDesktop()
{
    std::lock_guard<std::mutex> lock(gMutex);
    if (gState > 0)
    {
        Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Also clears a remembered failure, so the next call tries to start the video again.
    gState = 0;
}

} // namespace platform::sdl
