# PP_ColorDownFilter4.fx: a quarter of the size in each direction
technique PostProcess
nRenderTarget 0
pass P0
fScaleX 0.25
fScaleY 0.25
output COLOR0
glsl
void main()
{
    // Bilinear samples between texels: 16 source texels per output texel.
    vec2 px = 1.0 / vec2(textureSize(g_txSrcColor, 0));
    vec3 sum = vec3(0.0);
    sum += texture(g_txSrcColor, TEXCOORD0 + px * vec2(-1.0, -1.0)).rgb;
    sum += texture(g_txSrcColor, TEXCOORD0 + px * vec2(1.0, -1.0)).rgb;
    sum += texture(g_txSrcColor, TEXCOORD0 + px * vec2(-1.0, 1.0)).rgb;
    sum += texture(g_txSrcColor, TEXCOORD0 + px * vec2(1.0, 1.0)).rgb;
    COLOR0 = vec4(sum * 0.25, 1.0);
}
endglsl
