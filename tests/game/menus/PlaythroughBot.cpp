// The route file's steps and the bot that takes them (see PlaythroughBot.h).
#include "PlaythroughBot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The null keyboard's codes of the game's default bindings.
constexpr uint8_t kLeft = 203;
constexpr uint8_t kRight = 205;
constexpr uint8_t kUp = 200;
constexpr uint8_t kDown = 208;
constexpr uint8_t kJump = 44;     // Z
constexpr uint8_t kInteract = 18; // E
constexpr uint8_t kStatus = 15;   // Tab
constexpr uint8_t kBomb = 16;     // Q
constexpr uint8_t kAlt = 46;      // C
// Frames a step may take when its line sets no limit: 15 seconds at 60 frames a second.
constexpr int32_t kDefaultLimit = 900;

using Held = PlaythroughBot::Held;
using Stage = PlaythroughBot::Stage;
using Condition = std::function<bool(const BotState&)>;

// Splits at any white space, the carriage return included, so routes with either kind of line end
// read alike. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
    {
        words.push_back(w);
    }
    return words;
}

// The whole text has to be a number: "1.5" passes, "12px" and an empty text do not. The output is
// written even on failure, so callers must look at the result first.
bool Number(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == '\0';
}

// Reads a comma list such as "left,jump" into the held keys, or "none" for no key. One unknown
// name fails the whole list, and the output may then be partly filled.
bool ParseKeys(const std::string& text, Held& out)
{
    out = Held{};
    if (text == "none")
    {
        return true;
    }
    std::istringstream in(text);
    for (std::string k; std::getline(in, k, ',');)
    {
        // Picks the member to set by name; null stands for a name that is no key.
        bool Held::*key = k == "left"       ? &Held::left
                          : k == "right"    ? &Held::right
                          : k == "up"       ? &Held::up
                          : k == "down"     ? &Held::down
                          : k == "jump"     ? &Held::jump
                          : k == "interact" ? &Held::interact
                          : k == "status"   ? &Held::status
                          : k == "bomb"     ? &Held::bomb
                          : k == "alt"      ? &Held::alt
                                            : nullptr;
        if (key == nullptr)
        {
            return false;
        }
        out.*key = true;
    }
    return true;
}

// Distance is the horizontal gap plus half the vertical one: a foe 10 to the right and 8 below is
// 14 away. The signed horizontal gap comes back in dx, positive to the right. With no foes the
// result is 1e9 and dx is 0, which callers read as out of range.
float NearestFoe(const BotState& s, float& dx)
{
    float best = 1e9f;
    dx = 0.0f;
    for (const BotState::Foe& f : s.foes)
    {
        const float d = std::fabs(f.x - s.x) + std::fabs(f.y - s.y) * 0.5f;
        if (d < best)
        {
            best = d;
            dx = f.x - s.x;
        }
    }
    return best;
}

