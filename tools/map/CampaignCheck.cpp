// The content step's campaign check.
#include "map/CampaignCheck.h"

#include "map/MapText.h"
#include "worldtext/WorldText.h"

#include "platform/Files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace maptool
{

namespace
{

namespace fs = std::filesystem;

// One element of the source with the line its start tag begins on.
struct Element
{
    std::string name;
    int32_t line = 0;
    // Attributes in source order with entities already replaced.
    std::vector<std::pair<std::string, std::string>> values;
    // Held by pointer so that an element keeps its address while its parent's list grows;
    // ReadElements and Checker both keep raw pointers to elements.
    std::vector<std::unique_ptr<Element>> children;

    // Null means the attribute is absent, which callers tell apart from an empty one. The pointer
    // lives as long as the element, and the first of two equal keys wins.
    const std::string* Value(const char* key) const
    {
        for (const auto& value : values)
        {
            if (value.first == key)
            {
                return &value.second;
            }
        }
        return nullptr;
    }
    // Looks at direct children only and returns the first with that exact name.
    const Element* Child(const char* key) const
    {
        for (const auto& child : children)
        {
            if (child->name == key)
            {
                return child.get();
            }
        }
        return nullptr;
    }
};

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes from 0x80 up would be as plain char on many platforms.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One pass from left to right, and replaced text is not read again: "&amp;lt;" becomes "&lt;" and
// not "<". Anything outside the five entities, numeric references included, is copied as it is.
std::string Unescape(const std::string& text)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        bool replaced = false;
        for (const auto& entity : kEntities)
        {
            const std::string name = entity.first;
            if (text.compare(i, name.size(), name) == 0)
            {
                out.push_back(entity.second);
                i += name.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced)
        {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Reads the element tree with lines. The vdd tool checks the form when it
// builds the document; here a source that does not nest reads as far as it
// does.
void ReadElements(const std::string& text, Element& root)
{
    // The path of open elements from the root to the innermost one. New elements go under the last
    // entry.
    std::vector<Element*> open = {&root};
    int32_t line = 1;
    std::size_t i = 0;
    // Moves i forward while counting line ends. Every jump over text that may hold a '\n' has to
    // use it, or the lines in later faults drift; a plain ++i is used only on characters known not
    // to be one. A target past the end stops at the end.
    auto advance = [&](std::size_t to)
    {
        for (; i < to && i < text.size(); ++i)
        {
            line += text[i] == '\n' ? 1 : 0;
        }
    };
    while (i < text.size())
    {
        const std::size_t lt = text.find('<', i);
        if (lt == std::string::npos)
        {
            return;
        }
        advance(lt);
        // Has to come before the "<!" test, which also matches a comment but would end it at the
        // first '>' inside.
        if (text.compare(i, 4, "<!--") == 0)
        {
            const std::size_t close = text.find("-->", i);
            advance(close == std::string::npos ? text.size() : close + 3);
            continue;
        }
        if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0)
        {
            const std::size_t close = text.find('>', i);
            advance(close == std::string::npos ? text.size() : close + 1);
            continue;
        }
        if (text.compare(i, 2, "</") == 0)
        {
            // An end tag closes the innermost element without comparing names. The root is never
            // popped, so open.back() stays valid even with too many end tags.
            if (open.size() > 1)
            {
                open.pop_back();
            }
            const std::size_t close = text.find('>', i);
            advance(close == std::string::npos ? text.size() : close + 1);
            continue;
        }
        auto element = std::make_unique<Element>();
        // Taken before the attributes are read, since these may run over several lines.
        element->line = line;
        ++i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>' &&
               text[i] != '/')
        {
            element->name.push_back(text[i++]);
        }
        bool selfClosing = false;
        while (i < text.size())
        {
            const char c = text[i];
            if (c == '>')
            {
                ++i;
                break;
            }
            if (c == '/')
            {
                // A '/' outside a quoted value marks the element as having no content, so it is
                // not pushed onto the open path below.
                selfClosing = true;
                ++i;
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(c)))
            {
                advance(i + 1);
                continue;
            }
            std::string key;
            while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i])) &&
                   text[i] != '>' && text[i] != '/')
            {
                key.push_back(text[i++]);
            }
            while (i < text.size() && (text[i] == '=' || std::isspace(static_cast<unsigned char>(text[i]))))
            {
                advance(i + 1);
            }
            // Only quoted values are stored; a key without one is read past and dropped.
            if (i < text.size() && (text[i] == '"' || text[i] == '\''))
            {
                const char quote = text[i++];
                const std::size_t close = text.find(quote, i);
                // A quote that is never closed takes the rest of the text as its value, which also
                // ends the reading.
                const std::size_t end = close == std::string::npos ? text.size() : close;
                const std::string value = text.substr(i, end - i);
                advance(end + 1);
                element->values.emplace_back(key, Unescape(value));
            }
        }
        // Taken before the move, which leaves the unique_ptr empty.
        Element* made = element.get();
        open.back()->children.push_back(std::move(element));
        if (!selfClosing)
        {
            open.push_back(made);
        }
    }
}

