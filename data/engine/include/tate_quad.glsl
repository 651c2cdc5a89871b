// The screen quad turned by "tateMat" (a quarter, half or three-quarter
// turn for vertical play).
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0) * tateMat;
    uv = inTexCoord0;
}
