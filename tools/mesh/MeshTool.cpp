// The mesh tool: statements, the block generator and the M3D writer; every
// file written is read back with the engine's mesh reader.
#include "mesh/MeshTool.h"

#include "common/ToolFiles.h"

#include "foundation/VColor.h"
#include "platform/Files.h"
#include "renderer/MeshBuilders.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <sstream>

namespace meshtool
{
namespace
{

// Compiles a line-based mesh source into M3D bytes. RunMesh reads the source, passes it to
// BuildMesh and writes the output only if that succeeds. BuildMesh takes the statements in order
// and fills one Mesh: the elements fix the vertex layout and must come before vertices and cells,
// triangles may name only vertices already given, and a cell grid goes to Generate, which adds box
// faces. Write then lays the finished Mesh out as bytes, which the engine's reader must accept.
// The limit here is the number of vertices that 16-bit indices can name, 0 to 65535.
constexpr size_t kMaxVertices = 65536;
// Bounds both the rows and the length of a row. A full grid of this size still fails on the vertex
// limit, as each filled cell adds at least 8 vertices.
constexpr int kMaxGridSide = 256;
// Beyond this a block's corners lose their shape in float and reach no scene.
constexpr float kMaxCellNumber = 1.0e6f;

struct Element
{
    // 0 to 3 stand for position, normal, tangent and binormal, 4 for colour and 5 to 12 for uv0 to
    // uv7. Write puts this number in the file.
    uint32_t usage = 0;
    int count = 0;    // numbers per vertex (colour: 1 word)
    uint32_t size = 0; // bytes per vertex
};

// Holds one byte stream per element instead of interleaved vertices. data[e] belongs to
// elements[e] and must hold vertexCount times its size in bytes, so a vertex has to be added to
// all streams before it is counted.
struct Mesh
{
    std::vector<Element> elements;
    bool tangents = false;
    std::vector<std::vector<uint8_t>> data; // per element
    size_t vertexCount = 0;
    std::vector<uint16_t> indices;
};

bool ElementByName(const std::string& name, Element& out)
{
    if (name == "position" || name == "normal" || name == "tangent" || name == "binormal")
    {
        out.usage = name == "position" ? 0 : name == "normal" ? 1 : name == "tangent" ? 2 : 3;
        out.count = 3;
        out.size = 12;
        return true;
    }
    if (name == "color")
    {
        out.usage = 4;
        out.count = 1;
        out.size = 4;
        return true;
    }
    // A uv set takes two numbers unless the name ends in :1. So uv3 gives usage 8 with 8 bytes per
    // vertex, and uv3:1 the same usage with 4 bytes.
    if (name.size() >= 3 && name.compare(0, 2, "uv") == 0 && name[2] >= '0' && name[2] <= '7')
    {
        const std::string rest = name.substr(3);
        if (rest.empty() || rest == ":2" || rest == ":1")
        {
            out.usage = 5 + static_cast<uint32_t>(name[2] - '0');
            out.count = rest == ":1" ? 1 : 2;
            out.size = static_cast<uint32_t>(out.count) * 4;
            return true;
        }
    }
    return false;
}

// Writes the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void PutFloat(std::vector<uint8_t>& out, float f)
{
    // memcpy takes over the float's bits without breaking the aliasing rules, as reading it
    // through a cast pointer would.
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

bool ReadNumber(const std::string& word, float& out)
{
    if (word.empty())
    {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so 1.5x is refused. The size limit lies inside float's
    // range, which keeps the cast below from overflowing.
    if (end != word.c_str() + word.size() || !std::isfinite(value) || std::fabs(value) > 1e30)
    {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool ReadIndex(const std::string& word, size_t& out)
{
    // Six digits are enough for the highest vertex number, and the limit keeps std::stoul from
    // throwing on a value out of range. The digit test below also refuses signs.
    if (word.empty() || word.size() > 6)
    {
        return false;
    }
    for (char c : word)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    out = static_cast<size_t>(std::stoul(word));
    return true;
}

bool ReadColour(const std::string& word, uint32_t& out)
{
    // For an empty word this wraps to a huge number, but the empty test on the next line refuses
    // the word before that matters.
    const size_t digits = word.size() - 1;
    if (word.empty() || word[0] != '#' || (digits != 6 && digits != 8))
    {
        return false;
    }
    for (size_t i = 1; i < word.size(); ++i)
    {
        if (!std::isxdigit(static_cast<unsigned char>(word[i])))
        {
            return false;
        }
    }
    out = ParseHexColor(word.c_str()).ToWord();
    return true;
}

// Splits at runs of whitespace, so no word is empty. A carriage return counts as whitespace, so
// lines ending in CRLF work too.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
    {
        words.push_back(word);
    }
    return words;
}

// A corner in the one layout Generate accepts: position, normal and uv0.
struct Vertex
{
    float p[3];
    float n[3];
    float uv[2];
};

// Relies on Generate having checked the layout: parts pairs with the first three elements, whose
// counts of 3, 3 and 2 match the arrays in Vertex.
void AddVertex(Mesh& mesh, const Vertex& v)
{
    const float* parts[3] = {v.p, v.n, v.uv};
    for (size_t e = 0; e < 3; ++e)
    {
        for (int k = 0; k < mesh.elements[e].count; ++k)
        {
            PutFloat(mesh.data[e], parts[e][k]);
        }
    }
    ++mesh.vertexCount;
}

// One face of four corners in counter-clockwise order seen from outside.
void AddFace(Mesh& mesh, const Vertex (&corners)[4])
{
    // The caller has made sure that the new vertices stay within the limit, so the cast loses
    // nothing.
    const uint16_t base = static_cast<uint16_t>(mesh.vertexCount);
    for (const Vertex& v : corners)
    {
        AddVertex(mesh, v);
    }
    // The two triangles share the diagonal from corner 0 to corner 2 and keep the corners'
    // winding. With base 24 they are 24, 25, 26 and 24, 26, 27.
    for (int k : {0, 1, 2, 0, 2, 3})
    {
        mesh.indices.push_back(static_cast<uint16_t>(base + k));
    }
}

// Builds a slab from the cells marked '#'. Front and back faces are made for each filled cell,
// side faces only towards an empty neighbour, so joined cells have no walls between them. x0 is
// the left edge, y0 the top edge, and the depth is centred on z = 0. A failure can leave faces in
// the mesh, so the caller must drop it.
bool Generate(Mesh& mesh, float x0, float y0, float cell, float depth, const std::vector<std::string>& rows,
              std::string& reason)
{
    // AddVertex fills exactly these three streams; a further element would be left without data
    // for the new vertices.
    if (mesh.elements.size() != 3 || mesh.elements[0].usage != 0 || mesh.elements[1].usage != 1 ||
        mesh.elements[2].usage != 5 || mesh.elements[2].count != 2)
    {
        reason = "cells need the elements position normal uv0";
        return false;
    }
    // The negated comparisons refuse NaN as well as zero and negative values.
    if (!(cell > 0.0f) || !(depth > 0.0f))
    {
        reason = "cells need a positive cell size and depth";
        return false;
    }
    for (float value : {x0, y0, cell, depth})
    {
        if (std::fabs(value) > kMaxCellNumber)
        {
            reason = "cells take x, y, a cell size and a depth from -1000000 to 1000000";
            return false;
        }
    }
    const int h = static_cast<int>(rows.size());
    int w = 0;
    for (const std::string& row : rows)
    {
        // Rows may differ in length. The longest sets the width, and the missing cells of shorter
        // ones count as empty.
        w = std::max(w, static_cast<int>(row.size()));
    }
    // Places outside the grid count as empty, which gives the cells at the border their outer
    // walls. The bounds are tested before the character is read.
    const auto filled = [&](int cx, int cy)
    {
        return cy >= 0 && cy < h && cx >= 0 && cx < static_cast<int>(rows[static_cast<size_t>(cy)].size()) &&
               rows[static_cast<size_t>(cy)][static_cast<size_t>(cx)] == '#';
    };
    // Without rows both sizes are zero, but then no cell is visited and nothing is divided by
    // them.
    const float width = static_cast<float>(w) * cell;
    const float height = static_cast<float>(h) * cell;
    const float zf = depth * 0.5f;
    const float zb = -depth * 0.5f;
    // Front and back map the whole grid onto 0-1 (v downward); the sides
    // run their length in u and the depth in v.
    const auto planar = [&](float x, float y, float z, float nx, float ny, float nz) -> Vertex
    {
        return {{x, y, z}, {nx, ny, nz}, {(x - x0) / width, (y0 - y) / height}};
    };
    for (int cy = 0; cy < h; ++cy)
    {
        for (int cx = 0; cx < w; ++cx)
        {
            if (!filled(cx, cy))
            {
                continue;
            }
            // 24 is the most a cell can add: six faces of four corners. Testing for it up front
            // means a cell is never half added, though one that needs fewer is refused near the
            // limit too.
            if (mesh.vertexCount + 24 > kMaxVertices)
            {
                reason = "more vertices than 16-bit indices reach";
                return false;
            }
            // Rows run downward from y0. With x0 = -2, y0 = 2 and a cell size of 1, column 1 of
            // row 2 has l = -1, r = 0, t = 0 and b = -1.
            const float l = x0 + static_cast<float>(cx) * cell;
            const float r = l + cell;
            const float t = y0 - static_cast<float>(cy) * cell;
            const float b = t - cell;
            const float ul = (l - x0) / width;
            const float ur = (r - x0) / width;
            const float vt = (y0 - t) / height;
            const float vb = (y0 - b) / height;
            AddFace(mesh, {planar(l, b, zf, 0, 0, 1), planar(r, b, zf, 0, 0, 1), planar(r, t, zf, 0, 0, 1),
                           planar(l, t, zf, 0, 0, 1)});
            // The back starts at the right corner, so that its order is counter-clockwise seen
            // from behind. It uses the same mapping as the front, so its image appears mirrored
            // from there.
            AddFace(mesh, {planar(r, b, zb, 0, 0, -1), planar(l, b, zb, 0, 0, -1), planar(l, t, zb, 0, 0, -1),
                           planar(r, t, zb, 0, 0, -1)});
            if (!filled(cx, cy - 1))
            {
                AddFace(mesh, {{{l, t, zf}, {0, 1, 0}, {ul, 0}}, {{r, t, zf}, {0, 1, 0}, {ur, 0}},
                               {{r, t, zb}, {0, 1, 0}, {ur, 1}}, {{l, t, zb}, {0, 1, 0}, {ul, 1}}});
            }
            if (!filled(cx, cy + 1))
            {
                AddFace(mesh, {{{r, b, zf}, {0, -1, 0}, {ur, 0}}, {{l, b, zf}, {0, -1, 0}, {ul, 0}},
                               {{l, b, zb}, {0, -1, 0}, {ul, 1}}, {{r, b, zb}, {0, -1, 0}, {ur, 1}}});
            }
            // On the left and right walls u follows the height, from vt at the top to vb at the
            // bottom, and v goes from 0 at the front to 1 at the back.
            if (!filled(cx - 1, cy))
            {
                AddFace(mesh, {{{l, t, zf}, {-1, 0, 0}, {vt, 0}}, {{l, t, zb}, {-1, 0, 0}, {vt, 1}},
                               {{l, b, zb}, {-1, 0, 0}, {vb, 1}}, {{l, b, zf}, {-1, 0, 0}, {vb, 0}}});
            }
            if (!filled(cx + 1, cy))
            {
                AddFace(mesh, {{{r, b, zf}, {1, 0, 0}, {vb, 0}}, {{r, b, zb}, {1, 0, 0}, {vb, 1}},
                               {{r, t, zb}, {1, 0, 0}, {vt, 1}}, {{r, t, zf}, {1, 0, 0}, {vt, 0}}});
            }
        }
    }
    return true;
}

std::vector<uint8_t> Write(const Mesh& mesh)
{
    // The order of the writes from here on is the file's layout: signature and counts first, then
    // the indices, then the element streams.
    std::vector<uint8_t> out = {'.', 'm', '3', 'd', 2, 1, 0, 0};
    PutU32(out, static_cast<uint32_t>(mesh.elements.size()));
    PutU32(out, static_cast<uint32_t>(mesh.vertexCount));
    // This counts indices, not triangles: one quad adds 6.
    PutU32(out, static_cast<uint32_t>(mesh.indices.size()));
    out.push_back(mesh.tangents ? 1 : 0);
    PutU32(out, 2);
    for (uint16_t index : mesh.indices)
    {
        // Low byte first, as in PutU32: index 300 is written as 44 and then 1.
        out.push_back(static_cast<uint8_t>(index));
        out.push_back(static_cast<uint8_t>(index >> 8));
    }
    for (size_t e = 0; e < mesh.elements.size(); ++e)
    {
        // Usage and bytes per vertex go before each stream. Its length is not written, as it
        // follows from the size and the vertex count.
        PutU32(out, mesh.elements[e].usage);
        PutU32(out, mesh.elements[e].size);
        out.insert(out.end(), mesh.data[e].begin(), mesh.data[e].end());
    }
    return out;
}

} // namespace

// Use out only when this returns true: it is filled before the engine's reader has judged the
// result.
bool BuildMesh(const std::string& text, const std::string& fileName, std::vector<uint8_t>& out, std::string& error)
{
    Mesh mesh;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool haveElements = false;
    // Returns false so that a caller can fail in one statement. It reads number when called, so
    // the message names the line reached by then.
    const auto fail = [&](const std::string& reason)
    {
        error = fileName + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(in, line))
    {
        // Blank and comment lines are counted too, so that messages match the source's own line
        // numbers.
        ++number;
        // "//" starts a comment ('#' belongs to colours and cell rows).
        const size_t comment = line.find("//");
        const std::vector<std::string> words = Words(comment == std::string::npos ? line : line.substr(0, comment));
        if (words.empty())
        {
            continue;
        }
        const std::string& verb = words[0];
        if (verb == "elements")
        {
            if (haveElements)
            {
                return fail("elements given twice");
            }
            // The verb is one of the words, so 16 words are 15 names.
            if (words.size() < 2 || words.size() > 16)
            {
                return fail("elements needs 1 to 15 names");
            }
            for (size_t i = 1; i < words.size(); ++i)
            {
                Element element;
                if (!ElementByName(words[i], element))
                {
                    return fail("unknown element '" + words[i] + "'");
                }
                for (const Element& other : mesh.elements)
                {
                    // Compares the usage, not the name, so uv0 and uv0:1 in one list count as the
                    // same element.
                    if (other.usage == element.usage)
                    {
                        return fail("element '" + words[i] + "' given twice");
                    }
                }
                mesh.elements.push_back(element);
            }
            // The streams must exist before the first vertex or cell grid appends to them.
            mesh.data.resize(mesh.elements.size());
            haveElements = true;
        }
        else if (verb == "tangents")
        {
            if (words.size() != 1)
            {
                return fail("tangents takes no values");
            }
            mesh.tangents = true;
        }
        else if (verb == "v")
        {
            if (!haveElements)
            {
                return fail("a vertex before the elements");
            }
            // Runs on through the words across all elements: with position and uv0, words 1 to 3
            // are the position and 4 and 5 the uv. Words left over are refused after the loop.
            size_t at = 1;
            for (size_t e = 0; e < mesh.elements.size(); ++e)
            {
                const Element& element = mesh.elements[e];
                for (int k = 0; k < element.count; ++k, ++at)
                {
                    if (at >= words.size())
                    {
                        return fail("a vertex needs a value for every element");
                    }
                    if (element.usage == 4)
                    {
                        uint32_t colour = 0;
                        if (!ReadColour(words[at], colour))
                        {
                            return fail("'" + words[at] + "' is no #RRGGBB or #RRGGBBAA colour");
                        }
                        PutU32(mesh.data[e], colour);
                    }
                    else
                    {
                        float value = 0.0f;
                        if (!ReadNumber(words[at], value))
                        {
                            return fail("'" + words[at] + "' is no finite number");
                        }
                        PutFloat(mesh.data[e], value);
                    }
                }
            }
            if (at != words.size())
            {
                return fail("a vertex with more values than its elements take");
            }
            // Counts first and compares after, so vertex number 65535 is still accepted and the
            // next one is not.
            if (++mesh.vertexCount > kMaxVertices)
            {
                return fail("more vertices than 16-bit indices reach");
            }
        }
        else if (verb == "tri" || verb == "quad")
        {
            const size_t corners = verb == "tri" ? 3 : 4;
            if (words.size() != corners + 1)
            {
                return fail(verb + " needs " + std::to_string(corners) + " vertex numbers");
            }
            size_t idx[4] = {};
            for (size_t k = 0; k < corners; ++k)
            {
                // Vertices from earlier cell grids count as well as those from v lines. The vertex
                // limit keeps an accepted number within 16 bits for the cast below.
                if (!ReadIndex(words[k + 1], idx[k]) || idx[k] >= mesh.vertexCount)
                {
                    return fail("'" + words[k + 1] + "' names no vertex given before");
                }
            }
            const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
            // A tri uses only the first row of order, a quad both: quad 4 5 6 7 gives the
            // triangles 4 5 6 and 4 6 7.
            for (size_t t = 0; t < corners - 2; ++t)
            {
                for (int k : order[t])
                {
                    mesh.indices.push_back(static_cast<uint16_t>(idx[k]));
                }
            }
        }
        else if (verb == "cells")
        {
            float v[4] = {};
            if (words.size() != 5)
            {
                return fail("cells needs x, y, the cell size and the depth");
            }
            for (int k = 0; k < 4; ++k)
            {
                if (!ReadNumber(words[static_cast<size_t>(k) + 1], v[k]))
                {
                    return fail("'" + words[static_cast<size_t>(k) + 1] + "' is no finite number");
                }
            }
            // Kept so that a fault of the grid as a whole is reported at its cells line, not at
            // the last row read.
            const int start = number;
            std::vector<std::string> rows;
            bool ended = false;
            while (std::getline(in, line))
            {
                ++number;
                // Comments are not cut off inside a grid, so a row followed by one is refused, and
                // so is a blank line.
                std::vector<std::string> row = Words(line);
                if (row.size() == 1 && row[0] == "end")
                {
                    ended = true;
                    break;
                }
                if (row.size() != 1 || row[0].find_first_not_of("#.") != std::string::npos)
                {
                    return fail("a cell row is one word of '#' and '.'");
                }
                // The row count is tested before the row is added, so 256 rows pass and the next
                // one fails.
                if (rows.size() >= kMaxGridSide || row[0].size() > kMaxGridSide)
                {
                    return fail("a cell grid is at most 256 by 256");
                }
                rows.push_back(row[0]);
            }
            if (!ended)
            {
                number = start;
                return fail("cells without end");
            }
            std::string reason;
            // Without elements Generate is not run at all, and the message below is chosen by the
            // same flag.
            if (!haveElements || !Generate(mesh, v[0], v[1], v[2], v[3], rows, reason))
            {
                number = start;
                return fail(haveElements ? reason : "cells before the elements");
            }
        }
        else
        {
            return fail("unknown statement '" + verb + "'");
        }
    }
    if (!haveElements || mesh.vertexCount == 0 || mesh.indices.empty())
    {
        number = std::max(number, 1);
        return fail("a mesh needs elements, vertices and triangles");
    }
    // Tested at the end because the tangents statement may come before the elements statement.
    if (mesh.tangents && (mesh.elements.size() < 3 || mesh.elements[0].usage != 0 || mesh.elements[1].usage != 1 ||
                          mesh.elements[2].usage != 5 || mesh.elements[2].count != 2))
    {
        return fail("tangents need position, normal and uv0 as the first elements");
    }
    out = Write(mesh);
    // What the engine cannot read never ships.
    M3DMesh check;
    std::string reason;
    if (!ParseM3D(out.data(), out.size(), check, reason))
    {
        return fail("the engine refuses the result: " + reason);
    }
    return true;
}

const char* Usage()
{
    return "usage: mesh <source> <output.m3d>\n";
}

// Returns 0 on success, 1 when a file or the source fails and 2 for a wrong number of arguments.
// The output path is judged before the source is read.
int RunMesh(const std::vector<std::string>& args, std::string& err)
{
    if (args.size() != 2)
    {
        err = Usage();
        return 2;
    }
    const std::string refusal = toolfiles::RefuseOverwrite(args[1], {args[0]});
    if (!refusal.empty())
    {
        err = "mesh: " + refusal + "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(args[0], bytes))
    {
        err = args[0] + ": cannot be read\n";
        return 1;
    }
    std::vector<uint8_t> out;
    std::string error;
    if (!BuildMesh(std::string(bytes.begin(), bytes.end()), args[0], out, error))
    {
        // BuildMesh has already put the file name and line in front of its message.
        err = error + "\n";
        return 1;
    }
    // Reached only after the engine's reader took the bytes, so a failed build leaves an existing
    // output file as it was.
    if (!platform::WriteWholeFile(args[1], out.data(), out.size()))
    {
        err = args[1] + ": cannot be written\n";
        return 1;
    }
    return 0;
}

} // namespace meshtool
