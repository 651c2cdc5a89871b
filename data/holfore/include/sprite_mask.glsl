// The sheet's texel, left out where it is the mask colour or transparent.
in vec2 uv;
out vec4 outColor;
void main()
{
    vec4 c = texture(diffuseSampler, uv);
    if (c.a < 0.5 || distance(c.rgb, MaskColor.rgb) < 0.01)
    {
        discard;
    }
    outColor = vec4(c.rgb, 1.0);
}
