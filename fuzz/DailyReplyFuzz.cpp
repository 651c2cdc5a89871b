// Fuzz target: the daily-challenge service's replies, read within the reply
// limit and shown on the console by the "daily" command's callback.
#include "foundation/XmlElement.h"
#include "game/application/DailyChallenge.h"
#include "game/application/HolmakGame.h"
#include "shell/VConsole.h"

#include "ExactCopy.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
    {
        return 0;
    }
    const std::unique_ptr<char[]> body = ExactCopy(data, size);
    XmlElement document;
    DailyChallenge::ParseReply(body.get(), static_cast<int32_t>(size), document);
    static HolmakGame* game = new HolmakGame();
    DailyChallenge::PrintReply(document, *game);
    for (int32_t i = 0; i < VConsole::kOutputLines; ++i)
    {
        if (game->GetConsole().GetOutputLine(i).GetLength() > 255)
        {
            std::abort();
        }
    }
    return 0;
}
