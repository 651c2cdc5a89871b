// The sheet's texel, left out where it is the mask colour or transparent;
// the three key inks (pure red, green and blue) take the sprite's
// subpalette colours.
in vec2 uv;
out vec4 outColor;
void main()
{
    vec4 c = texture(diffuseSampler, uv);
    if (c.a < 0.5 || distance(c.rgb, MaskColor.rgb) < 0.01)
    {
        discard;
    }
    vec3 rgb = c.rgb;
    if (distance(rgb, vec3(1.0, 0.0, 0.0)) < 0.01)
    {
        rgb = SubPalColorR.rgb;
    }
    else if (distance(rgb, vec3(0.0, 1.0, 0.0)) < 0.01)
    {
        rgb = SubPalColorG.rgb;
    }
    else if (distance(rgb, vec3(0.0, 0.0, 1.0)) < 0.01)
    {
        rgb = SubPalColorB.rgb;
    }
    outColor = vec4(rgb, 1.0);
}
