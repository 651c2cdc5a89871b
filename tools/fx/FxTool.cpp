// The effect tool: includes, outputs with their defines, and the checks
// with the engine's own reader and GL device.
#include "fx/FxTool.h"

#include "common/ToolFiles.h"

#include "platform/Backend.h"
#include "platform/EffectParser.h"
#include "platform/Files.h"
#include "platform/GraphicsSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>

namespace fxtool
{
namespace
{

// Flattens an effect source and its includes into one list of lines, then builds, checks and
// writes one text for each output the source declares. ReadSource gathers lines and outputs
// through the recursive ReadLines, ExpandOutput puts an output's defines into the text, and
// CheckEffect tries the result on the parser and, where there is one, a GL device. Each FxLine
// remembers its file and number, and that is how a parser error in the expanded text finds its way
// back to the line someone wrote. RunFx drives these steps and writes an output only after it has
// passed.
constexpr int kMaxDepth = 16;

// Without a slash the answer is ".", so the result can be joined with "/" and a name. For "/a.fx"
// it is empty, and the join still leads to the root.
std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Where(const std::string& file, int line)
{
    return file + ":" + std::to_string(line) + ": ";
}

// A carriage return is dropped at the end but not at the start; text of blanks alone becomes
// empty.
std::string Trim(const std::string& text)
{
    size_t a = 0;
    size_t b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
    {
        ++a;
    }
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r'))
    {
        --b;
    }
    return text.substr(a, b - a);
}

// The quoted name after a directive word; false when it is not one.
bool QuotedName(const std::string& rest, std::string& name, std::string& after)
{
    if (rest.size() < 2 || rest[0] != '"')
    {
        return false;
    }
    const size_t close = rest.find('"', 1);
    // A closing quote at position 1 means an empty name. Refusing it lets callers look at name[0]
    // without a test.
    if (close == std::string::npos || close == 1)
    {
        return false;
    }
    name = rest.substr(1, close - 1);
    after = Trim(rest.substr(close + 1));
    return true;
}

bool IsIdentifier(const std::string& word)
{
    // The cast matters: isalpha and isalnum are undefined for negative values, which a plain char
    // can hold for bytes above 127.
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
    {
        return false;
    }
    for (char c : word)
    {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
        {
            return false;
        }
    }
    return true;
}

// Reads what follows "#output": a quoted file name, then defines parted by blanks. From "a.fxo"
// SKIN BONES=4 come the file a.fxo and the pairs SKIN, 1 and BONES, 4.
bool ParseOutput(const std::string& rest, FxOutput& out, std::string& reason)
{
    std::string after;
    // RunFx joins this name to the output folder, so a slash could lead to another folder.
    if (!QuotedName(rest, out.fileName, after) || out.fileName.find('/') != std::string::npos)
    {
        reason = "#output needs a quoted file name without folders";
        return false;
    }
    if (out.fileName.size() < 5 || out.fileName.compare(out.fileName.size() - 4, 4, ".fxo") != 0)
    {
        reason = "an output's name ends in \".fxo\"";
        return false;
    }
    size_t at = 0;
    while (at < after.size())
    {
        size_t end = after.find_first_of(" \t", at);
        if (end == std::string::npos)
        {
            end = after.size();
        }
        const std::string word = after.substr(at, end - at);
        // Skips the blanks to the next word; with none left, at moves to the end and the loop
        // stops.
        at = after.find_first_not_of(" \t", end);
        if (at == std::string::npos)
        {
            at = after.size();
        }
        const size_t eq = word.find('=');
        // Splits at the first '=', so A=B=C gives the value B=C. Without one, eq is npos and the
        // name is the whole word.
        const std::string name = word.substr(0, eq);
        const std::string value = eq == std::string::npos ? "1" : word.substr(eq + 1);
        // The pair is later written out as a #define line of its own, where a trailing backslash
        // would join the next line to it.
        if (!IsIdentifier(name) || value.empty() || value.find_first_of("\"\\") != std::string::npos)
        {
            reason = "bad define '" + word + "' (NAME or NAME=VALUE)";
            return false;
        }
        out.defines.emplace_back(name, value);
    }
    return true;
}

// Appends a file's lines to out, calling itself at each include so that the included lines land
// where the directive stood. The set open holds the files on the current chain of includes, from
// the source down to this one. After a failure, open and out are left as they were at that point.
bool ReadLines(const std::string& path, const std::string& includeFolder, int depth, std::set<std::string>& open,
               FxSource& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes))
    {
        error = path + ": cannot be read";
        return false;
    }
    const std::string text(bytes.begin(), bytes.end());
    if (text.find('\0') != std::string::npos)
    {
        error = path + ":1: a zero byte in the text";
        return false;
    }
    open.insert(path);
    int number = 0;
    size_t at = 0;
    while (at <= text.size())
    {
        size_t end = text.find('\n', at);
        const bool last = end == std::string::npos;
        if (last)
        {
            end = text.size();
            // Text ending in a newline has no further line after it: "a\nb\n" and "a\nb" both give
            // two lines, and an empty file gives none.
            if (at == end)
            {
                break;
            }
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        ++number;
        // After the last line this lies past the end of the text, which also ends the loop when an
        // include there takes the continue below.
        at = end + 1;
        const std::string trimmed = Trim(line);
        // The word must end here or be followed by a blank, so a longer word such as "#includes"
        // stays ordinary text.
        if (trimmed.rfind("#include", 0) == 0 && (trimmed.size() == 8 || trimmed[8] == ' ' || trimmed[8] == '\t'))
        {
            std::string name;
            std::string after;
            if (!QuotedName(Trim(trimmed.substr(8)), name, after) || !after.empty() || name.find("..") != std::string::npos ||
                name[0] == '/')
            {
                error = Where(path, number) + "#include needs one quoted file name inside the source folders";
                return false;
            }
            // Paths in open are compared as spelled, so a file that includes itself as "./a.fx"
            // gets a new path each time; this limit ends such a chain. The source is depth 0,
            // which allows sixteen levels of includes below it.
            if (depth >= kMaxDepth)
            {
                error = Where(path, number) + "includes nest too deep";
                return false;
            }
            // The folder of the including file comes first and the shared include folder second,
            // so a local file hides a shared one of the same name.
            std::string found = Folder(path) + "/" + name;
            if (!platform::FileExists(found))
            {
                found = includeFolder + "/" + name;
            }
            if (!platform::FileExists(found))
            {
                error = Where(path, number) + "include file '" + name + "' not found";
                return false;
            }
            if (open.count(found) != 0)
            {
                error = Where(path, number) + "'" + name + "' includes itself";
                return false;
            }
            if (!ReadLines(found, includeFolder, depth + 1, open, out, error))
            {
                return false;
            }
            continue;
        }
        if (trimmed.rfind("#output", 0) == 0 && (trimmed.size() == 7 || trimmed[7] == ' ' || trimmed[7] == '\t'))
        {
            if (depth != 0)
            {
                error = Where(path, number) + "#output belongs in the source, not in an include";
                return false;
            }
            FxOutput output;
            std::string reason;
            if (!ParseOutput(Trim(trimmed.substr(7)), output, reason))
            {
                error = Where(path, number) + reason;
                return false;
            }
            // Two outputs of one name would go to the same path, and the second would replace the
            // first.
            for (const FxOutput& other : out.outputs)
            {
                if (other.fileName == output.fileName)
                {
                    error = Where(path, number) + "'" + output.fileName + "' is built twice";
                    return false;
                }
            }
            out.outputs.push_back(std::move(output));
            // The directive is blanked but its line is still added below, so it leaves an empty
            // line in the text.
            line.clear();
        }
        out.lines.push_back({line, path, number});
        if (last)
        {
            break;
        }
    }
    // Taken off the chain once done, so the same file may be included again later; only an include
    // from within itself is refused.
    open.erase(path);
    return true;
}

std::string MapError(const std::string& error, const std::vector<const FxLine*>& origins)
{
    // The reader's "line N: reason" becomes "file:line: reason".
    if (error.rfind("line ", 0) == 0)
    {
        const size_t colon = error.find(':');
        // atoi gives 0 when there are no digits, and the test below then lets the message through
        // as it came.
        const int line = colon != std::string::npos ? std::atoi(error.substr(5, colon - 5).c_str()) : 0;
        if (line >= 1 && !origins.empty())
        {
            // A fault at the end of the text belongs to its last line.
            const FxLine* origin = origins[std::min(static_cast<size_t>(line), origins.size()) - 1];
            return Where(origin->file, origin->line) + Trim(error.substr(colon + 1));
        }
    }
    return error;
}

// Members are destroyed in reverse order, so the device goes before the system and the window it
// was made from. Keep this order when adding fields.
struct GlContext
{
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::GraphicsSystem> system;
    std::unique_ptr<platform::GraphicsDevice> device;
};

// A small offscreen GL device, or none when this machine cannot make one.
void MakeDevice(GlContext& gl)
{
    // The final 0 keeps a driver already set in the environment. It has to be set before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetBackendKind(platform::BackendKind::Real);
    platform::WindowDesc desc;
    desc.title = "fx";
    desc.width = 16;
    desc.height = 16;
    gl.window = platform::CreateWindow(desc);
    if (gl.window == nullptr)
    {
        // The device stays null, and CheckEffect then leaves out the GL step.
        return;
    }
    gl.system = platform::CreateGraphicsSystem();
    platform::PresentParams params;
    params.backBufferWidth = 16;
    params.backBufferHeight = 16;
    params.vsync = false;
    std::string error;
    gl.device = gl.system->CreateDevice(*gl.window, platform::VertexProcessing::Hardware, params, error);
}

} // namespace