// One condition word: a flag ("grounded", "!busy"), a place
// ("room=Lane:2:1", "map=Basil") or a comparison ("x>120", "keys>=1").
bool ParseAtom(const std::string& word, Condition& out)
{
    bool negate = false;
    std::string w = word;
    // One leading "!" is cut off here, and the finished condition is turned round at the end, so
    // it works for flags, places and comparisons alike.
    if (!w.empty() && w[0] == '!')
    {
        negate = true;
        w = w.substr(1);
    }
    Condition c;
    static const std::pair<const char*, bool BotState::*> kFlags[] = {
        {"walker", &BotState::walker}, {"grounded", &BotState::grounded}, {"climbing", &BotState::climbing},
        {"busy", &BotState::busy},     {"dialog", &BotState::dialog},     {"options", &BotState::dialogOptions},
        {"herb", &BotState::herb},     {"menu", &BotState::menu},         {"boss", &BotState::bossFound},
        {"player", &BotState::hasPlayer}};
    for (const auto& [name, flag] : kFlags)
    {
        if (w == name)
        {
            // The flag is copied under its own name because a C++17 lambda cannot capture a
            // structured binding directly.
            c = [flag = flag](const BotState& s) { return s.*flag; };
        }
    }
    if (!c && w.rfind("room=", 0) == 0)
    {
        std::istringstream in(w.substr(5));
        std::string map, x, y;
        std::getline(in, map, ':');
        std::getline(in, x, ':');
        std::getline(in, y, ':');
        float fx = 0.0f, fy = 0.0f;
        // A missing part leaves an empty text, which is no number, so "room=Lane:2" is refused.
        // "room=Lane:2:1" needs map Lane, column 2 and row 1 together.
        if (!Number(x, fx) || !Number(y, fy))
        {
            return false;
        }
        c = [map, ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy)](const BotState& s)
        { return s.map == map && s.roomX == ix && s.roomY == iy; };
    }
    if (!c && w.rfind("map=", 0) == 0)
    {
        c = [map = w.substr(4)](const BotState& s) { return s.map == map; };
    }
    if (!c && w.rfind("text~", 0) == 0)
    {
        // The line was split at white space before this, so the searched part is a single word
        // without spaces.
        c = [part = w.substr(5)](const BotState& s) { return s.dialogText.find(part) != std::string::npos; };
    }
    // Comparisons come last, once the word has matched no flag and no prefix.
    if (!c)
    {
        static const std::pair<const char*, std::function<float(const BotState&)>> kValues[] = {
            {"x", [](const BotState& s) { return s.x; }},
            {"y", [](const BotState& s) { return s.y; }},
            {"vx", [](const BotState& s) { return s.vx; }},
            {"vy", [](const BotState& s) { return s.vy; }},
            {"coins", [](const BotState& s) { return static_cast<float>(s.coins); }},
            {"keys", [](const BotState& s) { return static_cast<float>(s.keys); }},
            {"health", [](const BotState& s) { return static_cast<float>(s.health); }},
            {"bosshp", [](const BotState& s) { return s.bossHealth; }},
            {"foes", [](const BotState& s) { return static_cast<float>(s.foes.size()); }},
            {"near", [](const BotState& s)
             {
                 float dx = 0.0f;
                 return NearestFoe(s, dx);
             }},
        };
        for (const auto& [name, value] : kValues)
        {
            const std::string n = name;
            // The word must start with the name and go on after it: "vx>5" does not match "x", and
            // a bare "x" has nothing to compare.
            if (w.rfind(n, 0) != 0 || w.size() <= n.size())
            {
                continue;
            }
            std::string rest = w.substr(n.size());
            std::string op;
            // Gathers the run of comparison signs, so "keys>=1" splits into ">=" and "1".
            while (!rest.empty() && (rest[0] == '<' || rest[0] == '>' || rest[0] == '='))
            {
                op += rest[0];
                rest = rest.substr(1);
            }
            float v = 0.0f;
            if (op.empty() || !Number(rest, v))
            {
                continue;
            }
            // A copy of the getter, again because the structured binding itself cannot be
            // captured.
            auto get = value;
            // A run of signs that is none of these five, such as "=>", leaves the condition empty,
            // and the word is refused below. "=" compares floats exactly, which suits counts such
            // as keys.
            if (op == "<")
                c = [get, v](const BotState& s) { return get(s) < v; };
            else if (op == "<=")
                c = [get, v](const BotState& s) { return get(s) <= v; };
            else if (op == ">")
                c = [get, v](const BotState& s) { return get(s) > v; };
            else if (op == ">=")
                c = [get, v](const BotState& s) { return get(s) >= v; };
            else if (op == "=")
                c = [get, v](const BotState& s) { return get(s) == v; };
            break;
        }
    }
    if (!c)
    {
        return false;
    }
    out = negate ? Condition([c](const BotState& s) { return !c(s); }) : c;
    return true;
}

