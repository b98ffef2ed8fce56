# PP_ColorCombine4.fx: a quarter-size picture scaled up over the scene
technique PostProcess
nRenderTarget 0
pass P0
fScaleX 4
fScaleY 4
output COLOR0
glsl
void main()
{
    vec3 scene = texture(g_txSceneColor, TEXCOORD1).rgb;
    vec3 source = texture(g_txSrcColor, TEXCOORD0).rgb;
    COLOR0 = vec4(mix(scene, source, 0.5), 1.0);
}
endglsl