bool ReadText(const std::string& path, std::string& text)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes))
    {
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Gathers the maps, swatches and palettes of the campaign and its kernel, then checks every
// reference against these lists and the built folder. Faults are collected rather than stopping at
// the first. The lists and mErrors only grow, so one object serves one Run.
class Checker
{
public:
    Checker(const std::string& source, const std::string& folder) : mSource(source)
    {
        std::error_code failed;
        // The error_code form keeps a folder that cannot be opened from throwing here; mBuilt is
        // then empty and every file looked up is reported missing. Only the folder's own entries
        // are read, not those of subfolders.
        for (const auto& entry : fs::directory_iterator(folder, failed))
        {
            mBuilt.insert(Lower(entry.path().filename().string()));
        }
    }

    bool Run(std::string& error)
    {
        std::string text;
        if (!ReadText(mSource, text))
        {
            error = mSource + ":1: cannot read the campaign source";
            return false;
        }
        ReadElements(text, mRoot);
        const Element* campaign = FindTop(mRoot, "Campaign");
        if (campaign == nullptr)
        {
            error = mSource + ":1: the document has no \"Campaign\" element";
            return false;
        }
        Collect(*campaign, mSource);
        // The kernel's definitions join the same lists, so campaign maps may name kernel swatches.
        // A Cooked value of "base" leads to "base.xml" beside the campaign source; when that
        // cannot be read, it is skipped without a fault.
        if (const Element* kernel = campaign->Child("Kernel"))
        {
            const std::string* cooked = kernel->Value("Cooked");
            if (cooked != nullptr)
            {
                const std::string kernelSource = (fs::path(mSource).parent_path() / (*cooked + ".xml")).string();
                std::string kernelText;
                if (ReadText(kernelSource, kernelText))
                {
                    ReadElements(kernelText, mKernelRoot);
                    if (const Element* top = FindTop(mKernelRoot, "Kernel"))
                    {
                        Collect(*top, kernelSource);
                    }
                }
            }
        }
        // The checks have to wait until both sources are collected, or names defined in the kernel
        // would count as undefined.
        CheckStart(*campaign);
        CheckSwatches();
        CheckPalettes();
        CheckMaps();
        error = mErrors;
        // Each fault ends in '\n'; the last one is dropped so that the caller gets lines without a
        // trailing break.
        if (!error.empty() && error.back() == '\n')
        {
            error.pop_back();
        }
        return mErrors.empty();
    }

private:
    // Searches two levels: each child of the root, then that child's own children. The element is
    // found both as the document element and directly inside one.
    static const Element* FindTop(const Element& root, const char* name)
    {
        for (const auto& child : root.children)
        {
            if (child->name == name)
            {
                return child.get();
            }
            if (const Element* below = child->Child(name))
            {
                return below;
            }
        }
        return nullptr;
    }

    // Stores each item with the file it came from, because faults must name that file and a map's
    // text source is looked up beside it. Only the first group of each kind is read, and a group
    // that is absent adds nothing.
    void Collect(const Element& top, const std::string& file)
    {
        struct List
        {
            const char* group;
            const char* item;
            std::vector<std::pair<const Element*, std::string>>* out;
        };
        for (const List& list : {List{"Maps", "Map", &mMaps}, List{"Swatches", "Swatch", &mSwatches},
                                 List{"Palettes", "Palette", &mPalettes}})
        {
            const Element* group = top.Child(list.group);
            if (group == nullptr)
            {
                continue;
            }
            for (const auto& child : group->children)
            {
                if (child->name == list.item)
                {
                    list.out->emplace_back(child.get(), file);
                }
            }
        }
    }

    void Fault(const std::string& file, int32_t line, const std::string& reason)
    {
        mErrors += file + ":" + std::to_string(line) + ": " + reason + "\n";
    }

    // The game compares map and swatch names without case, palettes with it.
    static bool Defines(const std::vector<std::pair<const Element*, std::string>>& list, const std::string& name,
                        bool anyCase)
    {
        for (const auto& entry : list)
        {
            const std::string* held = entry.first->Value("Name");
            if (held != nullptr && (anyCase ? Lower(*held) == Lower(name) : *held == name))
            {
                return true;
            }
        }
        return false;
    }

    // Compares without case, as mBuilt holds lower-case names. The name must be a bare file name,
    // since mBuilt has no folders.
    void CheckFile(const std::string& file, int32_t line, const std::string& what, const std::string& name)
    {
        if (mBuilt.count(Lower(name)) == 0)
        {
            Fault(file, line, what + " \"" + name + "\" is missing from the built files");
        }
    }

    // A campaign without Metadata, Entry or MapName passes; only a start map that is given and not
    // listed is a fault.
    void CheckStart(const Element& campaign)
    {
        const Element* metadata = campaign.Child("Metadata");
        const Element* entry = metadata != nullptr ? metadata->Child("Entry") : nullptr;
        const std::string* start = entry != nullptr ? entry->Value("MapName") : nullptr;
        if (start != nullptr && !Defines(mMaps, *start, true))
        {
            Fault(mSource, entry->line, "the start map \"" + *start + "\" is not a map of the campaign");
        }
    }

    // Adds up the palettes of a map's swatches first, because that total is the limit for the
    // swatch numbers in the map's cells.
    void CheckMaps()
    {
        for (const auto& [map, file] : mMaps)
        {
            const std::string* name = map->Value("Name");
            const std::string label = "map \"" + (name != nullptr ? *name : std::string()) + "\"";
            std::size_t palettes = 0;
            for (const auto& child : map->children)
            {
                const std::string* swatch = child->name == "Swatch" ? child->Value("Name") : nullptr;
                if (swatch == nullptr)
                {
                    continue;
                }
                if (!Defines(mSwatches, *swatch, true))
                {
                    Fault(file, child->line,
                          label + " names the swatch \"" + *swatch + "\", which the campaign does not define");
                    // An undefined swatch adds no palettes, so cells that count on it may be
                    // reported as well.
                    continue;
                }
                palettes += PaletteCountOf(*swatch);
            }
            const std::string* src = map->Value("Src");
            // A map without a source file has had its swatch names checked already; there is
            // nothing further to look up.
            if (src == nullptr || src->empty())
            {
                continue;
            }
            CheckFile(file, map->line, label + ": the map file", *src);
            // ".txt" is added to the whole name, so "cave.map" is read from "cave.map.txt" beside
            // the file that lists the map. When there is no such text, the cells go unchecked and
            // no fault is raised.
            const std::string mapSource = (fs::path(file).parent_path() / (*src + ".txt")).string();
            std::string text;
            if (ReadText(mapSource, text))
            {
                CheckMapSource(mapSource, text, palettes);
            }
        }
    }

    // The palettes a swatch gives the map's atlas (each name once, as the game packs them).
    std::size_t PaletteCountOf(const std::string& swatchName) const
    {
        std::set<std::string> names;
        // Goes through all swatches with this name, from the campaign and the kernel alike, and
        // the set merges their palettes. Undefined palettes are left out of the count;
        // CheckSwatches reports them.
        for (const auto& [swatch, file] : mSwatches)
        {
            const std::string* name = swatch->Value("Name");
            if (name == nullptr || Lower(*name) != Lower(swatchName))
            {
                continue;
            }
            for (const auto& child : swatch->children)
            {
                const std::string* palette = child->name == "Palette" ? child->Value("Name") : nullptr;
                if (palette != nullptr && Defines(mPalettes, *palette, false))
                {
                    names.insert(*palette);
                }
            }
        }
        return names.size();
    }

    void CheckCell(const std::string& file, int32_t line, const std::string& code, std::size_t palettes)
    {
        MapCell cell;
        // Numbers start at 0: with 5 palettes, a cell naming 4 passes and one naming 5 is a fault.
        // Codes that do not parse and cells without a tile are passed over.
        if (ParseCell(code, cell) && cell.HasTile() && static_cast<std::size_t>(cell.Swatch) >= palettes)
        {
            Fault(file, line,
                  "the cell \"" + code + "\" names swatch " + std::to_string(cell.Swatch) + "; the map has " +
                      std::to_string(palettes));
        }
    }

    void CheckMapSource(const std::string& file, const std::string& text, std::size_t palettes)
    {
        std::vector<worldtext::Line> lines;
        std::string splitError;
        if (!worldtext::SplitLines(text, file, lines, splitError))
        {
            // Text that cannot be split is left alone, and its split error is not added to the
            // faults.
            return;
        }
        // Lines still to be read as cell codes. While it is above 0, a line's first word is not
        // taken as a keyword, so a code that looks like one is still checked as a cell.
        int32_t codeRows = 0;
        for (const worldtext::Line& line : lines)
        {
            const std::vector<std::string>& words = line.words;
            if (codeRows > 0)
            {
                --codeRows;
                for (const std::string& code : words)
                {
                    CheckCell(file, line.number, code, palettes);
                }
                continue;
            }
            if (words[0] == "layer" && words.size() == 2)
            {
                // The 26 lines after a layer line are its rows. Lines are counted as SplitLines
                // returns them.
                codeRows = 26;
            }
            else if (words[0] == "legend")
            {
                // Starts at the third word: the first is the keyword, and the second is not
                // checked as a cell.
                for (std::size_t w = 2; w < words.size(); ++w)
                {
                    CheckCell(file, line.number, words[w], palettes);
                }
            }
            else if (words[0] == "exit")
            {
                for (const std::string& word : words)
                {
                    std::string key;
                    std::string value;
                    // Words that are not a key with a value, "exit" itself among them, are passed
                    // over. The target is compared without case and may be a map of the kernel.
                    if (worldtext::SplitKey(word, key, value) && key == "map" && !Defines(mMaps, value, true))
                    {
                        Fault(file, line.number, "the exit leads to the map \"" + value +
                                                     "\", which the campaign does not list");
                    }
                }
            }
        }
    }

    // Palette names must match exactly, case included, unlike the swatch names in CheckMaps. The
    // fault carries the line of the reference, not of the swatch.
    void CheckSwatches()
    {
        for (const auto& [swatch, file] : mSwatches)
        {
            for (const auto& child : swatch->children)
            {
                const std::string* palette = child->name == "Palette" ? child->Value("Name") : nullptr;
                if (palette != nullptr && !Defines(mPalettes, *palette, false))
                {
                    const std::string* name = swatch->Value("Name");
                    Fault(file, child->line,
                          "swatch \"" + (name != nullptr ? *name : std::string()) + "\" names the palette \"" +
                              *palette + "\", which the campaign does not define");
                }
            }
        }
    }

    void CheckPalettes()
    {
        for (const auto& [palette, file] : mPalettes)
        {
            const std::string* name = palette->Value("Name");
            const std::string label = "palette \"" + (name != nullptr ? *name : std::string()) + "\"";
            for (const char* key : {"Src", "Collision", "Custom", "Animation"})
            {
                const std::string* value = palette->Value(key);
                // An absent or empty attribute means the palette has no such file, which is
                // allowed.
                if (value != nullptr && !value->empty())
                {
                    CheckFile(file, palette->line, label + ": its " + key + " file", *value);
                }
            }
        }
    }

    std::string mSource;
    // Lower-case names of everything in the built folder.
    std::set<std::string> mBuilt;
    // Owns the campaign's elements. The three lists below point into this tree and into
    // mKernelRoot, so both must stay unchanged once collected.
    Element mRoot;
    Element mKernelRoot;
    std::vector<std::pair<const Element*, std::string>> mMaps;
    std::vector<std::pair<const Element*, std::string>> mSwatches;
    std::vector<std::pair<const Element*, std::string>> mPalettes;
    std::string mErrors;
};

} // namespace

bool CheckCampaign(const std::string& campaignSource, const std::string& folder, std::string& error)
{
    // A new Checker for each call, so no names or faults carry over from an earlier campaign.
    return Checker(campaignSource, folder).Run(error);
}

} // namespace maptool
