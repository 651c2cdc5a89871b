// Fuzz target: a localisation table, read as the default table and as a
// language's table, then looked up, counted and listed; and the same bytes as
// the language list.
#include "foundation/VStreamMgr.h"
#include "shell/VLocMgr.h"

#include "ScratchFolder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
HashedString Id(const char* text)
{
    return HashedString::FromText(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
    {
        return 0;
    }
    RequireUserRoot();
    const std::filesystem::path folder = ScratchFolder() / "loc";
    WriteScratchFile(folder / "General.txt", data, size);
    WriteScratchFile(folder / "Fuzz" / "General.txt", data, size);
    VStreamMgr::DestroyInstance();
    VStreamMgr::GetInstance()->AddFolderSource(EnginePath(folder).c_str());

    VLocMgr* loc = VLocMgr::GetInstance();
    loc->AddLanguage("Fuzz", "Fuzz\\");
    loc->AddFile("General.txt");
    loc->SetDefaultPath(false);
    loc->SetLocalizedPath("Fuzz", false);
    loc->AddLanguagesFromFile("General.txt");

    // Keys named by the input's first line, as a dotted path and one by one.
    const char* bytes = reinterpret_cast<const char*>(data);
    const size_t line = size > 0 ? static_cast<size_t>(std::find(bytes, bytes + size, '\n') - bytes) : 0;
    const VString path = VString::FromOutside(bytes, line);
    VLocMgr::MaskText(loc->GetStringByPath(path));
    VLocMgr::MaskText(path);
    VArray<VString> pieces;
    path.Split(":", pieces);
    VArray<VLocMgr::Request> requests;
    for (const VString& piece : pieces)
    {
        const HashedString key = piece.IsEmpty() ? HashedString() : Id(piece.GetText());
        loc->GetString(Id("General"), HashedString(), key).ExpandImageTokens();
        bool localized = false;
        loc->HasString(Id("General"), Id("Menu"), key, localized);
        requests.Add(VLocMgr::Request{Id("General"), HashedString(), key});
    }
    VArray<VString> out;
    loc->GetStringsInLanguage(out, "Fuzz", requests);
    int32_t total = 0;
    int32_t translated = 0;
    loc->GetLocalizationPercent(total, translated);
    int32_t strings = 0;
    int32_t words = 0;
    loc->CountStrings(strings, words);
    loc->GetLanguageList(out);
    loc->GetFileNames(out);
    VLocMgr::DestroyInstance();
    VStreamMgr::DestroyInstance();
    return 0;
}