// Clears out and starts at depth 0, where #output is allowed. The shared include folder is
// "include" beside the source.
bool ReadSource(const std::string& path, FxSource& out, std::string& error)
{
    out = FxSource();
    std::set<std::string> open;
    return ReadLines(path, Folder(path) + "/include", 0, open, out, error);
}

// Joins the lines and puts the output's defines in place of a "#defines" line. With lineOrigins
// given, one entry is added per line of text, which MapError depends on. The entries point into
// source.lines, so source must outlive them and its lines must not change meanwhile.
std::string ExpandOutput(const FxSource& source, const FxOutput& output, std::vector<const FxLine*>* lineOrigins)
{
    std::string text;
    if (lineOrigins != nullptr)
    {
        lineOrigins->clear();
    }
    for (const FxLine& line : source.lines)
    {
        if (Trim(line.text) == "#defines")
        {
            // Two defines give two lines of text that both point to the "#defines" line; with no
            // defines the line vanishes and adds no origin, so both stay in step.
            for (const auto& [name, value] : output.defines)
            {
                text += "#define " + name + " " + value + "\n";
                if (lineOrigins != nullptr)
                {
                    lineOrigins->push_back(&line);
                }
            }
            continue;
        }
        text += line.text;
        text += '\n';
        if (lineOrigins != nullptr)
        {
            lineOrigins->push_back(&line);
        }
    }
    return text;
}

