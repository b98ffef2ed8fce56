# PP_NormalMap.fx: the normal map as colour
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
void main()
{
    COLOR0 = vec4(texture(g_txSceneNormal, TEXCOORD1).rgb, 1.0);
}
endglsl
