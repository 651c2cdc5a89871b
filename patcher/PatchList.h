// PatchList: the patch-information file, read from its XML text.
//
// Only top-level elements count: "patchinfo" gives the game program, the
// server folder and the local folder; each "patchfile" with both a "local"
// and a "remote" name becomes a record with the next index (its "checksum"
// and "sha256" are optional). Nested
// elements, unknown elements and unknown attributes are ignored; a value
// given twice keeps the last one. Names are compared exactly.
#pragma once

#include "foundation/VArray.h"
#include "foundation/VString.h"
#include "patcher/PatchFileRecord.h"

#include <cstdint>

class PatchList
{
public:
    PatchList() = default;
    ~PatchList();
    PatchList(const PatchList&) = delete;
    PatchList& operator=(const PatchList&) = delete;

    // Reads the first length bytes of the text (a negative length reads to
    // the zero byte), adding to what was read before. Always usable
    // afterwards; false when the XML was nested too deeply and reading
    // stopped there.
    bool Parse(const char* text, int32_t length);

    // The game program, the server folder and the local folder are all set
    // and at least one file was accepted.
    bool IsComplete() const;

    // Deletes the records.
    void Clear();

    VString exe;
    VString remotepath;
    VString localpath;
    VArray<PatchFileRecord*> records;
};
