// Fuzz target: the effect text reader, and building an effect from it on the
// null device (parameters, techniques, passes), with no GL context.
#include "platform/EffectParser.h"
#include "platform/null/NullGraphicsDevice.h"

#include <cstddef>
#include <cstdint>

// Feeds the same text first to the parser alone and then to a null device, which builds an effect
// from it. If that gives an effect, each technique is run through its passes and each parameter is
// written.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    platform::EffectSource source;
    std::string error;
    // The result isn't checked, so the device gets rejected text too.
    platform::ParseEffectText(text, size, source, error);
    platform::PresentParams params;
    params.backBufferWidth = 4;
    params.backBufferHeight = 4;
    platform::NullGraphicsDevice device(platform::GraphicsCaps{}, params,
                                        platform::VertexProcessing::Hardware);
    auto effect = device.CreateEffect(text, size, error);
    if (effect != nullptr)
    {
        for (int t = 0; t < effect->GetTechniqueCount(); ++t)
        {
            effect->SetTechnique(effect->GetTechnique(t));
            int passes = 0;
            // Begin fills in the pass count, and End is called only after a Begin that succeeded.
            if (effect->Begin(passes))
            {
                for (int p = 0; p < passes; ++p)
                {
                    effect->BeginPass(p);
                    effect->CommitChanges();
                    effect->EndPass();
                }
                effect->End();
            }
        }
        for (int i = 0; i < effect->GetParameterCount(); ++i)
        {
            platform::EffectHandle h = effect->GetParameter(i);
            // Sixteen floats and a matrix go to each parameter whatever its type or size, so the
            // setters must cope with values that don't fit.
            const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
            effect->SetFloatArray(h, values, 16);
            effect->SetMatrix(h, platform::Matrix4{});
        }
    }
    return 0;
}
