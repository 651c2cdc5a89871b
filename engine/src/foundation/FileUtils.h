// Direct file access for the engine: existence, whole-file reads, copies,
// renames, the file checksum, folder listings and the length-prefixed texts
// inside the engine's binary files.
//
// Paths are engine paths (see PathUtils.h); the platform layer maps them.
// Nothing here shows a message or logs: results say what happened.
#pragma once

#include "foundation/HashedString.h"
#include "foundation/VArray.h"
#include "foundation/VString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Opens the file at an engine path with a C library mode ("rb", "wb", ...).
// Null for a null or empty path or when the open fails. The caller closes it.
std::FILE* OpenEngineFile(const char* path, const char* mode);

// The rest of an open binary file from its start: a new buffer (delete[]) of
// size + 1 bytes with a 0 byte after the data in *out; returns the size.
// -1 and a null buffer when the size cannot be learnt or the read falls short.
int64_t ReadWholeFile(std::FILE* file, char** out);

// True for an existing regular file; false for null, empty, folders, missing.
bool FileExists(const char* path);

// Copies the source's bytes over the destination (created or truncated).
// False when either path is null or empty, the source cannot be read or the
// destination not written; the destination is left alone when the source
// cannot be read.
bool CopyFileContents(const char* destination, const char* source);

// XOR of the file's 32-bit little-endian words, a last partial word padded
// with zero bytes; 0 for an empty file. out is set to 0 first. False when the
// file does not exist, cannot be opened or cannot be read to its end.
bool ComputeFileChecksum(const char* path, uint32_t& out);

// Appends to out the files of folder + subpath whose names match the pattern
// ("*", "?", case ignored), each as subpath followed by the name. Hidden
// entries are skipped. With recurse set, matching folders are walked too (as
// with Windows searches, the pattern also selects the folders walked: use "*"
// to walk all). folder and subpath are joined as they are, so a non-empty one
// ends with "\".
void ListFiles(const VString& folder, const char* pattern, VArray<VString>& out, bool recurse,
               const VString& subpath = VString());

// The same walk, appending the matching visible folders (subpath followed by
// the name, no trailing "\") instead of the files.
void ListFolders(const VString& folder, const char* pattern, VArray<VString>& out, bool recurse,
                 const VString& subpath = VString());

// Moves the existing file to the new path, replacing a file already there in
// one step. False (nothing changed) when the existing file is missing or the
// move fails.
bool RenameFile(const char* newPath, const char* existingPath);

// Replaces the file at an engine path with the bytes. They are written first
// beside it, under the path with partSuffix added, and swapped in one step, so
// a failed write never loses the old file; the leftover is removed. A file
// that holds exactly these bytes already is not written again. False for a
// null or empty path or when the write or the swap fails.
bool WriteFileReplacing(const char* path, const std::string& bytes, const char* partSuffix = ".part");

// Little-endian writers for binary files built in memory; a float goes as its
// IEEE bits.
void AppendU32LE(std::string& out, uint32_t value);
void AppendF32LE(std::string& out, float value);

// Stored texts longer than this are refused as damage by default.
constexpr uint32_t kMaxLengthPrefixedText = 1023;

// Writes a u32 little-endian byte count and the bytes. False on a short write.
bool WriteLengthPrefixedText(std::FILE* file, const char* text, uint32_t length);
bool WriteLengthPrefixedText(std::FILE* file, const VString& text);

// The id's text as a length-prefixed text (an id without text is written empty).
bool WriteHashedText(std::FILE* file, HashedString id);

// Reads one length-prefixed text. False (file position undefined, out
// emptied) when the count exceeds maxLength or the file ends first. Text from
// a zero byte on is dropped, as for any engine text.
bool ReadLengthPrefixedText(std::FILE* file, VString& out, uint32_t maxLength = kMaxLengthPrefixedText);

// Reads a length-prefixed text and interns it.
bool ReadHashedText(std::FILE* file, HashedString& out);

// The same over bytes in memory: reads at offset and moves it past the text.
// False (offset unchanged, out emptied) when the text would run past size.
bool ReadLengthPrefixedText(const uint8_t* data, std::size_t size, std::size_t& offset, VString& out,
                            uint32_t maxLength = kMaxLengthPrefixedText);
bool ReadHashedText(const uint8_t* data, std::size_t size, std::size_t& offset, HashedString& out);
