// A quad placed by "wvpMat"; its texture coordinate flipped across the quad
// when the sprite faces left ("bMirror"), then taken into the frame's
// rectangle of the sheet by "uvMat".
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * wvpMat;
    vec2 local = inTexCoord0;
    if (bMirror > 0.5)
    {
        local.x = 1.0 - local.x;
    }
    uv = (vec4(local, 0.0, 1.0) * uvMat).xy;
}
