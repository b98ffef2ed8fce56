# PP_DofCombine.fx: depth of field: the blurred chain where the scene is far
technique PostProcess
nRenderTarget 0
Parameter0 g_vFocus
Parameter0Desc Focus distance and range
Parameter0Size 2
Parameter0Def 0.5 0.5
pass P0
output COLOR0
glsl
void main()
{
    vec3 sharp = texture(g_txSceneColor, TEXCOORD1).rgb;
    vec3 blurred = texture(g_txSrcColor, TEXCOORD0).rgb;
    float depth = texture(g_txScenePosition, TEXCOORD1).z;
    float focus = g_vFocus.y > 0.0 ? g_vFocus.y : 1.0;
    COLOR0 = vec4(mix(sharp, blurred, clamp(abs(depth - g_vFocus.x) / focus, 0.0, 1.0)), 1.0);
}
endglsl
