# PP_ColorInverse.fx: inverted colours
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
void main()
{
    COLOR0 = vec4(1.0 - texture(g_txSrcColor, TEXCOORD0).rgb, 1.0);
}
endglsl
