// A quad already in clip space, its texture coordinate passed on.
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    gl_Position = vec4(inPosition.xy, 0.0, 1.0);
    uv = inTexCoord0;
}
