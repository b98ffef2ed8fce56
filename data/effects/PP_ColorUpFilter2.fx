# PP_ColorUpFilter2.fx: twice the size in each direction
technique PostProcess
nRenderTarget 0
pass P0
fScaleX 2
fScaleY 2
output COLOR0
glsl
void main()
{
    COLOR0 = vec4(texture(g_txSrcColor, TEXCOORD0).rgb, 1.0);
}
endglsl