// Joins the words from the given position so that they must hold together. With no words the
// condition is true at once, so a bare "wait" ends in its first frame. The output is set only when
// each word could be read.
bool ParseCondition(const std::vector<std::string>& words, size_t from, Condition& out)
{
    std::vector<Condition> all;
    for (size_t i = from; i < words.size(); ++i)
    {
        Condition c;
        if (!ParseAtom(words[i], c))
        {
            return false;
        }
        all.push_back(c);
    }
    // The list is captured by value, since the condition outlives this call inside a step.
    out = [all](const BotState& s)
    {
        for (const Condition& c : all)
        {
            if (!c(s))
            {
                return false;
            }
        }
        return true;
    };
    return true;
}

// The foe nearest the player, by the same measure as NearestFoe.
const BotState::Foe* Nearest(const BotState& s)
{
    const BotState::Foe* best = nullptr;
    float bestDistance = 1e9f;
    for (const BotState::Foe& f : s.foes)
    {
        const float d = std::fabs(f.x - s.x) + std::fabs(f.y - s.y) * 0.5f;
        // Strictly less, as in NearestFoe: on a tie both keep the earlier foe, so the two
        // functions speak of the same one.
        if (d < bestDistance)
        {
            bestDistance = d;
            best = &f;
        }
    }
    return best;
}

// Reads the file in one go; on failure the text is left as it was.
bool ReadRoute(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}
} // namespace

// The bot's facing, as the last horizontal key held left it.
struct PlaythroughBot::Facing
{
    // A route starts facing right. One object is shared by the steps of a route and its included
    // files, so a turn in one step is known to the next.
    bool right = true;
};

