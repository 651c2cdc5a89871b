// Fuzz target: the swatch custom-tile reader.
#include "SwatchFilesFuzz.h"

// Runs the custom-tile reader and writer through FuzzSwatchFile with a comparison on two levels:
// the entries in order, then each entry's variants in order. The first difference ends it with
// false, which makes the shared check abort. A field added to either level must be compared here
// too, or its loss in a round trip goes unnoticed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSwatchFile(data, size, &SwatchFile::ReadCustoms, &SwatchFile::WriteCustoms,
                   [](const SwatchInfo& a, const SwatchInfo& b)
                   {
                       if (a.Customs.count != b.Customs.count)
                       {
                           return false;
                       }
                       for (uint32_t i = 0; i < a.Customs.count; ++i)
                       {
                           const SwatchCustomEntry& x = a.Customs[i];
                           const SwatchCustomEntry& y = b.Customs[i];
                           // The variant counts belong to this test because the loop below indexes
                           // both arrays up to x's count.
                           if (x.Name != y.Name || x.Properties != y.Properties || x.Data != y.Data ||
                               x.Variants.count != y.Variants.count)
                           {
                               return false;
                           }
                           for (uint32_t v = 0; v < x.Variants.count; ++v)
                           {
                               const SwatchCustomVariant& p = x.Variants[v];
                               const SwatchCustomVariant& q = y.Variants[v];
                               if (p.Name != q.Name || p.Properties != q.Properties || p.Data != q.Data ||
                                   p.Column != q.Column || p.Row != q.Row)
                               {
                                   return false;
                               }
                           }
                       }
                       return true;
                   });
    return 0;
}
