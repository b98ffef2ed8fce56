# PP_ColorBloomV.fx: vertical bloom
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
const float kWeights[5] = float[5](0.16, 0.15, 0.12, 0.09, 0.05);
void main()
{
    vec2 px = vec2(0.0, 2.0) / vec2(textureSize(g_txSrcColor, 0));
    vec4 sum = texture(g_txSrcColor, TEXCOORD0) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(g_txSrcColor, TEXCOORD0 + px * float(i)) * kWeights[i];
        sum += texture(g_txSrcColor, TEXCOORD0 - px * float(i)) * kWeights[i];
    }
    COLOR0 = vec4(sum.rgb, 1.0);
}
endglsl
