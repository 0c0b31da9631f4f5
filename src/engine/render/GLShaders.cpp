/*
 * Supplies the GLSL text of the renderer's programs and the preamble that picks a dialect and a
 * variant. MeshDefines turns a bit mask into #define lines, and Build puts the version header and
 * those lines in front of a body, whose #ifdef blocks then choose the code. The bodies work in
 * vertex and fragment pairs, so a stage's outputs must match the next stage's inputs in name and
 * type, and both stages need the same defines. Nothing here compiles or caches: the functions only
 * return strings.
 */
#include "engine/render/GLShaders.h"

namespace GLShaders {

std::string Header(Dialect d) {
    // ES gives fragment shaders no default float precision, and sampler2DShadow has none in either
    // stage, so these lines must come before a body that declares such variables.
    if (d == Dialect::ES300)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// The order is fixed: GLSL wants #version before anything else, and the defines must precede the
// #ifdef lines that test them. Several defines in one string need a newline between them.
std::string Build(Dialect d, const char* body, const std::string& defines) { return Header(d) + defines + body; }

// Builds the defines for one mask. For example 36 (kShadow with kFog) gives FOG then SHADOW, and 0
// gives an empty string, the plain lit program. Different masks can yield the same text, because
// simple and unlit return early.
std::string MeshDefines(unsigned variant) {
    std::string out;
    // Simple is tested first, as its own shader text knows no define but UNLIT. A mask of 40
    // (kSimple with kFog) gives just SIMPLE: that path switches fog at run time through uFog.z.
    if (variant & kSimple) return variant & kUnlit ? "#define SIMPLE\n#define UNLIT\n" : "#define SIMPLE\n";
    // Must stay above the unlit return, because unlit surfaces pass through Fogged too. The full
    // fragment shader doesn't read uFog.z, so a camera without fog has to clear this bit.
    if (variant & kFog) out += "#define FOG\n";
    // The UNLIT branch of main skips the normal, the sun and the lamps, so the remaining defines
    // would only make more programs with the same picture.
    if (variant & kUnlit) return out + "#define UNLIT\n";
    // Needs usable tangents: one of zero length or parallel to the normal can't be normalised. A
    // map texel of (0.5, 0.5, 1) decodes to (0, 0, 1) and leaves the normal as it was. The shadow
    // bias still uses the smooth normal, since SunVisibility runs before the bump.
    if (variant & kBump) out += "#define BUMP\n";
    // Without this SunVisibility returns 1, full sun. With it the bias grows from one times
    // uShadowBias facing the sun to three times edge-on, and the shadow fades over the map's outer
    // rim: at 0.475 from the centre it is at half strength.
    if (variant & kShadow) out += "#define SHADOW\n";
    // Each lamp fades as (1 - distance / range) squared, with the range in uPointPos.w: at 5
    // metres of a range of 10 it gives a quarter. A uPointCount above 4 lights just the first
    // four.
    if (variant & kLamps) out += "#define LAMPS\n";
    // The two effects depend on other bits: the four taps need SHADOW as well, and the highlight
    // is compiled only where METAL is absent. With uDetail at 20 and 30, a pixel 25 metres away
    // gets half the highlight.
    if (variant & kClose) out += "#define CLOSE\n";
    // uMetallic has no effect in the full shader without this bit. With it, lamp light on the
    // surface drops to 0.3 at a metallic of 1, and the mirrored sun is scaled by the shadow, so it
    // vanishes in shade.
    if (variant & kMetal) out += "#define METAL\n";
    return out;
}

// Attribute locations 0 to 3 are the mesh's vertex layout; the simple and shadow shaders read the
// same slots, so a change must reach them all. uMainST holds scale in xy and offset in zw: a u of
// 0.5 with scale 2 and offset 0.25 becomes 1.25. The tangent's w is its handedness and passes
// through untransformed. Normals leave here unnormalised, as interpolation would shorten them
// anyway and the fragment stage normalises.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aTangent;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec4 vShadowPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vTangent;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
    vUV = aUV * uMainST.xy + uMainST.zw;
    vShadowPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Lighting: one directional light, up to four point lights and the ambient
// colour. Unlit, normal-mapped, shadowed, lamp-lit, close and metal are
// compiled variants, not branches: a software rasteriser runs both sides
// of a branch for every pixel, and even a loop that runs no turn costs a
// fifth of a lit pixel. Fog is one too: most cameras have none.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vTangent;
in vec4 vShadowPos;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uMainTex;
uniform sampler2D uBumpMap;
uniform float uMetallic;  // 0..1
uniform float uGloss;     // 0..1
uniform vec3 uLightDir;   // unit length, from the sun
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
uniform vec2 uDetail;  // the highlight fades out from x to y metres
uniform int uAdditive;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;
out vec4 fragColor;

// Sun visibility from the shadow map, fading out at the map's edge so the
// shadowed area has no hard border. Close up four filtered taps soften
// the edge over two texels; farther a texel is about a pixel and one
// hardware-filtered tap is as good.
float SunVisibility(float ndl) {
#ifndef SHADOW
    return 1.0;
#else
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0) return 1.0;
    float edge = max(abs(p.x - 0.5), abs(p.y - 0.5));
    float z = p.z - uShadowBias * (1.0 + 2.0 * (1.0 - ndl));
#ifdef CLOSE
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    s *= 0.25;
#else
    float s = texture(uShadowMap, vec3(p.xy, z));
#endif
    return mix(s, 1.0, smoothstep(0.45, 0.5, edge));
#endif
}

// The sky seen in a surface: the zenith above, the horizon's haze, the
// ground below.
vec3 Environment(vec3 dir) {
    float y = dir.y;
    vec3 up = mix(uHorizon, uSky, smoothstep(0.0, 0.6, y));
    vec3 down = mix(uHorizon * 0.8, uGround, smoothstep(0.0, -0.3, y));
    return y >= 0.0 ? up : down;
}

// The same sky in a mirror: a crisp, bright horizon line over a darker
// ground, and the sun as a hot spot in a wide glow. The contrast between
// them, moving over the curved panels as the view turns, is what reads as
// metal rather than grey paint.
vec3 MirroredSky(vec3 dir, vec3 l, float sun) {
    float y = dir.y;
    vec3 up = mix(uHorizon * 1.15 + vec3(0.04), uSky, smoothstep(0.02, 0.5, y));
    vec3 down = mix(uHorizon * 0.55, uGround * 0.7, smoothstep(0.0, -0.25, y));
    vec3 e = mix(down, up, smoothstep(-0.02, 0.02, y));
    // The powers by squaring, cheaper than pow's logarithm and exponential.
    float c = max(dot(dir, l), 0.0);
    float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8, c32 = c16 * c16;
    float c64 = c32 * c32, c128 = c64 * c64, c256 = c128 * c128;
    return e + uLightColor * (c32 * 0.35 + c256 * c256 * 6.0) * sun;
}

vec4 Fogged(vec3 color, float alpha) {
#ifndef FOG
    return vec4(color, alpha);
#else
    float f = clamp((length(uCamPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    // Added light fades away; everything else fades into the sky.
    return uAdditive != 0 ? vec4(color * (1.0 - f), alpha) : vec4(mix(color, uFogColor, f), alpha);
#endif
}

void main() {
    vec4 albedo = texture(uMainTex, vUV) * vec4(uColor.rgb, clamp(uColor.a, 0.0, 1.0));
#ifdef UNLIT
    fragColor = Fogged(albedo.rgb + uEmission, albedo.a);
#else
    vec3 n = normalize(vNormal);
    vec3 l = -uLightDir;
    float sun = SunVisibility(max(dot(n, l), 0.0));
#ifdef BUMP
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
    vec3 tn = texture(uBumpMap, vUV).xyz * 2.0 - 1.0;
    n = normalize(t * tn.x + b * tn.y + n * tn.z);
#endif
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
    vec3 v = toCam / max(dist, 1e-4);
    float ndl = max(dot(n, l), 0.0);
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float fresnel = f2 * f2 * f1;
    vec3 r = reflect(-v, n);
#ifdef METAL
    // A metal's colour is in its reflection: little diffuse light, the
    // mirrored sky tinted by the finish and whiter at grazing angles. The
    // finish's pattern at the contrast of its square root, so it reads as
    // a texture under the reflection rather than as noise over it.
    float metal = uMetallic;
    vec3 finish = sqrt(texture(uMainTex, vUV).rgb) * uColor.rgb;
    vec3 tint = finish + (vec3(1.0) - finish) * fresnel;
    vec3 mirror = MirroredSky(r, l, sun) * tint * (0.45 + 0.55 * uGloss);
    vec3 lit = uAmbient + uLightColor * ndl * sun;
    vec3 color = mix(albedo.rgb * lit, finish * lit * 0.3 + mirror, metal);
    vec3 light = albedo.rgb * (1.0 - 0.7 * metal);
#else
    vec3 color = albedo.rgb * (uAmbient + uLightColor * ndl * sun);
    vec3 light = albedo.rgb;
#ifdef CLOSE
    // The sun's highlight, faded out by the detail distance where a pixel
    // is too big to show it.
    // x^p as e^(p(x - 1)): the same lobe where it shows (x near 1) and
    // nothing elsewhere, for one exponential where pow takes a logarithm too.
    float power = mix(8.0, 160.0, uGloss);
    vec3 h = normalize(l + v);
    float specular = exp2(power * 1.442695 * (max(dot(n, h), 0.0) - 1.0)) * (power + 8.0) / 25.0 * (0.25 + 0.75 * uGloss);
    float detail = clamp((uDetail.y - dist) / max(uDetail.y - uDetail.x, 0.001), 0.0, 1.0);
    color += 0.06 * uLightColor * specular * step(0.0, ndl) * sun * detail;
#endif
    color += Environment(r) * fresnel * 0.12 * uGloss;
#endif

#ifdef LAMPS
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorld;
        float inv = inversesqrt(max(dot(d, d), 1e-8));
        float att = clamp(1.0 - dot(d, d) * inv / max(uPointPos[i].w, 0.001), 0.0, 1.0);
        att *= att;
        vec3 pl = d * inv;
        color += light * uPointColor[i] * max(dot(n, pl), 0.0) * att;
    }
#endif
    fragColor = Fogged(color + uEmission, albedo.a);
#endif
}
)";

// The sky behind everything: one triangle over the screen at the far plane,
// drawn only where nothing else was. Zenith to horizon, a haze band at the
// horizon, the ground colour below it, and the sun as a disc in a glow.
// The simple sky is a grid over the screen with the gradient worked out at
// its corners: each pixel then only passes on a colour.
const char* const kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
#ifdef SIMPLE
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
#else
uniform mat4 uInvViewProj;
out vec4 vFar;
#endif
void main() {
#ifdef SIMPLE
    vec4 far = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float y = dir.y;
    vec3 color = mix(uHorizon, uSky, smoothstep(0.0, 0.75, max(y, 0.0)));
    vColor = y >= 0.0 ? color : mix(uHorizon * 0.92, uGround, smoothstep(0.0, -0.25, y));
#else
    // The far plane's point, before its divide, is linear across the
    // screen: worked out at the corners it needs no matrix per pixel.
    vFar = uInvViewProj * vec4(aPos, 1.0, 1.0);
#endif
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// uSunDir points towards the sun, the reverse of the mesh shaders' uLightDir. The disc is a
// threshold on the cosine of the angle to the sun: nothing beyond about 1.5 degrees, full within
// about 1. The glow adds a tight lobe (c to the 48th) and a wide one (c to the 6th), and the step
// hides both, with the disc, once the view dips below y = -0.02. Haze takes 60% of the colour at
// the horizon and about 15% at y = 0.1.
const char* const kSkyFragment = R"(
out vec4 fragColor;
#ifdef SIMPLE
in vec3 vColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
#else
in vec4 vFar;
uniform vec3 uCamPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
    float y = dir.y;
    float up = max(y, 0.0);
    vec3 color = mix(uHorizon, uSky, sqrt(smoothstep(0.0, 0.75, up)));
    // Haze: the air is thickest along the horizon.
    color = mix(color, uHorizon * 1.04 + vec3(0.03), exp(-up * 14.0) * 0.6);
    color = y >= 0.0 ? color : mix(uHorizon * 0.92, uGround, smoothstep(0.0, -0.25, y));
    float c = max(dot(dir, uSunDir), 0.0);
    float disc = smoothstep(0.99965, 0.99985, c);
    // Powers by squaring: pow is a logarithm and an exponential a pixel.
    float c2 = c * c, c4 = c2 * c2, c8 = c4 * c4, c16 = c8 * c8;
    float glow = c16 * c16 * c16 * 0.45 + c4 * c2 * 0.12;
    color += uSunColor * (glow + disc * 3.0) * step(-0.02, y);
    fragColor = vec4(color, 1.0);
}
#endif
)";

// The low-quality path: the same lighting terms worked out per vertex, so
// each pixel costs one texture read and a few multiplies. On a software
// rasteriser the pixels are the frame's cost, not the vertices.
const char* const kSimpleMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uMainST;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uMetallic;
uniform float uGloss;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec2 vUV;
out vec3 vLight;  // multiplies the albedo
out vec3 vAdd;    // added on top (highlight, reflection, emission)
out vec3 vFromCam;  // fog needs the distance per pixel: big ground triangles reach far
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUV = aUV * uMainST.xy + uMainST.zw;
    gl_Position = uViewProj * w;
    vFromCam = w.xyz - uCamPos;
    float dist = length(vFromCam);
#ifdef UNLIT
    vLight = vec3(1.0);
    vAdd = uEmission;
#else
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 v = (uCamPos - w.xyz) / max(dist, 0.0001);
    float metal = clamp(uMetallic, 0.0, 1.0);
    float gloss = clamp(uGloss, 0.0, 1.0);
    float diffuseScale = 1.0 - 0.6 * metal;
    vec3 l = normalize(-uLightDir);
    float ndl = max(dot(n, l), 0.0);
    vec3 light = uAmbient + uLightColor * ndl * diffuseScale;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - w.xyz;
        float pd = length(d);
        float att = clamp(1.0 - pd / max(uPointPos[i].w, 0.001), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(pd, 0.0001)), 0.0) * att * att * diffuseScale;
    }
    vec3 r = reflect(-v, n);
    float up = smoothstep(0.0, 0.6, r.y);
    vec3 env = r.y >= 0.0 ? mix(uHorizon, uSky, up) : mix(uHorizon * 0.8, uGround, smoothstep(0.0, -0.3, r.y));
    float f1 = 1.0 - max(dot(n, v), 0.0);
    float f2 = f1 * f1;
    float fresnel = f2 * f2 * f1;  // a fifth power without the log and exp of pow
    float power = mix(8.0, 160.0, gloss);
    float specular = pow(max(dot(n, normalize(l + v)), 0.0), power) * (power + 8.0) / 25.0 * step(0.0, ndl);
    vec3 specTint = mix(vec3(0.06), uColor.rgb + vec3(0.25), metal);
    vLight = light + env * metal * 0.55;
    vAdd = specTint * uLightColor * specular * (0.25 + 0.75 * gloss) + env * (metal * 0.12 + fresnel * mix(0.12, 0.4, metal) * gloss) + uEmission;
