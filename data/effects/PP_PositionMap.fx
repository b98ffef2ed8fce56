# PP_PositionMap.fx: the position map as colour
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
void main()
{
    COLOR0 = vec4(fract(texture(g_txScenePosition, TEXCOORD1).rgb), 1.0);
}
endglsl
