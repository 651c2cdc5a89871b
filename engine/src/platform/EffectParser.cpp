// Reader of our effect text into a plain description.
#include "platform/EffectParser.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

// Reads effect text into an EffectSource in one pass, looking one token ahead. ParseEffectText
// bounds the text and runs a Parser, which holds the current token and asks the Lexer for the next
// one as each is accepted. Structures, parameters and techniques join the output as they are
// completed and later text is checked against them, so a structure must stand before its users and
// a texture before its samplers. The first error is kept with its line and turns the current token
// into End, which makes the loops and checks after it give up.
enum class Tok
{
    End,
    Ident,
    Number,
    String,
    Code,
    Punct,
    Bad,
};

// One token with the line it began on. Numbers stay as text, because their meaning depends on
// where they stand: ParseNumber reads a float, while ParseStateValue may read the same kind of
// token as an integer.
struct Token
{
    Tok kind = Tok::End;
    std::string text;
    // Set for Punct tokens only; their text stays empty.
    char punct = 0;
    int line = 1;
    // For Code tokens, the line of the effect text on which the code's first character stands, so
    // that positions inside the block can be related to the whole text.
    int codeLine = 0;
};

// State names and their values are matched with this, so "cullmode" equals "CullMode". The words
// struct, technique, pass, sampler, vertex and fragment are compared exactly instead.
bool EqualNoCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
    {
        return false;
    }
    for (size_t i = 0; i < n; ++i)
    {
        // The casts matter: tolower is undefined for negative values, which a plain char holding a
        // non-ASCII byte can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        {
            return false;
        }
    }
    return true;
}

// Splits a range of characters into tokens without copying the range, so the text must stay alive
// while the lexer is used. Errors stick: after the first Bad token every later call returns Bad
// with the same words.
class Lexer
{
public:
    Lexer(const char* text, size_t length) : mText(text), mEnd(text + length) {}

    Token Next()
    {
        SkipSpace();
        Token t;
        t.line = mLine;
        // Tested before the end of the text, since a comment without end stops exactly there and
        // would otherwise pass for a normal End.
        if (mError)
        {
            t.kind = Tok::Bad;
            t.text = mErrorText;
            return t;
        }
        if (mText >= mEnd)
        {
            // A default token is already End, and calling again at the end of the text gives End
            // again.
            return t;
        }
        char c = *mText;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            t.kind = Tok::Ident;
            while (mText < mEnd && (std::isalnum(static_cast<unsigned char>(*mText)) || *mText == '_'))
            {
                t.text.push_back(*mText++);
                // Tested after the character is added, so a name of exactly kMaxName characters
                // still passes.
                if (t.text.size() > EffectLimits::kMaxName)
                {
                    return Bad(t, "name too long");
                }
            }
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')
        {
            // Takes letters too, so "1.5f", "1e-3" and "0xF" are each one token. Whether the
            // characters form a number is decided by the parser. In "1-2" the minus follows a
            // digit, so the token ends at "1" and the next one is "-2".
            t.kind = Tok::Number;
            while (mText < mEnd && (std::isalnum(static_cast<unsigned char>(*mText)) || *mText == '.' ||
                                    *mText == '-' || *mText == '+'))
            {
                // A sign only leads or follows an exponent mark.
                if ((*mText == '-' || *mText == '+') && !t.text.empty() && t.text.back() != 'e' &&
                    t.text.back() != 'E')
                {
                    break;
                }
                t.text.push_back(*mText++);
                if (t.text.size() > 64)
                {
                    return Bad(t, "number too long");
                }
            }
            return t;
        }
        if (c == '"')
        {
            // Tells a code block from a string by three quotes in a row. An empty string ""
            // followed by anything else falls through to the string branch, whose loop then ends
            // at once with empty text.
            if (mEnd - mText >= 3 && mText[1] == '"' && mText[2] == '"')
            {
                mText += 3;
                t.kind = Tok::Code;
                // Code starts on the line after the opening quotes when they end a line.
                const char* start = mText;
                int startLine = mLine;
                if (start < mEnd && *start == '\n')
                {
                    ++start;
                    ++startLine;
                    mText = start;
                    ++mLine;
                }
                t.codeLine = startLine;
                // The block is taken raw: comments and single quotes inside it belong to the code.
                // Only line ends are looked at, to keep mLine right for the tokens behind the
                // block.
                while (mText < mEnd)
                {
                    if (mEnd - mText >= 3 && mText[0] == '"' && mText[1] == '"' && mText[2] == '"')
                    {
                        t.text.assign(start, mText);
                        mText += 3;
                        return t;
                    }
                    if (*mText == '\n')
                    {
                        ++mLine;
                    }
                    ++mText;
                }
                return Bad(t, "code block without closing \"\"\"");
            }
            ++mText;
            t.kind = Tok::String;
            // There are no escapes: a backslash is an ordinary character and the next quote ends
            // the string. A string may not run over a line end, so a forgotten quote is reported
            // on its own line.
            while (mText < mEnd && *mText != '"')
            {
                if (*mText == '\n')
                {
                    return Bad(t, "string without closing quote");
                }
                t.text.push_back(*mText++);
                if (t.text.size() > EffectLimits::kMaxString)
                {
                    return Bad(t, "string too long");
                }
            }
            if (mText >= mEnd)
            {
                return Bad(t, "string without closing quote");
            }
            ++mText;
            return t;
        }
        // strchr would also find the zero that ends the list, so a zero character would count as
        // punctuation here. ParseEffectText cuts the text at the first zero, which keeps that from
        // happening.
        if (std::strchr("{}()<>;=,[]:|", c) != nullptr)
        {
            t.kind = Tok::Punct;
            t.punct = c;
            ++mText;
            return t;
        }
        // Characters that cannot be printed appear as '?', so the message stays readable.
        return Bad(t, std::string("unexpected character '") +
                          (std::isprint(static_cast<unsigned char>(c)) ? c : '?') + "'");
    }

private:
    // The token keeps the line it began on, so an unclosed code block is reported at its opening
    // quotes and not at the end of the text.
    Token Bad(Token t, const std::string& why)
    {
        t.kind = Tok::Bad;
        t.text = why;
        mError = true;
        mErrorText = why;
        return t;
    }

