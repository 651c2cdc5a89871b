// Well-formedness check of the vdd tool's XML input.
#include "StrictXml.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vddtool
{

namespace
{

// The four whitespace characters of XML, tested directly because std::isspace follows the locale
// and also takes form feed and vertical tab.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Takes unsigned char because a byte of a multi-byte UTF-8 character would be negative in a signed
// char and miss the 0x80 test. Those bytes are accepted without being decoded.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameByte(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// A start tag still waiting for its end tag. The offset of its '<' becomes a line and column only
// when a message needs it.
struct Open
{
    std::string name;
    size_t at;
};

// One pass over the text, with mPos as the cursor and mOpen as the stack of unclosed elements. Run
// looks at what follows each '<' and hands the tag to StartTag or EndTag. These leave mPos behind
// the tag on success; on failure they fill error through Fail and Run passes the false on. Nothing
// resets the members, so one Checker serves one Run.
class Checker
{
public:
    explicit Checker(const std::string& text) : mText(text) {}

    bool Run(std::string& error)
    {
        bool rootSeen = false;
        while (mPos < mText.size())
        {
            const size_t start = mPos;
            const char c = mText[mPos];
            if (c != '<')
            {
                if (mOpen.empty())
                {
                    if (!IsSpace(c))
                    {
                        return Fail(start,
                                    rootSeen ? "text after the document element"
                                             : "text before the document element",
                                    error);
                    }
                    ++mPos;
                    continue;
                }
                // Text inside an element is passed over byte by byte until the next '<'.
                ++mPos;
                continue;
            }
            if (Next(1) == '?')
            {
                // Anything starting with "<?" comes here, so it is accepted just once, as the
                // first thing after leading whitespace. A comment in front of it already makes
                // start differ from FirstNonSpace.
                if (rootSeen || !mOpen.empty() || start != FirstNonSpace())
                {
                    return Fail(start, "a declaration may only open the document", error);
                }
                if (!SkipTo(start, "?>", "unclosed declaration", error))
                {
                    return false;
                }
                continue;
            }
            if (Next(1) == '!')
            {
                // At the end of the text compare sees fewer than four characters, so a cut-off
                // "<!-" is refused here too.
                if (mText.compare(start, 4, "<!--") != 0)
                {
                    return Fail(start, "DOCTYPE and CDATA sections are not read", error);
                }
                // Searching from start + 4 keeps the two dashes of "<!--" from counting as part of
                // the closing "-->".
                const size_t end = mText.find("-->", start + 4);
                const size_t gt = mText.find('>', start + 4);
                if (end == std::string::npos)
                {
                    return Fail(start, "unclosed comment", error);
                }
                // The first '>' must be the one that ends "-->", at end + 2. In "<!--a>b-->" end
                // is 7 and gt is 5, and 5 < 9, so the fault is reported at column 6.
                if (gt < end + 2)
                {
                    return Fail(gt, "'>' inside a comment", error);
                }
                mPos = end + 3;
                continue;
            }
            if (Next(1) == '/')
            {
                if (!EndTag(start, error))
                {
                    return false;
                }
                continue;
            }
            // Both conditions are needed: rootSeen is also true for each nested element, where
            // mOpen is not empty.
            if (mOpen.empty() && rootSeen)
            {
                return Fail(start, "an element after the document element", error);
            }
            bool selfClosing = false;
            std::string name;
            if (!StartTag(start, name, selfClosing, error))
            {
                return false;
            }
            rootSeen = true;
            // A self-closing element is complete and never goes on the stack; rootSeen still
            // records it, so "<a/><b/>" is refused at the second element.
            if (!selfClosing)
            {
                mOpen.push_back(Open{name, start});
            }
        }
        // The innermost open element is named: "<a><b>" reports <b>, opened at column 4, at the
        // end of the text.
        if (!mOpen.empty())
        {
            const Open& last = mOpen.back();
            return Fail(mText.size(), "<" + last.name + "> opened at " + Where(last.at) + " is not closed",
                        error);
        }
        if (!rootSeen)
        {
            return Fail(mText.size(), "no document element", error);
        }
        return true;
    }

private:
    // Past the end this gives '\0', which matches none of '?', '!' and '/', so a lone final '<'
    // needs no bounds check in Run.
    char Next(size_t ahead) const { return mPos + ahead < mText.size() ? mText[mPos + ahead] : '\0'; }

    size_t FirstNonSpace() const
    {
        size_t i = 0;
        while (i < mText.size() && IsSpace(mText[i]))
        {
            ++i;
        }
        return i;
    }

    std::string Where(size_t at) const
    {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < at && i < mText.size(); ++i)
        {
            if (mText[i] == '\n')
            {
                ++line;
                column = 1;
            }
            else
            {
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    bool Fail(size_t at, const std::string& what, std::string& error) const
    {
        error = Where(at) + ": " + what;
        return false;
    }

    bool SkipTo(size_t start, const char* end, const char* what, std::string& error)
    {
        const size_t found = mText.find(end, start);
        if (found == std::string::npos)
        {
            return Fail(start, what, error);
        }
        mPos = found + std::char_traits<char>::length(end);
        return true;
    }

    void SkipSpace()
    {
        while (mPos < mText.size() && IsSpace(mText[mPos]))
        {
            ++mPos;
        }
    }

    // On failure mPos stays on the byte that cannot start a name, and callers report that place.
    // On success it is just behind the name.
    bool Name(std::string& out)
    {
        const size_t start = mPos;
        if (mPos >= mText.size() || !IsNameStart(static_cast<unsigned char>(mText[mPos])))
        {
            return false;
        }
        while (mPos < mText.size() && IsNameByte(static_cast<unsigned char>(mText[mPos])))
        {
            ++mPos;
        }
        out = mText.substr(start, mPos - start);
        return true;
    }

    bool StartTag(size_t start, std::string& name, bool& selfClosing, std::string& error)
    {
        mPos = start + 1;
        if (!Name(name))
        {
            return Fail(mPos, "an element name must follow '<'", error);
        }
        std::vector<std::string> seen;
        for (;;)
        {
            // Remembers whether whitespace came before the next attribute. In <a b="1"c="2">
            // SkipSpace does not move after the first value, so mPos equals before and c is
            // refused at column 9. The closing '>' and '/>' are tested first because they need no
            // space.
            const size_t before = mPos;
            SkipSpace();
            if (mPos >= mText.size())
            {
                return Fail(start, "unclosed tag <" + name, error);
            }
            if (mText[mPos] == '>')
            {
                ++mPos;
                return true;
            }
            if (mText.compare(mPos, 2, "/>") == 0)
            {
                mPos += 2;
                selfClosing = true;
                return true;
            }
            std::string attribute;
            const size_t attributeAt = mPos;
            if (mPos == before || !Name(attribute))
            {
                return Fail(mPos, "expected an attribute, '>' or '/>' in <" + name + ">", error);
            }
            for (const std::string& other : seen)
            {
                if (other == attribute)
                {
                    return Fail(attributeAt, "attribute " + attribute + " appears twice", error);
                }
            }
            seen.push_back(attribute);
            SkipSpace();
            if (mPos >= mText.size() || mText[mPos] != '=')
            {
                return Fail(mPos, "attribute " + attribute + " has no '=' and value", error);
            }
            ++mPos;
            SkipSpace();
            // The opening quote is kept so that the other kind may stand inside the value. At the
            // end of the text '\0' takes its place and fails the test below.
            const char quote = mPos < mText.size() ? mText[mPos] : '\0';
            if (quote != '"' && quote != '\'')
            {
                return Fail(mPos, "the value of attribute " + attribute + " is not quoted", error);
            }
            const size_t valueStart = mPos;
            ++mPos;
            // A forgotten closing quote mostly shows up in this loop, at the next '<' or '>', and
            // not at the end of the text.
            while (mPos < mText.size() && mText[mPos] != quote)
            {
                if (mText[mPos] == '<')
                {
                    return Fail(mPos, "'<' inside an attribute value", error);
                }
                if (mText[mPos] == '>')
                {
                    return Fail(mPos, "'>' inside an attribute value (write &gt;)", error);
                }
                ++mPos;
            }
            if (mPos >= mText.size())
            {
                // Points at the opening quote, since the end of the text would not help to find
                // it.
                return Fail(valueStart, "unclosed attribute value", error);
            }
            ++mPos;
        }
    }

    bool EndTag(size_t start, std::string& error)
    {
        mPos = start + 2;
        std::string name;
        if (!Name(name))
        {
            return Fail(mPos, "an element name must follow '</'", error);
        }
        SkipSpace();
        if (mPos >= mText.size() || mText[mPos] != '>')
        {
            return Fail(mPos, "end tag </" + name + " is not closed by '>'", error);
        }
        ++mPos;
        // Must come before the name test, because back() on an empty vector is undefined.
        if (mOpen.empty())
        {
            return Fail(start, "</" + name + "> closes nothing", error);
        }
        // Only the innermost element may close, so "<a><b></a>" fails at "</a>" although <a> is
        // open. Names are compared byte for byte, case included.
        if (mOpen.back().name != name)
        {
            return Fail(start,
                        "</" + name + "> does not match <" + mOpen.back().name + "> opened at " +
                            Where(mOpen.back().at),
                        error);
        }
        mOpen.pop_back();
        return true;
    }

    // A reference, not a copy: the text must outlive the Checker. CheckWellFormed keeps to this by
    // using a temporary within one statement.
    const std::string& mText;
    size_t mPos = 0;
    std::vector<Open> mOpen;
};

} // namespace

bool CheckWellFormed(const std::string& text, std::string& error)
{
    return Checker(text).Run(error);
}

} // namespace vddtool
