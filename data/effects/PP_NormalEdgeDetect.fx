# PP_NormalEdgeDetect.fx: edges of the normal map
technique PostProcess
nRenderTarget 1
pass P0
output COLOR0
glsl
void main()
{
    vec2 px = 1.0 / vec2(textureSize(g_txSrcNormal, 0));
    vec3 gx = texture(g_txSrcNormal, TEXCOORD0 + vec2(px.x, 0.0)).rgb - texture(g_txSrcNormal, TEXCOORD0 - vec2(px.x, 0.0)).rgb;
    vec3 gy = texture(g_txSrcNormal, TEXCOORD0 + vec2(0.0, px.y)).rgb - texture(g_txSrcNormal, TEXCOORD0 - vec2(0.0, px.y)).rgb;
    float edge = clamp(length(gx) + length(gy), 0.0, 1.0);
    COLOR0 = vec4(vec3(edge), 1.0);
}
endglsl