    // Skips blanks and both kinds of comments, counting lines on the way. It cannot return a
    // token, so an unclosed comment is left in mError for Next to report.
    void SkipSpace()
    {
        while (mText < mEnd)
        {
            char c = *mText;
            if (c == '\n')
            {
                ++mLine;
                ++mText;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
            {
                ++mText;
            }
            else if (c == '/' && mEnd - mText >= 2 && mText[1] == '/')
            {
                // Stops in front of the line end, so the outer loop counts it.
                while (mText < mEnd && *mText != '\n')
                {
                    ++mText;
                }
            }
            else if (c == '/' && mEnd - mText >= 2 && mText[1] == '*')
            {
                mText += 2;
                while (mText < mEnd && !(*mText == '*' && mEnd - mText >= 2 && mText[1] == '/'))
                {
                    if (*mText == '\n')
                    {
                        ++mLine;
                    }
                    ++mText;
                }
                if (mText >= mEnd)
                {
                    mError = true;
                    mErrorText = "comment without end";
                    return;
                }
                mText += 2;
            }
            else
            {
                return;
            }
        }
    }

    const char* mText;
    const char* mEnd;
    int mLine = 1;
    bool mError = false;
    std::string mErrorText;
};

// What a type word means, as ReadType finds it. The pointer leads into the output's list of
// structures, so it is for use at once and not for keeping while structures are added.
struct TypeInfo
{
    EffectParamClass paramClass = EffectParamClass::Scalar;
    EffectParamType type = EffectParamType::Float;
    int rows = 1;
    int columns = 1;
    bool cube = false;
    const EffectStructSource* structure = nullptr;
};

// Recursive descent over the current token mTok, with one method for each construct. A method that
// fails has called Fail and simply returns; its callers notice through a false result or mOk, so
// no error is passed up by hand.
class Parser
{
public:
    Parser(const char* text, size_t length, EffectSource& out) : mLexer(text, length), mOut(out)
    {
        // Loads the first token, so that each method can start by looking at mTok. An error in
        // this very token is kept and comes out of Run.
        Advance();
    }

    bool Run(std::string& error)
    {
        while (mOk && mTok.kind != Tok::End)
        {
            if (mTok.kind == Tok::Ident && mTok.text == "struct")
            {
                ParseStruct();
            }
            else if (mTok.kind == Tok::Ident && mTok.text == "technique")
            {
                ParseTechnique();
            }
            else
            {
                // Everything that is not a structure or technique is tried as a parameter. A stray
                // ';' at this level therefore fails with "expected a type"; the one allowed after
                // a structure or technique is taken by their own methods.
                ParseParam();
            }
        }
        if (!mOk)
        {
            error = "line " + std::to_string(mErrorLine) + ": " + mError;
        }
        return mOk;
    }

private:
    // Turns a Bad token into a failure right here, so the other methods never have to test for
    // Bad.
    void Advance()
    {
        mTok = mLexer.Next();
        if (mTok.kind == Tok::Bad)
        {
            Fail(mTok.text);
        }
    }

