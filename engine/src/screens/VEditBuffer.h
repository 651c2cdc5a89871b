// VEditBuffer: a short line of text being typed, with a cursor.
//
// The text holds at most `capacity` bytes and is edited by whole characters:
// a byte below 0x80, a UTF-8 sequence, or an inline image code (0x7F and its
// 12 payload bytes), so Backspace, Delete and the cursor keys never split
// one. Typing and pasting put in only valid, printable characters; a pasted
// image-code lead byte, a control byte or a broken UTF-8 sequence is dropped.
// Keys are read from the input handler's state blocks once per frame; a held
// key repeats after 0.25 s, then every 0.05 s. Main thread only.
#pragma once

#include "foundation/VString.h"

#include <cstdint>
#include <string>

class VInputHandler;

class VEditBuffer
{
public:
    static constexpr int32_t kDefaultCapacity = 24;

    VEditBuffer();

    // Empties the text and sets the byte limit.
    void Reset(int32_t newCapacity);
    // The text's whole characters that fit, cursor at the end.
    void Assign(const VString& value, float now);
    VString ToString() const;

    // One character byte; false when full or when the byte is not a
    // printable character of its own (control bytes, 0x7F, bytes >= 0x80).
    bool InsertChar(uint8_t c, float now);
    // The text's whole printable characters in order, until one does not
    // fit; the others are skipped. True when anything went in.
    bool InsertText(const char* bytes, std::size_t size, float now);

    // One frame of keys: typing, Backspace, Delete, the cursor keys, Home,
    // End, Ctrl+C and Ctrl+V. True when the text changed.
    bool HandleKeys(VInputHandler& input, float now);
    // The clipboard's first non-empty line, as typed text.
    bool PasteText(const VString& clipboard, float now);

    const char* GetText() const { return buffer.c_str(); }
    int32_t GetLength() const { return static_cast<int32_t>(buffer.size()); }
    int32_t GetCursor() const { return cursor; }
    int32_t GetCapacity() const { return capacity; }
    float GetLastEditTime() const { return lastEditTime; }
    // Moves the cursor to a character boundary at or before the byte offset.
    void SetCursor(int32_t offset, float now);

    // Key codes it reads.
    static constexpr uint8_t kKeyEscape = 0x01;
    static constexpr uint8_t kKeyBackspace = 0x0E;
    static constexpr uint8_t kKeyTab = 0x0F;
    static constexpr uint8_t kKeyEnter = 0x1C;
    static constexpr uint8_t kKeyLeftCtrl = 0x1D;
    static constexpr uint8_t kKeyGrave = 0x29;
    static constexpr uint8_t kKeyLeftShift = 0x2A;
    static constexpr uint8_t kKeyC = 0x2E;
    static constexpr uint8_t kKeyV = 0x2F;
    static constexpr uint8_t kKeyRightShift = 0x36;
    static constexpr uint8_t kKeyLeftAlt = 0x38;
    static constexpr uint8_t kKeyCapsLock = 0x3A;
    static constexpr uint8_t kKeyPadEnter = 0x9C;
    static constexpr uint8_t kKeyRightCtrl = 0x9D;
    static constexpr uint8_t kKeyRightAlt = 0xB8;
    static constexpr uint8_t kKeyHome = 0xC7;
    static constexpr uint8_t kKeyUp = 0xC8;
    static constexpr uint8_t kKeyLeft = 0xCB;
    static constexpr uint8_t kKeyRight = 0xCD;
    static constexpr uint8_t kKeyEnd = 0xCF;
    static constexpr uint8_t kKeyDown = 0xD0;
    static constexpr uint8_t kKeyDelete = 0xD3;

private:
    bool InsertBytes(const char* bytes, std::size_t size, float now);
    int32_t PreviousBoundary(int32_t offset) const;
    int32_t NextBoundary(int32_t offset) const;

    std::string buffer;
    int32_t capacity = kDefaultCapacity;
    int32_t cursor = 0;
    float lastEditTime = 0.0f;
};
