# PP_ColorGBlurH.fx: horizontal Gaussian blur
technique PostProcess
nRenderTarget 0
pass P0
output COLOR0
glsl
const float kWeights[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162);
void main()
{
    vec2 px = vec2(1.0, 0.0) / vec2(textureSize(g_txSrcColor, 0));
    vec4 sum = texture(g_txSrcColor, TEXCOORD0) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(g_txSrcColor, TEXCOORD0 + px * float(i)) * kWeights[i];
        sum += texture(g_txSrcColor, TEXCOORD0 - px * float(i)) * kWeights[i];
    }
    COLOR0 = vec4(sum.rgb, 1.0);
}
endglsl