    // Keeps the first message only, since later ones would be consequences of it. The line is that
    // of the current token, and must be taken before the token is changed.
    void Fail(const std::string& why)
    {
        if (mOk)
        {
            mOk = false;
            mError = why;
            mErrorLine = mTok.line;
        }
        // With End as current token no IsPunct, Expect or ExpectName can succeed any more, so the
        // parser unwinds without reading further text.
        mTok.kind = Tok::End;
    }

    bool IsPunct(char c) const { return mTok.kind == Tok::Punct && mTok.punct == c; }

    // Accepts the character and moves on. True says that the character was there, not that the
    // token behind it was good: a bad one has already set mOk to false and fails the next check.
    bool Expect(char c, const char* where)
    {
        if (!IsPunct(c))
        {
            Fail(std::string("expected '") + c + "' " + where);
            return false;
        }
        Advance();
        return true;
    }

    bool ExpectName(std::string& out, const char* what)
    {
        if (mTok.kind != Tok::Ident)
        {
            Fail(std::string("expected ") + what);
            return false;
        }
        // The name is copied before Advance, which overwrites the token.
        out = mTok.text;
        Advance();
        return true;
    }

    // Resolves a type word: textures and string first, then the number types with their size
    // suffix, then structures declared so far. On false, t may be partly written and must not be
    // used. It reports no error itself, because ParseStruct calls it hoping for false.
    bool ReadType(const std::string& word, TypeInfo& t)
    {
        static const struct
        {
            const char* base;
            EffectParamType type;
        } kBases[] = {{"float", EffectParamType::Float},
                      {"int", EffectParamType::Int},
                      {"bool", EffectParamType::Bool}};
        if (word == "texture" || word == "texture2D")
        {
            t = {EffectParamClass::Object, EffectParamType::Texture, 1, 1, false, nullptr};
            return true;
        }
        if (word == "textureCube")
        {
            t = {EffectParamClass::Object, EffectParamType::Texture, 1, 1, true, nullptr};
            return true;
        }
        if (word == "string")
        {
            t = {EffectParamClass::Object, EffectParamType::String, 1, 1, false, nullptr};
            return true;
        }
        for (const auto& b : kBases)
        {
            size_t n = std::strlen(b.base);
            // Matches the start of the word; what is left is the size. "float3" leaves "3", a
            // vector of 1 row and 3 columns; "float4x3" leaves "4x3", 4 rows and 3 columns; "int"
            // leaves nothing and is a scalar.
            if (word.compare(0, n, b.base) != 0)
            {
                continue;
            }
            std::string rest = word.substr(n);
            t.type = b.type;
            t.cube = false;
            t.structure = nullptr;
            if (rest.empty())
            {
                t.paramClass = EffectParamClass::Scalar;
                t.rows = t.columns = 1;
                return true;
            }
            if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
            {
                t.paramClass = EffectParamClass::Vector;
                t.rows = 1;
                t.columns = rest[0] - '0';
                return true;
            }
            // Only float has matrices, with 2 to 4 rows and columns. They are always marked
            // MatrixRows.
            if (b.type == EffectParamType::Float && rest.size() == 3 && rest[1] == 'x' && rest[0] >= '2' &&
                rest[0] <= '4' && rest[2] >= '2' && rest[2] <= '4')
            {
                t.paramClass = EffectParamClass::MatrixRows;
                t.rows = rest[0] - '0';
                t.columns = rest[2] - '0';
                return true;
            }
            return false;
        }
        for (const auto& s : mOut.structs)
        {
            if (s.name == word)
            {
                t = {EffectParamClass::Struct, EffectParamType::Void, 1, 1, false, &s};
                return true;
            }
        }
        return false;
    }

    // Every value lies in the range of a 32-bit int (fractions are cut later).
    static bool AllFitInt(const std::vector<float>& values)
    {
        for (float v : values)
        {
            // Written as a negated range so that NaN would fail too. The upper bound is exclusive
            // because 2147483647 has no float of its own: it is read as 2147483648, which does not
            // fit and is refused.
            if (!(v >= -2147483648.0f && v < 2147483648.0f))
            {
                return false;
            }
        }
        return true;
    }