#endif
}
)";

// vLight multiplies the texture while vAdd goes on top, so highlights keep their own colour on
// dark texels. With fog from 50 to 250, a pixel 100 metres away is a quarter fogged. Additive
// surfaces fade to black instead, since blending would add the fog colour to what lies behind.
const char* const kSimpleMeshFragment = R"(
in vec2 vUV;
in vec3 vLight;
in vec3 vAdd;
in vec3 vFromCam;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
uniform int uAdditive;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUV) * vec4(uColor.rgb, clamp(uColor.a, 0.0, 1.0));
    vec3 color = albedo.rgb * vLight + vAdd;
    float fog = uFog.z == 0.0 ? 0.0 : clamp((length(vFromCam) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = uAdditive != 0 ? vec4(color * (1.0 - fog), albedo.a) : vec4(mix(color, uFogColor, fog), albedo.a);
}
)";

// Depth only, from the sun: the shadow map.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0);
}
)";

// The shadow depth comes from the rasterised position, so this colour has no say in it. No texture
// is read and nothing is discarded: see-through texels cast solid shadows.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Texels are fetched by frame pixel, without filtering, so uTex and uDepth must cover the frame at
// the same size and origin. DEPTH isn't among the MeshDefines and has to be passed to Build by
// hand. The triangle lies on the far plane, so without gl_FragDepth later meshes would not be
// hidden by the copied ones.
const char* const kCopyFragment = R"(
uniform sampler2D uTex;
#ifdef DEPTH
uniform sampler2D uDepth;
#endif
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
#ifdef DEPTH
    float depth = texelFetch(uDepth, at, 0).r;
    if (depth >= 1.0) discard;  // nothing was drawn here
    gl_FragDepth = depth;
#endif
    fragColor = texelFetch(uTex, at, 0);
}
)";

// Positions count from the top left with y down, hence the flipped y: on an 800 by 600 screen
// (200, 150) becomes (-0.5, 0.5). uScreen must not be zero in either part.
const char* const kUIVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Vertex colour tints the texture and its alpha scales the texture's alpha; the colour isn't
// premultiplied by it here.
const char* const kUIFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
}
)";

}  // namespace GLShaders