// Makes an action that fights the nearest foe between two x positions and ends once none is within
// the radius. Each frame it strikes if it can. Otherwise it plays six moves forward and takes the
// one that stays unhit longest, with nearness to striking distance as the tie-break. It keeps its
// own memory between frames and shares the facing with the other steps.
PlaythroughBot::Action PlaythroughBot::Duel(float radius, float from, float to, const std::shared_ptr<Facing>& facing)
{
    // The player's reach and body (units from her centre): the hook's tip
    // 13 + 6 in front, 2 up, +-4; her body 5 wide, 3 up, +-11. A foe that
    // hurts to touch: 12 x 16 about its centre, its weak point 4 below.
    constexpr float kFoot = 90.0f;
    constexpr float kJumpSpeed = 228.0f; // 40 up in 0.35 s
    // Belongs with the jump speed: 228 * 228 / (2 * 653) is about 40 units up, and 228 / 653 about
    // 0.35 s. Changing one alone bends the predicted arc.
    constexpr float kGravity = 653.0f;
    constexpr float kStep = 1.0f / 60.0f;
    // Frames looked ahead, 0.4 s.
    constexpr int32_t kLook = 24;
    // The striking band is 18 to 26 units across; the wanted spot of 22 used below is its middle.
    constexpr float kStrikeNear = 18.0f;
    constexpr float kStrikeFar = 26.0f;
    struct Memory
    {
        float foeX = 0.0f;
        float foeY = 0.0f;
        bool seen = false;
        float ground = 0.0f;
        // Far enough back that the 30-frame wait between strikes is already over in the first
        // frame.
        int32_t lastStrike = -100;
    };
    // Shared, because the returned action is a copyable object whose copies must see the same
    // memory.
    auto memory = std::make_shared<Memory>();
    return [=](const BotState& s, int32_t f, Held& h)
    {
        // Frame 0 means the step has just begun. Until she is first seen grounded, her height at
        // the start serves as the ground.
        if (f == 0)
        {
            *memory = Memory{};
            memory->ground = s.y;
        }
        const BotState::Foe* foe = Nearest(s);
        float unused = 0.0f;
        if (foe == nullptr || NearestFoe(s, unused) > radius)
        {
            return true;
        }
        // The foe's speed comes from its move since the last frame: 1.5 units is 90 a second. In
        // the first frame there is nothing to compare with, so it counts as standing still.
        const float fvx = memory->seen ? (foe->x - memory->foeX) / kStep : 0.0f;
        const float fvy = memory->seen ? (foe->y - memory->foeY) / kStep : 0.0f;
        memory->foeX = foe->x;
        memory->foeY = foe->y;
        memory->seen = true;
        if (s.grounded)
        {
            memory->ground = s.y;
        }
        // The first frame ahead at which a move (-1, 0, +1; with a jump)
        // meets a shot or the foe's body; past kLook when none.
        const auto firstHit = [&](int32_t dir, bool jump)
        {
            float x = s.x;
            float y = s.y;
            // Up is negative here. A jump starts only from the ground; in the air the present
            // speed carries on and the jump flag changes nothing.
            float vy = s.grounded ? (jump ? -kJumpSpeed : 0.0f) : s.vy;
            bool air = !s.grounded || jump;
            for (int32_t t = 1; t <= kLook; ++t)
            {
                // 1.5 units a frame, held inside the duel's borders.
                x = std::clamp(x + dir * kFoot * kStep, from, to);
                if (air)
                {
                    vy += kGravity * kStep;
                    y += vy * kStep;
                    // Larger y is lower, so this is the landing, at the height she last stood on.
                    if (y >= memory->ground)
                    {
                        y = memory->ground;
                        air = false;
                    }
                }
                const float body = y - 3.0f;
                // The foe is taken to keep its present speed. Its y is the weak point, hence 4 up
                // to the centre of its body.
                const float fx = foe->x + fvx * kStep * t;
                const float fy = foe->y - 4.0f + fvy * kStep * t;
                // Half sizes of both bodies plus 2 to spare: a hit is closer than 19 across and 29
                // up or down.
                if (std::fabs(fx - x) < 12.0f + 5.0f + 2.0f && std::fabs(fy - body) < 16.0f + 11.0f + 2.0f)
                {
                    return t;
                }
                for (const BotState::Shot& shot : s.shots)
                {
                    const float sx = shot.x + shot.vx * kStep * t;
                    const float sy = shot.y + shot.vy * kStep * t;
                    // Shots count as 4 units to each side, so the limits are 9 across and 15 up or
                    // down, without the extra 2.
                    if (std::fabs(sx - x) < 5.0f + 4.0f && std::fabs(sy - body) < 11.0f + 4.0f)
                    {
                        return t;
                    }
                }
            }
            // 25, later than any real hit, so an unhit move beats one that is hit.
            return kLook + 1;
        };
        const float dx = foe->x - s.x;
        const bool facingIt = (dx > 0.0f) == facing->right;
        // Height of the weak point against the hook, which swings 2 above her position.
        const float hookGap = foe->y - (s.y - 2.0f);
        // Right distance, right height, and at least half a second since the last strike.
        const bool canStrike = std::fabs(dx) >= kStrikeNear && std::fabs(dx) <= kStrikeFar &&
                               std::fabs(hookGap) < 9.0f && f - memory->lastStrike >= 30;
        // Where she wants to be: the hook's length from it, on her side.
        float spot = dx > 0.0f ? foe->x - 22.0f : foe->x + 22.0f;
        // Her own side may have no room. With borders 100 and 300, a foe at 110 and her at 105,
        // the spot would be 88, so the far side at 132 is taken. The clamp afterwards covers a
        // stretch too short for either.
        if (spot < from || spot > to)
        {
            spot = dx > 0.0f ? foe->x + 22.0f : foe->x - 22.0f;
        }
        spot = std::clamp(spot, from, to);
        struct Move
        {
            int32_t dir;
            bool jump;
        };
        if (canStrike && facingIt && s.grounded)
        {
            // A strike knocks it back: it goes before keeping off.
            h.interact = true;
            memory->lastStrike = f;
            return false;
        }
        // Standing still comes first, and an equal score does not replace an earlier move, so she
        // does not fidget without gain.
        const Move moves[] = {{0, false}, {-1, false}, {1, false}, {0, true}, {-1, true}, {1, true}};
        int32_t bestHit = -1;
        float bestScore = 1e9f;
        Move best{0, false};
        for (const Move& m : moves)
        {
            if (m.jump && !s.grounded)
            {
                continue;
            }
            const int32_t hit = firstHit(m.dir, m.jump);
            // Scores where about 4 units of walking would bring her, with 6 added for a jump. With
            // the spot 20 to the right, standing costs 20, walking right 16 and jumping right 22.
            const float after = std::clamp(s.x + m.dir * 4.0f, from, to);
            float score = std::fabs(after - spot) + (m.jump ? 6.0f : 0.0f);
            // Reached only in the air, since the grounded strike has already returned above. It
            // favours keeping still over drifting out of reach.
            if (canStrike && m.dir == 0 && !m.jump && facingIt)
            {
                score -= 100.0f;
            }
            // Time until a hit outranks the score: a move unhit for 25 frames wins over one hit at
            // frame 10, however well placed.
            if (hit > bestHit || (hit == bestHit && score < bestScore))
            {
                bestHit = hit;
                bestScore = score;
                best = m;
            }
        }
        if (best.dir != 0)
        {
            h.right = best.dir > 0;
            h.left = best.dir < 0;
            facing->right = h.right;
        }
        else if (canStrike && !facingIt && s.grounded && bestHit > kLook)
        {
            // Presses towards the foe to turn round, and only when standing still would stay unhit
            // over the whole look-ahead.
            h.right = dx > 0.0f;
            h.left = !h.right;
            facing->right = h.right;
        }
        // The key stays down while she rises, not just in the frame of take-off.
        h.jump = best.jump || (!s.grounded && s.vy < 0.0f);
        if (canStrike && facingIt && best.dir == 0)
        {
            h.interact = true;
            memory->lastStrike = f;
        }
        return false;
    };
}

