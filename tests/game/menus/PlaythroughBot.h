// PlaythroughBot: the scripted player that makes the playthrough recording.
// It reads what the run shows each frame (BotState) and answers with the
// keys to hold; the input recorder turns those keys into the recording.
// Its steps come from a route file (Playthrough.route: one step a line,
// see docs/playthrough.md) that follows the campaign (the overworld, Cinder
// Lane with Tilda's shop and the cellar's key, Gloam Keep and its Warden);
// each step waits for what it needs and gives up with its line when that
// never comes, so a change of content that breaks the route says where.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct BotState
{
    int32_t frame = 0;
    std::string map;
    int32_t roomX = 0;
    int32_t roomY = 0;
    bool hasPlayer = false;
    bool walker = false;
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    bool grounded = false;
    bool climbing = false;
    int32_t health = 0;
    int32_t coins = 0;
    int32_t keys = 0;
    int32_t ammo = 0;
    bool herb = false;
    bool dialog = false;
    bool dialogOptions = false;
    int32_t dialogSelection = -1;
    std::string dialogText;
    bool bossFound = false;
    float bossHealth = 0.0f;
    float bossX = 0.0f;
    float bossY = 0.0f;
    // Whatever else has health in the room: foes, the chest.
    struct Foe
    {
        float x = 0.0f;
        float y = 0.0f;
        float health = 0.0f;
        std::string definition;
    };
    std::vector<Foe> foes;
    // What flies at the player (the foes' shots), to keep off.
    struct Shot
    {
        float x = 0.0f;
        float y = 0.0f;
        float vx = 0.0f;
        float vy = 0.0f;
    };
    std::vector<Shot> shots;
    bool busy = false; // a title card, intro, outro or the ending runs
    bool menu = false;
};

struct BotKeys
{
    std::vector<std::pair<uint8_t, bool>> keys;
};

class PlaythroughBot
{
public:
    // The route's steps; a line it cannot read gives an error (line number
    // and text) and no steps.
    static bool Parse(const std::string& text, PlaythroughBot& bot, std::string& error);
    // The route file's steps; "include <file>" reads the named route from
    // the same folder in its place (a plain name, no path; an include may
    // include; a loop of includes is an error).
    static bool ParseFile(const std::string& path, PlaythroughBot& bot, std::string& error);

    BotKeys Step(const BotState& state);
    bool Finished() const { return mIndex >= static_cast<int32_t>(mSteps.size()); }
    const std::string& Stuck() const { return mStuck; }
    int32_t StepIndex() const { return mIndex; }
    std::string StepName() const;

    // Held keys of a step's frame.
    struct Held
    {
        bool left = false, right = false, up = false, down = false;
        bool jump = false, interact = false, status = false, bomb = false, alt = false;
    };
    // A step: called each frame with its own frame count; true when done.
    using Action = std::function<bool(const BotState&, int32_t, Held&)>;
    struct Stage
    {
        std::string name; // the route's line number and text
        int32_t limit = 0; // frames before the bot gives up
        Action action;
    };

    std::vector<Stage> mSteps;

private:
    struct Facing;
    static bool ReadSteps(const std::string& text, const std::string& folder, const std::string& file,
                          std::vector<std::string>& chain, const std::shared_ptr<Facing>& facing,
                          std::vector<Stage>& steps, std::string& error);
    // A fight with a foe that hurts to touch: between from and to, the
    // move (stand, left, right, with or without a jump) that meets its body
    // or a shot latest, nearest the hook's length from it; a strike when it
    // is in reach, until none is in the radius.
    static Action Duel(float radius, float from, float to, const std::shared_ptr<Facing>& facing);
    static bool IncludeSteps(const std::string& name, const std::string& folder, std::vector<std::string>& chain,
                             const std::shared_ptr<Facing>& facing, std::vector<Stage>& steps, std::string& error);

    int32_t mIndex = 0;
    int32_t mStepFrame = 0;
    std::string mStuck;
};
