// The vdd tool's check of the files a definition names.
#include "AssetRefs.h"

#include <cctype>
#include <filesystem>
#include <set>
#include <utility>

namespace vddtool
{
namespace
{
// Used on both sides of each name comparison. The cast to unsigned char is needed because tolower
// is undefined for negative char values.
std::string Lower(std::string text)
{
    for (char& c : text)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Every file name of the folders, in lower case.
std::set<std::string> FolderNames(const std::vector<std::string>& folders)
{
    std::set<std::string> names;
    for (const std::string& folder : folders)
    {
        std::error_code error;
        // The error_code forms do not throw: a folder that cannot be opened adds no names, and a
        // failure midway ends that folder's listing. Subfolders are not entered.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        {
            names.insert(Lower(it->path().filename().string()));
        }
    }
    return names;
}

// Decodes the five predefined XML entities in one pass, so "&amp;lt;" becomes "&lt;" and is not
// decoded again. Anything else after "&", numeric references included, is kept as written.
std::string Unescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i)
    {
        if (value[i] != '&')
        {
            out += value[i];
            continue;
        }
        const size_t end = value.find(';', i);
        const std::string entity = end == std::string::npos ? "" : value.substr(i + 1, end - i - 1);
        const char* plain = entity == "amp" ? "&" : entity == "quot" ? "\"" : entity == "apos" ? "'"
                          : entity == "lt"  ? "<" : entity == "gt"   ? ">"  : nullptr;
        if (plain == nullptr)
        {
            out += value[i];
            continue;
        }
        out += plain;
        // Lands on the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// One start tag with its attributes in written order, values already unescaped. The line is where
// its "<" stands, which is what error messages report.
struct Tag
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    int line = 1;
};

// The start tags of a well-formed text, with the line each begins on.
std::vector<Tag> StartTags(const std::string& text)
{
    std::vector<Tag> tags;
    int line = 1;
    size_t i = 0;
    // The one place where i moves. It counts the line feeds it passes, so skipping text by setting
    // i directly would make later line numbers wrong.
    auto advance = [&](size_t to) {
        for (; i < to && i < text.size(); ++i)
        {
            line += text[i] == '\n' ? 1 : 0;
        }
    };
    while (i < text.size())
    {
        const size_t open = text.find('<', i);
        if (open == std::string::npos)
        {
            break;
        }
        advance(open);
        // Comments must be tested before the general "<!" case below, which stops at the first
        // ">": in "<!-- a > b -->" that would leave " b -->" to be scanned as content.
        if (text.compare(i, 4, "<!--") == 0)
        {
            const size_t end = text.find("-->", i);
            advance(end == std::string::npos ? text.size() : end + 3);
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '?' || text[i + 1] == '!'))
        {
            const size_t end = text.find('>', i);
            advance(end == std::string::npos ? text.size() : end + 1);
            continue;
        }
        Tag tag;
        tag.line = line;
        // Reads ahead with its own index while i stays on the "<", so the line feeds inside the
        // tag are counted once, by the advance after it.
        size_t at = i + 1;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])) && text[at] != '>' &&
               text[at] != '/')
        {
            tag.name += text[at++];
        }
        for (;;)
        {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            {
                ++at;
            }
            // Ends the attributes at ">" or at the slash of a self-closing tag. Characters such as
            // these inside a quoted value never get here, because each value is skipped whole.
            if (at >= text.size() || text[at] == '>' || text[at] == '/')
            {
                break;
            }
            std::string key;
            while (at < text.size() && text[at] != '=' && !std::isspace(static_cast<unsigned char>(text[at])))
            {
                key += text[at++];
            }
            while (at < text.size() && text[at] != '"' && text[at] != '\'')
            {
                ++at;
            }
            if (at >= text.size())
            {
                break;
            }
            const char quote = text[at++];
            // Only the quote that opened the value closes it, so the other kind may appear inside.
            const size_t close = text.find(quote, at);
            if (close == std::string::npos)
            {
                break;
            }
            tag.attributes.emplace_back(key, Unescape(text.substr(at, close - at)));
            at = close + 1;
        }
        tags.push_back(std::move(tag));
        // Searches from at, behind the last value read, so a ">" within a quoted value is not
        // taken for the end of the tag.
        const size_t end = text.find('>', at);
        advance(end == std::string::npos ? text.size() : end + 1);
    }
    return tags;
}

// Returns the first match, compared with regard to case, or null when the attribute is absent. The
// pointer refers into the tag and is valid only as long as the tag is.
const std::string* Attribute(const Tag& tag, const char* key)
{
    for (const auto& [name, value] : tag.attributes)
    {
        if (name == key)
        {
            return &value;
        }
    }
    return nullptr;
}

// The tune a script line starts, or empty: "playsound <tune> ..." and
// "setbgmusicoverride <tune>" (without a tune it clears the override).
std::string TuneOfAction(const std::string& action)
{
    std::vector<std::string> words;
    std::string word;
    // The added blank ends the last word, which otherwise would not be stored.
    for (char c : action + " ")
    {
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            if (!word.empty())
            {
                words.push_back(word);
            }
            word.clear();
        }
        else
        {
            word += c;
        }
    }
    // The command word is matched in any letter case, while the tune keeps its own for the
    // message. A command with no second word yields no tune to check.
    if (words.size() >= 2 && (Lower(words[0]) == "playsound" || Lower(words[0]) == "setbgmusicoverride"))
    {
        return words[1];
    }
    return "";
}
} // namespace

// Lists the folders once, then checks the tags in document order. A file named by several tags is
// reported for each of them, with its own line.
std::vector<std::string> FindMissingAssets(const std::string& text, const std::string& fileName,
                                           const std::vector<std::string>& folders)
{
    const std::set<std::string> names = FolderNames(folders);
    std::vector<std::string> errors;
    // Looks up file but prints shown, so a tune is searched with its extension and reported as the
    // source names it: "Level1" is looked up as "level1.vm2".
    auto need = [&](const Tag& tag, const std::string& file, const char* what, const std::string& shown) {
        if (names.count(Lower(file)) == 0)
        {
            errors.push_back(fileName + ":" + std::to_string(tag.line) + ": " + what + " \"" + shown +
                             "\" is not in the package");
        }
    };
    for (const Tag& tag : StartTags(text))
    {
        if (tag.name == "Sprite")
        {
            // A tag without the attribute names no file and is passed over; only names that are
            // present are checked.
            if (const std::string* sheet = Attribute(tag, "Sheet"))
            {
                need(tag, *sheet, "sprite sheet", *sheet);
            }
        }
        else if (tag.name == "Scene")
        {
            if (const std::string* image = Attribute(tag, "Image"))
            {
                need(tag, *image, "picture", *image);
            }
        }
        else if (tag.name == "BGMusic")
        {
            const std::string* tune = Attribute(tag, "Name");
            if (tune != nullptr && !tune->empty())
            {
                need(tag, *tune + ".vm2", "tune", *tune);
            }
        }
        else if (const std::string* action = Attribute(tag, "Text"); action != nullptr && tag.name == "Action")
        {
            const std::string tune = TuneOfAction(*action);
            if (!tune.empty())
            {
                need(tag, tune + ".vm2", "tune", tune);
            }
        }
    }
    return errors;
}

} // namespace vddtool