// Reads a route from text alone. The empty folder makes an include line fail, and a bad line
// leaves the bot with no steps instead of half a route.
bool PlaythroughBot::Parse(const std::string& text, PlaythroughBot& bot, std::string& error)
{
    bot.mSteps.clear();
    std::vector<std::string> chain;
    if (!ReadSteps(text, std::string(), std::string(), chain, std::make_shared<Facing>(), bot.mSteps, error))
    {
        bot.mSteps.clear();
        return false;
    }
    return true;
}

// Splits the path at its last slash: "routes/a.txt" gives folder "routes" and name "a.txt", and a
// bare name uses ".". The name opens the chain, so a file that includes itself is caught as a
// loop.
bool PlaythroughBot::ParseFile(const std::string& path, PlaythroughBot& bot, std::string& error)
{
    bot.mSteps.clear();
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string text;
    if (!ReadRoute(folder + "/" + name, text))
    {
        error = "cannot read route " + path;
        return false;
    }
    std::vector<std::string> chain{name};
    if (!ReadSteps(text, folder, name, chain, std::make_shared<Facing>(), bot.mSteps, error))
    {
        bot.mSteps.clear();
        return false;
    }
    return true;
}

// Appends one step for each line that has words and stops at the first it cannot read, with that
// line in the error. It calls itself through IncludeSteps, and the chain then holds the files
// being read, outermost first.
bool PlaythroughBot::ReadSteps(const std::string& text, const std::string& folder, const std::string& file,
                               std::vector<std::string>& chain, const std::shared_ptr<Facing>& facing,
                               std::vector<Stage>& steps, std::string& error)
{
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);)
    {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
        {
            line = line.substr(0, hash);
        }
        std::vector<std::string> w = Words(line);
        if (w.empty())
        {
            continue;
        }
        Stage stage;
        // The name shown when a step gets stuck: "12: wait grounded" in the main route, with the
        // file name in front for an included one.
        stage.name = (file.empty() || chain.size() == 1 ? std::string() : file + " ") + std::to_string(lineNumber) +
                     ": " + line.substr(line.find_first_not_of(" \t"));
        stage.limit = kDefaultLimit;
        // The limit must be the last word. It is taken off here, so the word counts checked below
        // do not include it.
        const bool limited = w.back().rfind("limit=", 0) == 0;
        if (limited)
        {
            float v = 0.0f;
            if (!Number(w.back().substr(6), v))
            {
                error = stage.name;
                return false;
            }
            stage.limit = static_cast<int32_t>(v);
            w.pop_back();
        }
        bool ok = false;
        const std::string& verb = w[0];
        if (verb == "include")
        {
            // A limit is refused because an include makes no step of its own to carry it.
            if (w.size() != 2 || limited)
            {
                error = "cannot read route line " + stage.name;
                return false;
            }
            // The included steps land at this place in the same list. On failure each level adds
            // its own line, the innermost first.
            if (!IncludeSteps(w[1], folder, chain, facing, steps, error))
            {
                error += " (route line " + stage.name + ")";
                return false;
            }
            continue;
        }
        if (verb == "wait")
        {
            Condition c;
            ok = ParseCondition(w, 1, c);
            stage.action = [c](const BotState& s, int32_t, Held&) { return c(s); };
        }
        else if (verb == "pause" && w.size() == 2)
        {
            float n = 0.0f;
            ok = Number(w[1], n);
            const int32_t frames = static_cast<int32_t>(n);
            // One frame more than the pause needs, in place of any limit on the line, so a pause
            // cannot count as stuck.
            stage.limit = frames + 1;
            stage.action = [frames](const BotState&, int32_t f, Held&) { return f >= frames; };
        }
        else if (verb == "walk" && (w.size() == 2 || w.size() == 3))
        {
            float x = 0.0f;
            // The default reaches 1.5 units to either side. A tolerance smaller than a frame's
            // walk could let her step over the target again and again.
            float tol = 1.5f;
            ok = Number(w[1], x) && (w.size() == 2 || Number(w[2], tol));
            stage.action = [x, tol, facing](const BotState& s, int32_t, Held& h)
            {
                if (std::fabs(s.x - x) <= tol)
                {
                    return true;
                }
                h.right = s.x < x;
                h.left = s.x > x;
                facing->right = h.right;
                return false;
            };
        }
        else if (verb == "hold" && w.size() >= 3)
        {
            Held keys;
            ok = ParseKeys(w[1], keys);
            if (w[2] == "until")
            {
                Condition c;
                ok = ok && ParseCondition(w, 3, c);
                stage.action = [keys, c, facing](const BotState& s, int32_t, Held& h)
                {
                    if (c(s))
                    {
                        return true;
                    }
                    h = keys;
                    // Only a sideways key changes the facing; with both held, right wins.
                    facing->right = keys.right ? true : (keys.left ? false : facing->right);
                    return false;
                };
            }
            else
            {
                float n = 0.0f;
                ok = ok && w.size() == 3 && Number(w[2], n);
                const int32_t frames = static_cast<int32_t>(n);
                stage.limit = frames + 1;
                stage.action = [keys, frames, facing](const BotState&, int32_t f, Held& h)
                {
                    // "hold right 10" presses the keys in frames 0 to 9. In frame 10 the action is
                    // done, and Step throws away the keys set here.
                    h = keys;
                    facing->right = keys.right ? true : (keys.left ? false : facing->right);
                    return f >= frames;
                };
            }
        }
        else if (verb == "tap" && w.size() == 2)
        {
            Held keys;
            ok = ParseKeys(w[1], keys);
            stage.limit = 8;
            stage.action = [keys](const BotState&, int32_t f, Held& h)
            {
                // Down in frames 0 and 1, up in 2 and 3, done in 4. The gap makes two taps of the
                // same key in a row two separate presses.
                if (f < 2)
                {
                    h = keys;
                }
                return f >= 4;
            };
        }
        else if (verb == "fight" && w.size() == 2)
        {
            // Strikes the nearest foe while one is within reach of the
            // radius: walks up to it, turns to it and swings.
            float radius = 0.0f;
            ok = Number(w[1], radius);
            stage.action = [radius, facing](const BotState& s, int32_t f, Held& h)
            {
                float dx = 0.0f;
                // Also ends the step when there are no foes at all, as the distance is then 1e9.
                if (NearestFoe(s, dx) > radius)
                {
                    return true;
                }
                const bool right = dx > 0.0f;
                // Beyond 18 units she walks up. Nearer, she first turns to the foe, then backs off
                // if closer than 8, and swings between 8 and 18.
                if (std::fabs(dx) > 18.0f)
                {
                    h.right = right;
                    h.left = !right;
                    facing->right = right;
                }
                else if (right != facing->right)
                {
                    h.right = right;
                    h.left = !right;
                    facing->right = right;
                }
                else if (std::fabs(dx) < 8.0f)
                {
                    // Too close to swing: back off a step.
                    h.right = !right;
                    h.left = right;
                    facing->right = !right;
                }
                else
                {
                    // Two frames down in each 14, so the key is let go between swings, about four
                    // a second.
                    h.interact = (f % 14) < 2;
                }
                return false;
            };
        }
        else if (verb == "duel" && w.size() == 4)
        {
            float radius = 0.0f, from = 0.0f, to = 0.0f;
            // The borders must be in order, because std::clamp is undefined when the lower bound
            // is above the upper.
            ok = Number(w[1], radius) && Number(w[2], from) && Number(w[3], to) && from < to;
            stage.action = Duel(radius, from, to, facing);
        }
        // An unknown verb or a wrong number of words matches no branch and leaves the action
        // empty, so it is refused here together with unreadable values.
        if (!ok || !stage.action)
        {
            error = "cannot read route line " + stage.name;
            return false;
        }
        steps.push_back(std::move(stage));
    }
    return true;
}

