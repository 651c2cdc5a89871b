// Direct file access on the platform layer's files.
#include "foundation/FileUtils.h"

#include "platform/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// Maps engine paths through the platform layer and works on the files behind them, some through C
// library streams and some through the platform's whole-file calls. Both folder listings run one
// recursive walk, told by a flag whether to collect files or folders. Stored texts are a four-byte
// little-endian count followed by the bytes; the stream and memory readers apply the same limits,
// and the hashed-name functions are built on them. Failures come back as return values, and a
// failed read leaves its output emptied rather than stale.
bool IsEmptyText(const char* text)
{
    return text == nullptr || text[0] == 0;
}

std::string SystemPath(const char* enginePath)
{
    return platform::MapPath(enginePath);
}

void Walk(const VString& folder, const char* pattern, VArray<VString>& out, bool recurse,
          const VString& subpath, bool wantFolders)
{
    // Only the joined path is mapped; the names collected in out stay relative to folder.
    std::string where = SystemPath((folder + subpath).GetText());
    if (where.empty())
    {
        where = ".";
    }
    std::vector<platform::FolderEntry> entries;
    // A folder that cannot be listed ends only its own branch; the walk that called this one goes
    // on.
    if (!platform::ListFolder(where, pattern != nullptr ? pattern : "", entries))
    {
        return;
    }
    for (const platform::FolderEntry& entry : entries)
    {
        // Hidden folders are dropped before the recursion below, so nothing beneath them is listed
        // either.
        if (entry.hidden)
        {
            continue;
        }
        const VString name = subpath + VString(entry.name.c_str(), static_cast<int32_t>(entry.name.size()));
        if (entry.isFolder)
        {
            if (wantFolders)
            {
                out.Add(name);
            }
            if (recurse)
            {
                // The name with its backslash becomes the next subpath: from "maps\" and the
                // folder "old", a file x.txt is listed as "maps\old\x.txt".
                Walk(folder, pattern, out, recurse, name + "\\", wantFolders);
            }
        }
        else if (!wantFolders)
        {
            out.Add(name);
        }
    }
}

bool WriteBytes(std::FILE* file, const void* data, std::size_t size)
{
    // A zero size succeeds before fwrite is reached, which lets an empty text come with a null
    // pointer.
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}
} // namespace

std::FILE* OpenEngineFile(const char* path, const char* mode)
{
    if (IsEmptyText(path) || mode == nullptr)
    {
        return nullptr;
    }
    return std::fopen(SystemPath(path).c_str(), mode);
}

int64_t ReadWholeFile(std::FILE* file, char** out)
{
    *out = nullptr;
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        return -1;
    }
    // The extra byte holds the closing 0, so an empty file still yields a buffer to delete.
    // nothrow turns a failed allocation into -1 instead of an exception.
    char* buffer = new (std::nothrow) char[static_cast<std::size_t>(size) + 1];
    if (buffer == nullptr)
    {
        return -1;
    }
    // *out is set only after this check, so a short read frees the buffer here and leaves the
    // caller with null.
    if (std::fread(buffer, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size))
    {
        delete[] buffer;
        return -1;
    }
    buffer[size] = 0;
    *out = buffer;
    return size;
}

bool FileExists(const char* path)
{
    return !IsEmptyText(path) && platform::FileExists(SystemPath(path));
}

bool CopyFileContents(const char* destination, const char* source)
{
    if (IsEmptyText(destination) || IsEmptyText(source))
    {
        return false;
    }
    // The platform call takes the source first, the reverse of this function's own order.
    return platform::CopyFile(SystemPath(source), SystemPath(destination));
}

bool ComputeFileChecksum(const char* path, uint32_t& out)
{
    out = 0;
    // This also turns folders away, which fopen can open for reading on POSIX systems.
    if (!FileExists(path))
    {
        return false;
    }
    std::FILE* file = OpenEngineFile(path, "rb");
    if (file == nullptr)
    {
        return false;
    }
    // Blocks are whole words, so only the last read can end inside a word.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<uint8_t> block(kBlock);
    uint32_t sum = 0;
    std::size_t got = 0;
    while ((got = std::fread(block.data(), 1, kBlock, file)) > 0)
    {
        for (std::size_t i = 0; i < got; i += 4)
        {
            uint32_t word = 0;
            // Bytes past got are skipped and stay zero in the word. A file of 01 02 03 04 05 gives
            // the words 0x04030201 and 0x00000005, and so the sum 0x04030204.
            for (std::size_t b = 0; b < 4 && i + b < got; ++b)
            {
                word |= static_cast<uint32_t>(block[i + b]) << (8 * b);
            }
            sum ^= word;
        }
        if (got < kBlock)
        {
            break;
        }
    }
    // A short block means either the end of the file or an error; only ferror tells them apart,
    // and it must be asked before the stream is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        return false;
    }
    out = sum;
    return true;
}

void ListFiles(const VString& folder, const char* pattern, VArray<VString>& out, bool recurse,
               const VString& subpath)
{
    Walk(folder, pattern, out, recurse, subpath, false);
}

