// Edge smoothing on the finished frame, in the manner of fast approximate
// anti-aliasing: find where the brightness jumps, tell a horizontal from a
// vertical edge, walk along it both ways to its ends, and move the sample
// across the edge by how far this pixel sits from the nearer end; small
// isolated features are blended by their contrast with the neighbourhood.
// FXAA_LEVEL (1-4) sets the walk's length and the thresholds.
#if FXAA_LEVEL >= 4
const int kSteps = 12;
const float kEdgeThreshold = 0.063;
const float kEdgeThresholdMin = 0.0312;
const float kSubpixel = 1.0;
#elif FXAA_LEVEL == 3
const int kSteps = 8;
const float kEdgeThreshold = 0.125;
const float kEdgeThresholdMin = 0.0625;
const float kSubpixel = 0.75;
#elif FXAA_LEVEL == 2
const int kSteps = 5;
const float kEdgeThreshold = 0.166;
const float kEdgeThresholdMin = 0.0625;
const float kSubpixel = 0.75;
#else
const int kSteps = 3;
const float kEdgeThreshold = 0.25;
const float kEdgeThresholdMin = 0.0833;
const float kSubpixel = 0.5;
#endif

// The walk starts in single texels and lengthens farther out.
float FxaaStep(int i)
{
    if (i < 4)
    {
        return 1.0;
    }
    if (i < 6)
    {
        return 1.5;
    }
    if (i < 8)
    {
        return 2.0;
    }
    if (i < 10)
    {
        return 4.0;
    }
    return 8.0;
}

float FxaaLuma(vec2 at)
{
    return Luma(textureLod(frameSampler, at, 0.0).rgb);
}

vec3 Fxaa(vec2 at)
{
    vec3 centre = textureLod(frameSampler, at, 0.0).rgb;
    float lM = Luma(centre);
    vec2 px = rcpFrame.xy;
    float lN = FxaaLuma(at + vec2(0.0, -px.y));
    float lS = FxaaLuma(at + vec2(0.0, px.y));
    float lW = FxaaLuma(at + vec2(-px.x, 0.0));
    float lE = FxaaLuma(at + vec2(px.x, 0.0));
    float lMax = max(lM, max(max(lN, lS), max(lW, lE)));
    float lMin = min(lM, min(min(lN, lS), min(lW, lE)));
    float range = lMax - lMin;
    if (range < max(kEdgeThresholdMin, lMax * kEdgeThreshold))
    {
        return centre;
    }
    float lNW = FxaaLuma(at + vec2(-px.x, -px.y));
    float lNE = FxaaLuma(at + vec2(px.x, -px.y));
    float lSW = FxaaLuma(at + vec2(-px.x, px.y));
    float lSE = FxaaLuma(at + vec2(px.x, px.y));

    // Second differences across rows and across columns: the larger tells
    // which way the edge runs.
    float acrossRows = abs(lNW + lNE - 2.0 * lN) + 2.0 * abs(lW + lE - 2.0 * lM) + abs(lSW + lSE - 2.0 * lS);
    float acrossColumns = abs(lNW + lSW - 2.0 * lW) + 2.0 * abs(lN + lS - 2.0 * lM) + abs(lNE + lSE - 2.0 * lE);
    bool horizontal = acrossRows >= acrossColumns;

    // The side of the edge with the steeper jump.
    float lBefore = horizontal ? lN : lW;
    float lAfter = horizontal ? lS : lE;
    float gBefore = abs(lBefore - lM);
    float gAfter = abs(lAfter - lM);
    float across = horizontal ? px.y : px.x;
    float lEdge;
    float gradient;
    if (gBefore >= gAfter)
    {
        across = -across;
        lEdge = 0.5 * (lBefore + lM);
        gradient = gBefore;
    }
    else
    {
        lEdge = 0.5 * (lAfter + lM);
        gradient = gAfter;
    }
    float enough = 0.25 * gradient;

    // Walk along the edge, half a texel over, until the brightness leaves the
    // edge's on either side.
    vec2 start = at + (horizontal ? vec2(0.0, 0.5 * across) : vec2(0.5 * across, 0.0));
    vec2 along = horizontal ? vec2(px.x, 0.0) : vec2(0.0, px.y);
    vec2 end1 = start - along;
    vec2 end2 = start + along;
    float d1 = FxaaLuma(end1) - lEdge;
    float d2 = FxaaLuma(end2) - lEdge;
    bool done1 = abs(d1) >= enough;
    bool done2 = abs(d2) >= enough;
    for (int i = 1; i < kSteps; ++i)
    {
        if (done1 && done2)
        {
            break;
        }
        float q = FxaaStep(i);
        if (!done1)
        {
            end1 -= along * q;
            d1 = FxaaLuma(end1) - lEdge;
            done1 = abs(d1) >= enough;
        }
        if (!done2)
        {
            end2 += along * q;
            d2 = FxaaLuma(end2) - lEdge;
            done2 = abs(d2) >= enough;
        }
    }
    float dist1 = horizontal ? at.x - end1.x : at.y - end1.y;
    float dist2 = horizontal ? end2.x - at.x : end2.y - at.y;
    bool nearer1 = dist1 < dist2;
    float nearest = min(dist1, dist2);
    float span = dist1 + dist2;
    // Only the end whose brightness goes the other way from this pixel's
    // marks a real end of the step.
    bool centreDarker = lM < lEdge;
    bool realEnd = ((nearer1 ? d1 : d2) < 0.0) != centreDarker;
    float edgeShift = realEnd && span > 0.0 ? 0.5 - nearest / span : 0.0;

    float average = (2.0 * (lN + lS + lW + lE) + lNW + lNE + lSW + lSE) / 12.0;
    float contrast = clamp(abs(average - lM) / range, 0.0, 1.0);
    contrast = smoothstep(0.0, 1.0, contrast);
    float subShift = contrast * contrast * kSubpixel;

    float shift = max(edgeShift, subShift);
    vec2 final = at + (horizontal ? vec2(0.0, shift * across) : vec2(shift * across, 0.0));
    return textureLod(frameSampler, final, 0.0).rgb;
}
