// The panel behind a group of menu elements: a nine-slice of its picture
// whose corners keep 32 menu units ("CornerScale" is 32 over the panel's
// height, "AspectRatio" its width over height) and whose edges and middle
// stretch; in units of the 1024 x 768 menu screen placed by "wvpMat", faded
// with the menus and slid by the menu offsets.
float4x4 wvpMat < string Scope = "RendInst"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float AspectRatio < string Scope = "RendInst"; > = 1;
float CornerScale < string Scope = "RendInst"; > = 0.25;
float4 OpacityColor < string Scope = "MatInst"; > = {1, 1, 1, 1};
float TexSize < string Scope = "MatInst"; > = 64;
float TexSplit < string Scope = "MatInst"; > = 0.25;
float CenterScale < string Scope = "MatInst"; > = 3;
texture elemTex < string Scope = "MatInst"; >;
texture modTex < string Scope = "MatInst"; >;
float xOffset < string Scope = "MatInst"; > = 0;
float yOffset < string Scope = "MatInst"; > = 0;

technique HUD
{
    pass P0
    {
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        BlendOp = Add;
        sampler elemSampler(elemTex) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        sampler modSampler(modTex) { MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition, 1.0) * wvpMat;
    gl_Position = vec4(p.x / 512.0 - 1.0 + xOffset, 1.0 - p.y / 384.0 + yOffset, 0.0, 1.0);
    uv = inTexCoord0;
}
"""
        fragment """
in vec2 uv;
out vec4 outColor;
float Slice(float t, float corner)
{
    // corner: the corner's share of this side of the panel.
    if (t < corner)
    {
        return t / corner * TexSplit;
    }
    if (t > 1.0 - corner)
    {
        return 1.0 - (1.0 - t) / corner * TexSplit;
    }
    return TexSplit + (t - corner) / max(1.0 - 2.0 * corner, 0.0001) * (1.0 - 2.0 * TexSplit);
}
vec4 Panel(vec2 p, float cornerX, float cornerY)
{
    vec2 t = vec2(Slice(p.x, cornerX), Slice(p.y, cornerY));
    return texture(elemSampler, t) * texture(modSampler, t);
}
void main()
{
    float cornerY = min(CornerScale, 0.5);
    float cornerX = min(CornerScale / max(AspectRatio, 0.0001), 0.5);
    // On a small screen one pixel spans several texels of a corner, and a
    // single sample at its centre would step over a rim thinner than the
    // pixel: the pixel is the mean of a grid of samples across its footprint.
    vec2 footprint = fwidth(uv);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j)
    {
        for (int i = 0; i < 4; ++i)
        {
            vec2 offset = (vec2(float(i), float(j)) + 0.5) / 4.0 - 0.5;
            sum += Panel(clamp(uv + offset * footprint, 0.0, 1.0), cornerX, cornerY);
        }
    }
    outColor = sum / 16.0 * OpacityColor;
}
"""
    }
}
