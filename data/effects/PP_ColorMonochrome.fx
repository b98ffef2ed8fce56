# PP_ColorMonochrome.fx: grey by luminance
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);
void main()
{
    float grey = dot(texture(g_txSrcColor, TEXCOORD0).rgb, kLuminance);
    COLOR0 = vec4(grey, grey, grey, 1.0);
}
endglsl