    // Reads one value and moves past it. The words true and false count as 1 and 0 wherever a
    // number may stand.
    bool ParseNumber(float& out)
    {
        if (mTok.kind == Tok::Ident && (mTok.text == "true" || mTok.text == "false"))
        {
            out = mTok.text == "true" ? 1.0f : 0.0f;
            Advance();
            return true;
        }
        if (mTok.kind != Tok::Number)
        {
            Fail("expected a number");
            return false;
        }
        std::string text = mTok.text;
        // strtof does not know the 'f' suffix and would stop in front of it, so "0.5f" is cut to
        // "0.5" first.
        if (!text.empty() && (text.back() == 'f' || text.back() == 'F'))
        {
            text.pop_back();
        }
        char* end = nullptr;
        out = std::strtof(text.c_str(), &end);
        // Infinities and NaN ("inf", "nan", 1e99) are no values a parameter can hold.
        if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(out))
        {
            Fail("bad number '" + mTok.text + "'");
            return false;
        }
        Advance();
        return true;
    }

    // A number, or a list in braces.
    bool ParseValues(std::vector<float>& out, size_t limit)
    {
        // Appends to out, so callers pass an empty list. The limit is an upper bound: fewer values
        // and even "{}" are accepted, and callers must look at the size. A comma before the
        // closing brace is allowed, as in "{1, 2,}".
        if (IsPunct('{'))
        {
            Advance();
            while (mOk && !IsPunct('}'))
            {
                float v = 0;
                if (!ParseNumber(v))
                {
                    return false;
                }
                // Tested before adding, so out never grows past the limit, however long the list
                // in the text is.
                if (out.size() >= limit)
                {
                    Fail("too many values");
                    return false;
                }
                out.push_back(v);
                if (IsPunct(','))
                {
                    Advance();
                }
                else if (!IsPunct('}'))
                {
                    Fail("expected ',' or '}' in a value list");
                    return false;
                }
            }
            return Expect('}', "after a value list");
        }
        float v = 0;
        if (!ParseNumber(v))
        {
            return false;
        }
        out.push_back(v);
        return true;
    }

    // Reads the optional "<type name = value; ...>" part shared by parameters, techniques and
    // passes. Without '<' it returns with nothing read, which is no error. It has no result, so
    // callers look at mOk afterwards.
    void ParseAnnotations(std::vector<EffectAnnotation>& out)
    {
        if (!IsPunct('<'))
        {
            return;
        }
        Advance();
        while (mOk && !IsPunct('>'))
        {
            std::string typeWord;
            if (!ExpectName(typeWord, "an annotation type"))
            {
                return;
            }
            TypeInfo t;
            // A string is a valid type here and only here; ParseDeclarator refuses it. Structures
            // and textures are refused because an annotation can hold only text or numbers.
            if (!ReadType(typeWord, t) || t.paramClass == EffectParamClass::Struct ||
                t.type == EffectParamType::Texture)
            {
                Fail("unknown annotation type '" + typeWord + "'");
                return;
            }
            EffectAnnotation a;
            a.paramClass = t.paramClass;
            a.type = t.type;
            if (!ExpectName(a.name, "an annotation name") || !Expect('=', "after an annotation name"))
            {
                return;
            }
            if (t.type == EffectParamType::String)
            {
                if (mTok.kind != Tok::String)
                {
                    Fail("expected a string for annotation '" + a.name + "'");
                    return;
                }
                a.text = mTok.text;
                Advance();
            }
            else if (!ParseValues(a.numbers, 16))
            {
                return;
            }
            else if (t.type == EffectParamType::Int && !AllFitInt(a.numbers))
            {
                Fail("the value of annotation '" + a.name + "' does not fit an int");
                return;
            }
            if (!Expect(';', "after an annotation"))
            {
                return;
            }
            if (static_cast<int>(out.size()) >= EffectLimits::kMaxAnnotations)
            {
                Fail("too many annotations");
                return;
            }
            out.push_back(std::move(a));
        }
        Expect('>', "after annotations");
    }

