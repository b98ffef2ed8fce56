# PP_ColorScreen.fx: the chain's picture screened over the scene
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
void main()
{
    vec3 scene = texture(g_txSceneColor, TEXCOORD1).rgb;
    vec3 source = texture(g_txSrcColor, TEXCOORD0).rgb;
    COLOR0 = vec4(1.0 - (1.0 - scene) * (1.0 - source), 1.0);
}
endglsl
