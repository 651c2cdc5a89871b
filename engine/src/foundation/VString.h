// VString: the engine's text value.
//
// A byte string with a zero terminator that also knows how many displayable
// characters it holds. A character is a byte 0x00..0x7E, a byte 0x80..0xFF with
// the continuation bytes (10xxxxxx) behind it, or a 13-byte inline image code
// that starts with 0x7F:
//   [0] 0x7F  [1..4] image-set id  [5..8] image id  [9] literal flag  [10..12] reserved
// (ids are HashedString ids, little-endian). The payload may hold zero bytes,
// which is why engine texts are measured with StrLength, not strlen.
//
// Strings are values: every copy owns exactly length + 1 bytes. Empty strings
// share one static empty text that is never written or freed.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VVec4.h"

#include <cstddef>
#include <cstdint>

// Engine length of a text: bytes up to the zero byte, stepping over 13 bytes at
// each 0x7F so that a zero inside an image code does not end the text. With a
// size >= 0 nothing at or beyond text[size] is read and the result is at most
// size; give the size whenever it is known (texts from outside always), since
// a 0x7F that lost its payload would otherwise step past the end. Null gives 0.
int32_t StrLength(const char* text, int32_t size = -1);

// New buffer (delete[]) of min(limit, StrLength(text, limit)) bytes and a zero
// byte (all of the text when limit < 0); null for a null text.
char* StrDupLimited(const char* text, int32_t limit);

// New buffer (delete[]) holding both byte runs and a zero byte; null when either is null.
char* StrJoin(const char* first, int32_t firstLength, const char* second, int32_t secondLength);

class VString
{
public:
    static constexpr uint8_t kImageCodeByte = 0x7F;
    static constexpr int32_t kImageCodeLength = 13;

    enum TextKind : int32_t
    {
        kNotScanned = 0,
        kAscii = 1,    // every byte below 0x80
        kExtended = 2, // some byte 0x80 or above
    };

    VString();
    // Null gives the empty string. limit >= 0 takes at most limit bytes, and
    // also bounds the measuring, so no byte at or beyond text[limit] is read.
    VString(const char* text, int32_t limit = -1);
    VString(const VString& other);
    VString(VString&& other) noexcept;
    // The table's text of the id; the empty string when it has none.
    explicit VString(HashedString id);
    virtual ~VString();

    VString& operator=(const VString& other);
    VString& operator=(VString&& other) noexcept;
    VString& operator=(const char* text);
    VString& operator+=(const VString& other);
    VString& operator+=(const char* text);
    VString operator+(const VString& other) const;
    VString operator+(const char* text) const;

    // Text made of outside bytes (file and package names, file contents,
    // network replies, user input, system names): at most size bytes, measured
    // within them, so a 0x7F that lost its payload never reads past the end.
    // Every such text enters the engine through one of these.
    static VString FromOutside(const char* bytes, size_t size);
    // Outside bytes that end at their first zero byte (system names, argv).
    static VString FromOutside(const char* terminated);

    // Byte-wise over the engine lengths, case-sensitive: a zero byte inside an
    // image code does not end the comparison, so texts with different codes
    // differ.
    bool operator==(const VString& other) const;
    bool operator!=(const VString& other) const { return !(*this == other); }
    // Byte-wise up to the first zero byte, so that any zero-terminated text
    // (outside ones too) may be given; a null text equals exactly the empty
    // strings. Texts that may hold image codes compare as VStrings.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Byte-wise order over the engine lengths (bytes unsigned; a text before
    // its longer continuations), consistent with ==.
    bool operator<(const VString& other) const;
    // ASCII case-insensitive: with a C text up to its first zero byte (a
    // null text equals exactly the empty strings), with a VString over the
    // engine lengths.
    bool EqualsNoCase(const char* text) const;
    bool EqualsNoCase(const VString& other) const;

    // Byte slices; the results are not counted (character count -1).
    // A negative n counts from the end.
    VString Left(int32_t n) const;
    VString Right(int32_t n) const;
    VString Mid(int32_t start, int32_t count) const;
    // Without leading and trailing bytes 0x09..0x0D and 0x20.
    VString Trim() const;

    // Byte offset of the first sub at or after from; -1 when absent or sub is empty.
    int32_t Find(const VString& sub, int32_t from = 0) const;
    // Pieces between non-overlapping delimiters into out; returns their number
    // (0 and an empty out for an empty delimiter).
    int32_t Split(const VString& delimiter, VArray<VString>& out) const;
    // Empty for an empty find.
    VString Replace(const VString& find, const VString& replacement) const;
    // Each backslash followed by 'n' becomes a line feed.
    VString UnescapeNewlines() const;
    // Each "<img>set:image<img>" or "<img>set:image:no<img>" becomes an image code.
    VString ExpandImageTokens() const;
    // 'A'..'Z' lowered; image codes are copied untouched.
    VString ToLower() const;
    bool HasOuterSpace() const;
    bool HasNoUpperCase() const;
    void ScanTextKind();

    // Characters that start within the first limit bytes (all when limit < 0).
    int32_t CountChars(int32_t limit = -1) const;
    // Offset just past the first n characters (clamped to the count; 0 when uncounted).
    int32_t ByteOffsetOfChar(int32_t n) const;
    // Frees *destination (a delete[] buffer, or the shared empty text, or null)
    // and stores a new copy there; returns the byte length.
    int32_t CopyOut(char** destination) const;

    // Parsed as is, or trimmed and lower-cased when the text needs it.
    int32_t ToInt() const;
    float ToFloat() const;
    // Divided by 100 when the text ends in "%".
    float ToFloatPercent() const;
    bool ToBool() const;
    int32_t ToHexInt() const;
    // Up to four space-separated floats as x, y, z, w; the missing ones 0.
    VVec4 ToVec4() const;
    HashedString ToHashedId() const;

    const char* GetText() const { return mText; }
    int32_t GetLength() const { return mLength; }
    int32_t GetCharCount() const { return mCharCount; }
    int32_t GetTextKind() const { return mKind; }
    bool IsEmpty() const { return mLength == 0; }

    // The one shared empty text.
    static const char* EmptyText();

private:
    // Takes exactly length bytes; the result is counted.
    static VString FromBytes(const char* bytes, int32_t length, bool count);
    void Adopt(char* text, int32_t length);
    void Release();
    VString ParseForm() const;

    char* mText;
    int32_t mLength;
    int32_t mCharCount;
    int32_t mKind;
};