bool PlaythroughBot::IncludeSteps(const std::string& name, const std::string& folder, std::vector<std::string>& chain,
                                  const std::shared_ptr<Facing>& facing, std::vector<Stage>& steps, std::string& error)
{
    // Only a file beside the including one: a route never reaches elsewhere.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
    {
        error = "include names a route beside this one, without a path: " + name;
        return false;
    }
    // The folder is empty only for a route given as text through Parse.
    if (folder.empty())
    {
        error = "include needs a route read from a file: " + name;
        return false;
    }
    // The chain holds just the files still being read. One file may therefore be included twice in
    // a row, but not from inside itself; that gives "include loop: a -> b -> a".
    if (std::find(chain.begin(), chain.end(), name) != chain.end())
    {
        error = "include loop:";
        for (const std::string& link : chain)
        {
            error += " " + link + " ->";
        }
        error += " " + name;
        return false;
    }
    std::string text;
    if (!ReadRoute(folder + "/" + name, text))
    {
        error = "cannot read included route " + name;
        return false;
    }
    chain.push_back(name);
    const bool ok = ReadSteps(text, folder, name, chain, facing, steps, error);
    // Taken off on failure too, so the chain is again as the caller had it.
    chain.pop_back();
    return ok;
}

// The check comes first because the index is past the last step once the route is finished.
std::string PlaythroughBot::StepName() const
{
    return Finished() ? std::string("done") : mSteps[static_cast<size_t>(mIndex)].name;
}

