// Vertex code of a picture on a quad placed by "wvpMat".
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 uv;
void main()
{
    vec4 p = vec4(inPosition.xy, 0.0, 1.0) * wvpMat;
    gl_Position = vec4(p.xy, 0.0, 1.0);
    uv = inTexCoord0;
}