// Goes from the cheap check to the costly one and stops at the first failure. Parser errors are
// traced back to a source line; the other two name the output instead.
bool CheckEffect(const std::string& text, const std::vector<const FxLine*>& lineOrigins,
                 const std::string& outputName, platform::GraphicsDevice* device, std::string& error)
{
    platform::EffectSource parsed;
    std::string reason;
    if (!platform::ParseEffectText(text.data(), text.size(), parsed, reason))
    {
        error = MapError(reason, lineOrigins);
        return false;
    }
    if (parsed.techniques.empty())
    {
        error = outputName + ": no technique";
        return false;
    }
    // A null device skips this step, so the parser's verdict alone decides.
    if (device != nullptr && device->CreateEffect(text.data(), text.size(), reason) == nullptr)
    {
        error = outputName + ": " + reason;
        return false;
    }
    return true;
}

const char* Usage()
{
    return "usage: fx [--no-gl] <source> <output folder>\n";
}

// Returns 0 when all outputs are written, 1 on the first failure and 2 for wrong arguments. The
// flag may stand anywhere among the arguments.
int RunFx(const std::vector<std::string>& args, std::string& err)
{
    bool useGl = true;
    std::vector<std::string> rest;
    for (const std::string& arg : args)
    {
        if (arg == "--no-gl")
        {
            useGl = false;
        }
        else
        {
            rest.push_back(arg);
        }
    }
    if (rest.size() != 2)
    {
        err = Usage();
        return 2;
    }
    FxSource source;
    std::string error;
    if (!ReadSource(rest[0], source, error))
    {
        err = error + "\n";
        return 1;
    }
    if (source.outputs.empty())
    {
        std::string name = BaseName(rest[0]);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos)
        {
            name.resize(dot);
        }
        FxOutput plain;
        // A source without #output gets one output named after itself, without defines: "water.fx"
        // gives "water.fxo", and "water.fxo.in" also gives "water.fxo", because the suffix is not
        // added twice.
        plain.fileName = name.size() > 4 && name.compare(name.size() - 4, 4, ".fxo") == 0 ? name : name + ".fxo";
        source.outputs.push_back(plain);
    }
    // Made after the source has been read, so a faulty source costs no window, and shared by all
    // the outputs.
    GlContext gl;
    if (useGl)
    {
        MakeDevice(gl);
    }
    // An output is written before the next one is checked, so a failure further on leaves the
    // earlier files in the folder.
    for (const FxOutput& output : source.outputs)
    {
        std::vector<const FxLine*> origins;
        const std::string text = ExpandOutput(source, output, &origins);
        if (!CheckEffect(text, origins, rest[0] + " (" + output.fileName + ")", gl.device.get(), error))
        {
            err = error + "\n";
            return 1;
        }
        const std::string path = rest[1] + "/" + output.fileName;
        const std::string refusal = toolfiles::RefuseOverwrite(path, {rest[0]});
        if (!refusal.empty())
        {
            err = "fx: " + refusal + "\n";
            return 1;
        }
        // Made only once there is something good to put in it.
        if (!platform::MakeFolders(rest[1]))
        {
            err = rest[1] + ": the output folder cannot be made\n";
            return 1;
        }
        if (!platform::WriteWholeFile(path, text.data(), text.size()))
        {
            err = path + ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

} // namespace fxtool
