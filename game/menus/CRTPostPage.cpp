// The Post page.
#include "game/menus/CRTPostPage.h"

// Builds the bloom page through the shared page steps. The row labelled BloomMip edits the key
// BloomBufferScale, and the last three rows use a slider curve of 2 instead of 1.
void CRTPostPage::Build()
{
    static const Row rows[] = {
        {"Bloom", "CRT", "Bloom", 1.0f, "%.2f", "%.2f"},
        {"BloomPower", "CRT", "BloomPower", 1.0f, "%.2f", "%.2f"},
        {"BloomMip", "CRT", "BloomBufferScale", 2.0f, "%.3f", "%.6f"},
        {"BloomDown", "CRT", "BloomDown", 2.0f, "%.3f", "%.3f"},
        {"BloomUp", "CRT", "BloomUp", 2.0f, "%.3f", "%.3f"},
    };
    BeginPage();
    AddRows(rows, static_cast<int32_t>(sizeof(rows) / sizeof(rows[0])));
    EndPage();
}