// Called once a frame. Steps already fulfilled are passed over in the same call until one still
// has work, and that step's keys go out. Once the route is finished or stuck, each key is reported
// as up.
BotKeys PlaythroughBot::Step(const BotState& state)
{
    Held h;
    while (!Finished() && mStuck.empty())
    {
        Stage& stage = mSteps[static_cast<size_t>(mIndex)];
        // Fresh for each step, so keys set by a step that then reports itself done are not
        // pressed.
        Held now;
        if (stage.action(state, mStepFrame, now))
        {
            ++mIndex;
            // Each step counts its frames from 0, which Duel relies on to clear its memory.
            mStepFrame = 0;
            continue; // the next step acts in the same frame
        }
        // With a limit of 900 the 901st unfinished frame marks the bot as stuck. That frame's keys
        // still go out; later calls skip the loop.
        if (++mStepFrame > stage.limit)
        {
            mStuck = stage.name;
        }
        h = now;
        break;
    }
    BotKeys out;
    // Lists the released keys too, so a key held in the last frame is reported as up.
    out.keys = {{kLeft, h.left},         {kRight, h.right},   {kUp, h.up},     {kDown, h.down}, {kJump, h.jump},
                {kInteract, h.interact}, {kStatus, h.status}, {kBomb, h.bomb}, {kAlt, h.alt}};
    return out;
}