    // type name [elements]
    bool ParseDeclarator(EffectParamSource& p, bool allowStruct)
    {
        // Used for parameters and for structure members. It stops behind the name or the brackets,
        // and what may follow (annotations, a value, the ';') is the caller's business. p is
        // filled step by step and is of no use after false.
        std::string typeWord;
        if (!ExpectName(typeWord, "a type"))
        {
            return false;
        }
        TypeInfo t;
        if (!ReadType(typeWord, t) || t.type == EffectParamType::String)
        {
            Fail("unknown type '" + typeWord + "'");
            return false;
        }
        if (t.structure != nullptr && !allowStruct)
        {
            Fail("a structure member cannot be a structure");
            return false;
        }
        p.paramClass = t.paramClass;
        p.type = t.type;
        p.rows = t.rows;
        p.columns = t.columns;
        p.cube = t.cube;
        // The structure's members are taken over into the parameter here, while the pointer from
        // ReadType is still good.
        if (t.structure != nullptr)
        {
            p.structName = t.structure->name;
            p.members = t.structure->members;
        }
        if (!ExpectName(p.name, "a name"))
        {
            return false;
        }
        // Compares only the first characters, so names merely containing these parts pass. GLSL
        // keeps names starting with "gl_" for itself.
        if (p.name.compare(0, 5, "vost_") == 0 || p.name.compare(0, 3, "gl_") == 0)
        {
            Fail("the name '" + p.name + "' is reserved");
            return false;
        }
        if (IsPunct('['))
        {
            Advance();
            float n = 0;
            if (!ParseNumber(n))
            {
                return false;
            }
            // The range is tested first, so the cast to int cannot overflow. The last test refuses
            // fractions: 2.5 becomes 2, which differs from 2.5. A count of 1 is stored as 1, apart
            // from the 0 that means no array.
            if (n < 1 || n > EffectLimits::kMaxElements || n != static_cast<float>(static_cast<int>(n)))
            {
                Fail("bad element count for '" + p.name + "'");
                return false;
            }
            p.elements = static_cast<int>(n);
            if (t.structure != nullptr || t.type == EffectParamType::Texture)
            {
                Fail("arrays of structures or textures are not supported");
                return false;
            }
            if (!Expect(']', "after an element count"))
            {
                return false;
            }
        }
        return true;
    }

    void ParseStruct()
    {
        Advance();
        EffectStructSource s;
        if (!ExpectName(s.name, "a structure name") || !Expect('{', "after a structure name"))
        {
            return;
        }
        TypeInfo unused;
        // Here a type that is found is the error: the name must be neither a built-in type nor an
        // earlier structure, as ReadType could not tell them apart later.
        if (ReadType(s.name, unused))
        {
            Fail("the structure name '" + s.name + "' is taken");
            return;
        }
        while (mOk && !IsPunct('}'))
        {
            EffectParamSource m;
            // The ';' must follow the declarator directly, so members have neither annotations nor
            // initial values.
            if (!ParseDeclarator(m, false) || !Expect(';', "after a structure member"))
            {
                return;
            }
            if (m.type == EffectParamType::Texture)
            {
                Fail("a structure member cannot be a texture");
                return;
            }
            if (static_cast<int>(s.members.size()) >= EffectLimits::kMaxMembers)
            {
                Fail("too many structure members");
                return;
            }
            for (const auto& other : s.members)
            {
                if (other.name == m.name)
                {
                    Fail("member '" + m.name + "' declared twice");
                    return;
                }
            }
            s.members.push_back(std::move(m));
        }
        if (!Expect('}', "after structure members"))
        {
            return;
        }
        if (IsPunct(';'))
        {
            Advance();
        }
        // Added only when complete, so a member can never name the structure it stands in.
        mOut.structs.push_back(std::move(s));
    }

    void ParseParam()
    {
        EffectParamSource p;
        if (!ParseDeclarator(p, true))
        {
            return;
        }
        // The order is fixed: brackets, annotations, then the initial value, as in "float a[2]
        // <string b = "c";> = {1, 2};".
        ParseAnnotations(p.annotations);
        if (!mOk)
        {
            return;
        }
        if (IsPunct('='))
        {
            Advance();
            if (p.paramClass == EffectParamClass::Struct || p.type == EffectParamType::Texture)
            {
                Fail("'" + p.name + "' cannot have an initial value");
                return;
            }
            // The most values the parameter can take. A float4x4 array of 2 elements allows 4 * 4
            // * 2 = 32; a single float3 has 0 elements, raised to 1, and allows 3.
            size_t size = static_cast<size_t>(p.rows) * p.columns * std::max(p.elements, 1);
            if (!ParseValues(p.initial, size))
            {
                return;
            }
            // For int parameters the values are still floats here, and the check keeps a later
            // conversion to int within range.
            if (p.type == EffectParamType::Int && !AllFitInt(p.initial))
            {
                Fail("an initial value of '" + p.name + "' does not fit an int");
                return;
            }
        }
        if (!Expect(';', "after a parameter"))
        {
            return;
        }
        for (const auto& other : mOut.params)
        {
            if (other.name == p.name)
            {
                Fail("parameter '" + p.name + "' declared twice");
                return;
            }
        }
        if (static_cast<int>(mOut.params.size()) >= EffectLimits::kMaxParams)
        {
            Fail("too many parameters");
            return;
        }
        mOut.params.push_back(std::move(p));
    }