void ListFolders(const VString& folder, const char* pattern, VArray<VString>& out, bool recurse,
                 const VString& subpath)
{
    Walk(folder, pattern, out, recurse, subpath, true);
}

bool RenameFile(const char* newPath, const char* existingPath)
{
    if (!FileExists(existingPath) || IsEmptyText(newPath))
    {
        return false;
    }
    return platform::ReplaceFile(SystemPath(existingPath), SystemPath(newPath));
}

bool WriteFileReplacing(const char* path, const std::string& bytes, const char* partSuffix)
{
    if (IsEmptyText(path) || IsEmptyText(partSuffix))
    {
        return false;
    }
    const std::string real = SystemPath(path);
    // Settings and bindings are written back at every exit, mostly unchanged:
    // a file that holds the bytes already is left alone (no write, no flush).
    platform::FileInfo info;
    // Comparing sizes first spares reading a file that must differ anyway.
    if (platform::GetFileInfo(real, info) && !info.isFolder && info.size == bytes.size())
    {
        std::vector<std::uint8_t> held;
        // The size is checked again on the bytes read, because the file may have changed since and
        // std::equal takes held.size() bytes from the new data.
        if (platform::ReadWholeFile(real, held) && held.size() == bytes.size() &&
            std::equal(held.begin(), held.end(), reinterpret_cast<const std::uint8_t*>(bytes.data())))
        {
            return true;
        }
    }
    const std::string part = real + partSuffix;
    // The swap runs only after a complete write. When either step fails, the part file is deleted
    // and false is returned.
    if (!platform::WriteWholeFile(part, bytes.data(), bytes.size()) || !platform::ReplaceFile(part, real))
    {
        platform::DeleteFile(part);
        return false;
    }
    return true;
}

void AppendU32LE(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

void AppendF32LE(std::string& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU32LE(out, bits);
}

bool WriteLengthPrefixedText(std::FILE* file, const char* text, uint32_t length)
{
    if (file == nullptr || (text == nullptr && length > 0))
    {
        return false;
    }
    // Shifting the bytes out fixes the order on any machine: a length of 300 is stored as 2C 01 00
    // 00.
    const uint8_t count[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    return WriteBytes(file, count, sizeof(count)) && WriteBytes(file, text, length);
}

bool WriteLengthPrefixedText(std::FILE* file, const VString& text)
{
    return WriteLengthPrefixedText(file, text.GetText(), static_cast<uint32_t>(text.GetLength()));
}

bool WriteHashedText(std::FILE* file, HashedString id)
{
    const char* text = id.GetText();
    if (text == nullptr)
    {
        // A name without text still writes its count of 0, so the fields after it keep their
        // place.
        return WriteLengthPrefixedText(file, "", 0);
    }
    return WriteLengthPrefixedText(file, VString::FromOutside(text));
}

bool ReadLengthPrefixedText(std::FILE* file, VString& out, uint32_t maxLength)
{
    out = VString();
    uint8_t count[4];
    if (file == nullptr || std::fread(count, 1, sizeof(count), file) != sizeof(count))
    {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(count[0]) | (static_cast<uint32_t>(count[1]) << 8) |
                            (static_cast<uint32_t>(count[2]) << 16) | (static_cast<uint32_t>(count[3]) << 24);
    // Checked before the buffer is allocated, so a damaged count cannot ask for gigabytes. The
    // second bound keeps the int32_t cast below valid even when the caller passes a larger
    // maxLength.
    if (length > maxLength || length > 0x7FFFFFFFu)
    {
        return false;
    }
    std::vector<char> bytes(length);
    if (length > 0 && std::fread(bytes.data(), 1, length, file) != length)
    {
        return false;
    }
    out = VString(bytes.data(), static_cast<int32_t>(length));
    return true;
}

bool ReadHashedText(std::FILE* file, HashedString& out)
{
    VString text;
    if (!ReadLengthPrefixedText(file, text))
    {
        out = HashedString::None();
        return false;
    }
    out = HashedString::FromText(text.GetText());
    return true;
}

bool ReadLengthPrefixedText(const uint8_t* data, std::size_t size, std::size_t& offset, VString& out,
                            uint32_t maxLength)
{
    out = VString();
    // offset is compared with size first, because the unsigned subtraction would wrap if offset
    // were larger.
    if (data == nullptr || offset > size || size - offset < 4)
    {
        return false;
    }
    const uint8_t* at = data + offset;
    const uint32_t length = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                            (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
    // The length is compared with the bytes left after the count; adding it to offset instead
    // could overflow.
    if (length > maxLength || length > 0x7FFFFFFFu || size - offset - 4 < length)
    {
        return false;
    }
    out = VString(reinterpret_cast<const char*>(at + 4), static_cast<int32_t>(length));
    // Moved only on success: a text of 5 bytes read at offset 10 leaves it at 19, ready for the
    // next field.
    offset += 4 + static_cast<std::size_t>(length);
    return true;
}

bool ReadHashedText(const uint8_t* data, std::size_t size, std::size_t& offset, HashedString& out)
{
    VString text;
    if (!ReadLengthPrefixedText(data, size, offset, text))
    {
        out = HashedString::None();
        return false;
    }
    out = HashedString::FromText(text.GetText());
    return true;
}
