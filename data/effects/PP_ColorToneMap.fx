# PP_ColorToneMap.fx: Reinhard tone map with an exposure (0 means 1)
technique PostProcess
nRenderTarget 0
Parameter0 g_fExposure
Parameter0Desc Exposure
Parameter0Size 1
Parameter0Def 1.0
pass P0
output COLOR0
glsl
void main()
{
    float exposure = g_fExposure > 0.0 ? g_fExposure : 1.0;
    vec3 colour = texture(g_txSrcColor, TEXCOORD0).rgb * exposure;
    COLOR0 = vec4(colour / (1.0 + colour), 1.0);
}
endglsl
