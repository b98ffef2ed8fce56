# PP_ColorBrightPass.fx: keeps what is brighter than the threshold (0 keeps everything)
technique PostProcess
nRenderTarget 0
Parameter0 g_fThreshold
Parameter0Desc Brightness below which the picture goes black
Parameter0Size 1
Parameter0Def 0.6
pass P0
output COLOR0
glsl
const vec3 kLuminance = vec3(0.2125, 0.7154, 0.0721);
void main()
{
    vec3 colour = texture(g_txSrcColor, TEXCOORD0).rgb;
    float brightness = dot(colour, kLuminance);
    COLOR0 = vec4(brightness > g_fThreshold ? colour : vec3(0.0), 1.0);
}
endglsl
