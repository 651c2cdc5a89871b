// A quad placed by "wvpMat", its texture coordinate passed on.
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition, 1.0) * wvpMat;
    uv = inTexCoord0;
}
