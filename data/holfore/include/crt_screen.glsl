// The simulated tube's picture at a point of the glass: the frame shrunk by
// the overscan, bent by the barrel, fitted to the picture's aspect, sampled
// between sharp pixels and smooth ("PixelSharpness"), dimmed between the
// scanlines of "scanlinesMap" and saturated. Black outside the picture.
vec2 TubeUv(vec2 uv)
{
    vec2 d = (uv - 0.5) * Tuning_Overscan;
    d *= 1.0 + Tuning_Barrel * dot(d, d);
    return (d + 0.5) * UVScalar + UVOffset;
}

vec3 SharpSample(vec2 at)
{
    vec2 texel = at * ScreenSize - 0.5;
    vec2 base = floor(texel);
    vec2 f = texel - base;
    float h = clamp(PixelSharpness, 0.01, 0.99) * 0.5;
    f = smoothstep(vec2(0.5 - h), vec2(0.5 + h), f);
    return texture(frameSampler, (base + 0.5 + f) * RcpScreenSize).rgb;
}

vec3 TubePicture(vec2 uv)
{
    vec2 at = TubeUv(uv);
    if (at.x < 0.0 || at.x > 1.0 || at.y < 0.0 || at.y > 1.0)
    {
        return vec3(0.0);
    }
    vec3 c = SharpSample(at);
    vec3 lines = texture(scanlineSampler, at * CRTMask_Scale + CRTMask_Offset).rgb;
    vec3 lit = c * mix(vec3(1.0), lines, clamp(Tuning_Scanline_Opacity, 0.0, 1.0));
    lit += c * Tuning_Scanline_Brightness * (1.0 - lines) * 0.5;
    float grey = dot(lit, vec3(0.299, 0.587, 0.114));
    lit = mix(vec3(grey), lit, Tuning_Satur);
    return max(lit * (1.0 - 0.25 * Tuning_Dimming * dot(at - 0.5, at - 0.5) * 4.0), vec3(0.0));
}
