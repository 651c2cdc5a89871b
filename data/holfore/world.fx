// The tile world: each tile's texel from the map's atlas
// "Texture_WorldTiles", placed by "wvpMat". The sheets' three key inks
// (pure red, green and blue) take the three colours of the cell's
// subpalette, a row of "Texture_Subpalette_Atlas" starting at the cell's
// subpalette coordinate, one texel ("RcpSubPalAtlasDims") apart. Before a
// campaign gives its subpalettes (the reciprocal is 0) the inks stay as the
// sheet has them. The mask colour ("MaskColor") and clear texels are left
// out, so the layers behind show through.
float4x4 wvpMat < string Scope = "Renderable"; > = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
texture DiffuseMap < string Scope = "MatInst"; >;
texture SubpaletteAtlasMap < string Scope = "MatInst"; >;
float4 MaskColor < string Scope = "MatInst"; > = {1, 0, 1, 1};
float RcpSubPalAtlasDims < string Scope = "MatInst"; > = 0;

technique WorldTech
{
    pass P0
    {
        ZEnable = true;
        ZWriteEnable = true;
        ZFunc = LessEqual;
        CullMode = None;
        AlphaBlendEnable = false;
        sampler tileSampler(DiffuseMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        sampler subpaletteSampler(SubpaletteAtlasMap) { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; }
        vertex """
in vec3 inPosition;
in vec2 inTexCoord0;
in vec2 inTexCoord1;
out vec2 uv;
out vec2 subUv;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * wvpMat;
    uv = inTexCoord0;
    subUv = inTexCoord1;
}
"""
        fragment """
in vec2 uv;
in vec2 subUv;
out vec4 outColor;
void main()
{
    vec4 c = texture(tileSampler, uv);
    if (c.a < 0.5 || distance(c.rgb, MaskColor.rgb) < 0.01)
    {
        discard;
    }
    vec3 rgb = c.rgb;
    if (RcpSubPalAtlasDims > 0.0)
    {
        // Half a texel in, so each colour is sampled at its centre.
        float step = RcpSubPalAtlasDims;
        vec2 at = subUv + vec2(0.5 * step, 0.0);
        if (distance(rgb, vec3(1.0, 0.0, 0.0)) < 0.01)
        {
            rgb = texture(subpaletteSampler, at).rgb;
        }
        else if (distance(rgb, vec3(0.0, 1.0, 0.0)) < 0.01)
        {
            rgb = texture(subpaletteSampler, at + vec2(step, 0.0)).rgb;
        }
        else if (distance(rgb, vec3(0.0, 0.0, 1.0)) < 0.01)
        {
            rgb = texture(subpaletteSampler, at + vec2(2.0 * step, 0.0)).rgb;
        }
    }
    outColor = vec4(rgb, 1.0);
}
"""
    }
}
