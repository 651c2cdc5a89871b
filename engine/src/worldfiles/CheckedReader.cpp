// The world files' checked reads and their reasons.
#include "worldfiles/CheckedReader.h"

// Turns failed cursor reads into a reason in the caller's string plus a false result, which lets
// callers join reads with || and &&. Each failure overwrites mError, so a caller must stop at the
// first false to keep the reason that names the real cause.
bool CheckedReader::Fail(const std::string& reason)
{
    mError = reason;
    return false;
}

bool CheckedReader::Short(const std::string& what)
{
    return Fail(what + " runs past the end of the file");
}

bool CheckedReader::Int(int32_t& out, const std::string& what)
{
    return mCursor.ReadI32(out) || Short(what);
}

bool CheckedReader::Text(VString& out, uint32_t limit, const std::string& what)
{
    int32_t length = 0;
    switch (mCursor.ReadText(out, limit, &length))
    {
    case ByteCursor::TextResult::Ok:
        return true;
    case ByteCursor::TextResult::Short:
        return Short(what);
    case ByteCursor::TextResult::TooLong:
        break;
    }
    // TooLong covers both a negative and an oversized length; the value ReadText stored tells them
    // apart.
    if (length < 0)
    {
        return Fail(what + " has the negative length " + std::to_string(length));
    }
    return Fail(what + " of " + std::to_string(length) + " bytes is longer than " + std::to_string(limit));
}

bool CheckedReader::Count(int32_t& out, int32_t limit, std::size_t itemSize, const std::string& what)
{
    if (!Int(out, what))
    {
        return false;
    }
    if (out < 0 || out > limit)
    {
        return Fail(what + " " + std::to_string(out) + " is outside 0.." + std::to_string(limit));
    }
    // Checked after the limit: 5 items of 8 bytes need 40 bytes left.
    if (!mCursor.Holds(out, itemSize))
    {
        return Fail(what + " " + std::to_string(out) + " is more than the bytes left hold");
    }
    return true;
}