    // The position in the table is the value that is stored, so the order of the names has a
    // meaning: changing it changes what existing effects say. The count must equal the table's
    // length.
    bool ParseEnum(const std::string& text, const char* const* names, int count, uint32_t& out)
    {
        for (int i = 0; i < count; ++i)
        {
            if (EqualNoCase(text, names[i]))
            {
                out = static_cast<uint32_t>(i);
                return true;
            }
        }
        return false;
    }

    // Reads the value of a render or sampler state. kind picks the table of words and comes from
    // the kStates tables of ParsePass and ParseSampler; the numbers have no meaning outside these
    // three methods. For example, "InvSrcAlpha" under kind 3 gives 5.
    bool ParseStateValue(const std::string& stateName, int kind, uint32_t& out)
    {
        static const char* const kBools[] = {"false", "true"};
        static const char* const kCull[] = {"None", "CW", "CCW"};
        static const char* const kCompare[] = {"Never",   "Less",     "Equal",        "LessEqual",
                                               "Greater", "NotEqual", "GreaterEqual", "Always"};
        static const char* const kBlend[] = {"Zero",      "One",         "SrcColor",  "InvSrcColor",
                                             "SrcAlpha",  "InvSrcAlpha", "DestAlpha", "InvDestAlpha",
                                             "DestColor", "InvDestColor"};
        static const char* const kOps[] = {"Add", "Subtract", "RevSubtract", "Min", "Max"};
        static const char* const kFilters[] = {"None", "Point", "Linear"};
        static const char* const kAddress[] = {"Wrap", "Mirror", "Clamp"};
        std::string word = mTok.text;
        bool ok = false;
        if (kind == 6 && mTok.kind == Tok::Number)
        {
            char* end = nullptr;
            // Base 0 lets strtol accept decimal, octal and hexadecimal, so "15", "017" and "0xF"
            // are the same mask. A value too large for long comes back as the largest long and
            // fails the range test.
            long v = std::strtol(word.c_str(), &end, 0);
            ok = end != nullptr && *end == '\0' && v >= 0 && v <= 15;
            out = static_cast<uint32_t>(v);
        }
        else if (mTok.kind == Tok::Ident || mTok.kind == Tok::Number)
        {
            switch (kind)
            {
                case 0:
                    ok = ParseEnum(word, kBools, 2, out);
                    // Switches may be written as digits as well, but only as exactly "0" or "1".
                    if (!ok && (word == "0" || word == "1"))
                    {
                        out = word == "1";
                        ok = true;
                    }
                    break;
                case 1:
                    ok = ParseEnum(word, kCull, 3, out);
                    break;
                case 2:
                    ok = ParseEnum(word, kCompare, 8, out);
                    break;
                case 3:
                    ok = ParseEnum(word, kBlend, 10, out);
                    break;
                case 4:
                    ok = ParseEnum(word, kOps, 5, out);
                    break;
                case 5:
                    ok = ParseEnum(word, kFilters, 3, out);
                    break;
                case 7:
                    ok = ParseEnum(word, kAddress, 3, out);
                    break;
                case 6:
                    if (EqualNoCase(word, "All"))
                    {
                        out = kWriteAll;
                        ok = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (!ok)
        {
            Fail("bad value '" + word + "' for state " + stateName);
            return false;
        }
        Advance();
        return true;
    }

    // Reads "sampler name(texture) { states };", where the braces and the last ';' may be left
    // out.
    void ParseSampler(EffectPassSource& pass)
    {
        Advance();
        EffectSamplerSource s;
        if (!ExpectName(s.name, "a sampler name") || !Expect('(', "after a sampler name") ||
            !ExpectName(s.texture, "a texture parameter") || !Expect(')', "after the texture parameter"))
        {
            return;
        }
        if (s.name.compare(0, 5, "vost_") == 0 || s.name.compare(0, 3, "gl_") == 0)
        {
            Fail("the name '" + s.name + "' is reserved");
            return;
        }
        const EffectParamSource* tex = nullptr;
        // Searches the parameters read so far, so the texture must be declared above the
        // technique. Parameter names are unique, which is why the loop needs no early exit.
        for (const auto& p : mOut.params)
        {
            if (p.name == s.texture)
            {
                tex = &p;
            }
        }
        if (tex == nullptr || tex->type != EffectParamType::Texture)
        {
            Fail("sampler '" + s.name + "' reads '" + s.texture + "', which is no texture parameter");
            return;
        }
        if (static_cast<int>(pass.samplers.size()) >= kMaxSamplers)
        {
            Fail("too many samplers in a pass");
            return;
        }
        if (IsPunct('{'))
        {
            // Each row gives the word in the text, the state it sets and the kind that tells
            // ParseStateValue which values fit. The search below counts to 6, so a new row needs
            // that bound raised too.
            static const struct
            {
                const char* name;
                SamplerState state;
                int kind;
            } kStates[] = {
                {"MinFilter", SamplerState::MinFilter, 5}, {"MagFilter", SamplerState::MagFilter, 5},
                {"MipFilter", SamplerState::MipFilter, 5}, {"AddressU", SamplerState::AddressU, 7},
                {"AddressV", SamplerState::AddressV, 7},   {"AddressW", SamplerState::AddressW, 7}};
            Advance();
            while (mOk && !IsPunct('}'))
            {
                std::string name;
                if (!ExpectName(name, "a sampler state"))
                {
                    return;
                }
                int found = -1;
                for (int i = 0; i < 6; ++i)
                {
                    if (EqualNoCase(name, kStates[i].name))
                    {
                        found = i;
                    }
                }
                if (found < 0)
                {
                    Fail("unknown sampler state '" + name + "'");
                    return;
                }
                uint32_t value = 0;
                if (!Expect('=', "after a sampler state") ||
                    !ParseStateValue(name, kStates[found].kind, value) ||
                    !Expect(';', "after a sampler state"))
                {
                    return;
                }
                if (static_cast<int>(s.states.size()) >= EffectLimits::kMaxStates)
                {
                    Fail("too many sampler states");
                    return;
                }
                // States are kept in the order written, and one given twice is kept twice.
                s.states.emplace_back(kStates[found].state, value);
            }
            if (!Expect('}', "after sampler states"))
            {
                return;
            }
        }
        if (IsPunct(';'))
        {
            Advance();
        }
        pass.samplers.push_back(std::move(s));
    }

    // Reads one pass: states, samplers and the two code blocks in any order. The pass joins the
    // technique only after all its checks have succeeded.
    void ParsePass(EffectTechniqueSource& tech)
    {
        Advance();
        EffectPassSource pass;
        if (!ExpectName(pass.name, "a pass name"))
        {
            return;
        }
        ParseAnnotations(pass.annotations);
        if (!mOk || !Expect('{', "after a pass name"))
        {
            return;
        }
        static const struct
        {
            const char* name;
            RenderState state;
            int kind;
        } kStates[] = {
            {"Lighting", RenderState::Lighting, 0}, {"CullMode", RenderState::CullMode, 1},
            {"ZEnable", RenderState::ZEnable, 0},   {"ZWriteEnable", RenderState::ZWriteEnable, 0},
            {"ZFunc", RenderState::ZFunc, 2},       {"AlphaBlendEnable", RenderState::AlphaBlendEnable, 0},
            {"SrcBlend", RenderState::SrcBlend, 3}, {"DestBlend", RenderState::DestBlend, 3},
            {"BlendOp", RenderState::BlendOp, 4},   {"ColorWriteEnable", RenderState::ColorWriteEnable, 6}};
        while (mOk && !IsPunct('}'))
        {
            // Recognised before the general name, since ParseSampler expects the word sampler to
            // be the current token still. A failure in there ends the loop through mOk.
            if (mTok.kind == Tok::Ident && mTok.text == "sampler")
            {
                ParseSampler(pass);
                continue;
            }
            std::string word;
            if (!ExpectName(word, "a state, sampler or code block"))
            {
                return;
            }
            if (word == "vertex" || word == "fragment")
            {
                if (mTok.kind != Tok::Code)
                {
                    Fail("expected \"\"\" code after '" + word + "'");
                    return;
                }
                std::string& code = word == "vertex" ? pass.vertexCode : pass.fragmentCode;
                // A block counts as given only when it has text, so this test and the one at the
                // end of the pass agree on what an empty block is.
                if (!code.empty())
                {
                    Fail("a second " + word + " block in pass '" + pass.name + "'");
                    return;
                }
                code = mTok.text;
                (word == "vertex" ? pass.vertexLine : pass.fragmentLine) = mTok.codeLine;
                Advance();
                if (IsPunct(';'))
                {
                    Advance();
                }
                continue;
            }
            int found = -1;
            // The bound is the number of rows in kStates and must grow with it.
            for (int i = 0; i < 10; ++i)
            {
                if (EqualNoCase(word, kStates[i].name))
                {
                    found = i;
                }
            }
            if (found < 0)
            {
                Fail("unknown state '" + word + "'");
                return;
            }
            uint32_t value = 0;
            if (!Expect('=', "after a state") || !ParseStateValue(word, kStates[found].kind, value) ||
                !Expect(';', "after a state"))
            {
                return;
            }
            if (static_cast<int>(pass.states.size()) >= EffectLimits::kMaxStates)
            {
                Fail("too many states in a pass");
                return;
            }
            pass.states.emplace_back(kStates[found].state, value);
        }
        if (!Expect('}', "after a pass"))
        {
            return;
        }
        // Both blocks are required, so whoever uses the description can rely on each pass having
        // text for its vertex and fragment code.
        if (pass.vertexCode.empty() || pass.fragmentCode.empty())
        {
            Fail("pass '" + pass.name + "' needs a vertex and a fragment block");
            return;
        }
        if (static_cast<int>(tech.passes.size()) >= EffectLimits::kMaxPasses)
        {
            Fail("too many passes");
            return;
        }
        tech.passes.push_back(std::move(pass));
    }

    // Reads a technique and its passes. The word pass is left as the current token for ParsePass
    // to step over.
    void ParseTechnique()
    {
        Advance();
        EffectTechniqueSource tech;
        if (!ExpectName(tech.name, "a technique name"))
        {
            return;
        }
        ParseAnnotations(tech.annotations);
        if (!mOk || !Expect('{', "after a technique name"))
        {
            return;
        }
        while (mOk && !IsPunct('}'))
        {
            if (mTok.kind != Tok::Ident || mTok.text != "pass")
            {
                Fail("expected 'pass'");
                return;
            }
            ParsePass(tech);
        }
        if (!Expect('}', "after a technique"))
        {
            return;
        }
        if (IsPunct(';'))
        {
            Advance();
        }
        // Names are compared only once the whole technique has been read, so an error inside a
        // pass is reported ahead of a repeated name.
        for (const auto& other : mOut.techniques)
        {
            if (other.name == tech.name)
            {
                Fail("technique '" + tech.name + "' declared twice");
                return;
            }
        }
        if (static_cast<int>(mOut.techniques.size()) >= EffectLimits::kMaxTechniques)
        {
            Fail("too many techniques");
            return;
        }
        mOut.techniques.push_back(std::move(tech));
    }

    Lexer mLexer;
    // Filled while parsing and read back to resolve structures and textures. After a failure it
    // may hold part of the text, which ParseEffectText throws away.
    EffectSource& mOut;
    Token mTok;
    bool mOk = true;
    std::string mError;
    int mErrorLine = 0;
};

} // namespace

bool ParseEffectText(const char* text, size_t length, EffectSource& out, std::string& error)
{
    out = EffectSource();
    if (text == nullptr)
    {
        error = "line 0: no effect text";
        return false;
    }
    // The length may include an ending zero: for "float a;" passed with length 9, the zero is
    // found at 8 and the length becomes 8. This comes before the length check, so only the part in
    // front of the zero counts towards kMaxText.
    const void* zero = std::memchr(text, '\0', length);
    if (zero != nullptr)
    {
        length = static_cast<size_t>(static_cast<const char*>(zero) - text);
    }
    if (length > EffectLimits::kMaxText)
    {
        error = "line 0: effect text too long";
        return false;
    }
    Parser parser(text, length, out);
    if (!parser.Run(error))
    {
        // Drops the declarations read before the error, so a caller never sees half an effect.
        out = EffectSource();
        return false;
    }
    return true;
}

} // namespace platform
