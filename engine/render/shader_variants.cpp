/*
 * Turns a mask of feature bits into a linked GL program, building each on its first request and
 * keeping it in an array indexed by the mask. Get reduces the mask to the bits that matter,
 * Defines turns those into preprocessor lines, and Link compiles both shader bodies with the same
 * lines and joins them. Uniform locations are looked up once, right after linking. A mask that
 * failed is remembered, so later calls return null without compiling again until Release clears
 * the record. Building and deleting programs need a current GL context.
 */
#include "engine/render/shader_variants.h"

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace engine::render {
namespace {

// Shader bodies; the version line is chosen for the context (desktop GL 3.3 or GLES 3.0) and
// the variant's features arrive as #defines.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iN0;
layout(location = 10) in vec4 iN1;
layout(location = 11) in vec4 iN2;
uniform mat4 uViewProj;
uniform float uExtrude;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform float uFogDensity;
uniform float uFogStart;
uniform float uRim;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
#ifdef LIT
// Light is worked out per vertex: the pieces are low-poly and flat-shaded, so it matches
// the per-pixel result while software GL saves most of the fragment work.
out vec3 vLightFront;
out vec3 vLightBack;
out vec3 vRim;
out float vFog;
// Wrapped diffuse: soft, never black on the far side; ambient from sky and ground.
vec3 Light(vec3 n) {
    float d = dot(n, -uLightDir);
    float wrap = clamp(d * 0.5 + 0.5, 0.0, 1.0);
    return mix(uGround, uAmbient, n.y * 0.5 + 0.5) +
           uLightColor * (0.75 * wrap * wrap + 0.25 * max(d, 0.0));
}
#endif
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec3 p = aPos;
#ifdef EXTRUDE
    // Outline hull: push out from the object's centre, which keeps corners closed.
    p += normalize(aPos + vec3(1e-5)) * uExtrude;
#endif
    vec4 w = m * vec4(p, 1.0);
#ifdef SHADOW
    // Floor shadow: flatten along the light onto a plane just above the floor.
    w.xyz += uLightDir * max((0.012 - w.y) / min(uLightDir.y, -0.2), 0.0);
#endif
#ifdef LIT
    vec3 n = normalize(mat3(iN0.xyz, iN1.xyz, iN2.xyz) * aNormal);
    vLightFront = Light(n);
    vLightBack = Light(-n);
    vec3 toCam = uCamPos - w.xyz;
    float dist = length(toCam);
    vFog = 1.0 - exp(-uFogDensity * max(dist - uFogStart, 0.0));
    vRim = vec3(0.0);
#ifdef RIM
    float r = 1.0 - clamp(dot(n, toCam / max(dist, 1e-4)), 0.0, 1.0);
    vRim = uRim * r * r * r * vec3(0.8, 0.92, 1.0);
#endif
#endif
    vUV = aUV;
    vColor = aColor * iColor;
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

const char* kFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
#ifdef LIT
in vec3 vLightFront;
in vec3 vLightBack;
in vec3 vRim;
in float vFog;
#endif
uniform vec4 uFogColor;
uniform vec3 uCausticColor;
uniform float uTime;
uniform vec4 uShadowColor;
uniform float uEmission;
uniform float uCaustics;
uniform sampler2D uTex;
out vec4 fragColor;
#ifdef CAUSTICS
// Thin bright lines that wander like light through a wavy surface.
float Caustic(vec2 p, float t) {
    vec2 q = p * 2.4;
    float a = sin(q.x + 1.6 * sin(q.y * 0.7 + t * 0.9));
    float b = sin(q.y * 1.1 + 1.4 * sin(q.x * 0.8 - t * 0.7));
    float l = 1.0 - min(abs(a + b), 1.0);
    l *= l;
    return l * l * l;
}
#endif
void main() {
#ifdef SHADOW
    fragColor = uShadowColor;
#else
    vec4 c = vColor;
#ifdef TEXTURE
    c *= texture(uTex, vUV);
#endif
#ifdef LIT
    vec3 light = gl_FrontFacing ? vLightFront : vLightBack;
#ifdef CAUSTICS
    light += uCausticColor * (0.6 * uCaustics * Caustic(vWorld.xz, uTime));
#endif
    vec3 base = c.rgb;
    c.rgb = c.rgb * light + vRim;
    c.rgb = mix(c.rgb, base * 1.1, uEmission);
    c.rgb = mix(c.rgb, uFogColor.rgb, vFog * (1.0 - 0.6 * uEmission));
#endif
    fragColor = c;
#endif
}
)";

// An ES context reports a version string containing "OpenGL ES". A null string counts as desktop
// GL.
bool IsGles() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v && std::string_view(v).find("OpenGL ES") != std::string_view::npos;
}

std::string Defines(unsigned f) {
    using namespace shader_feature;
    std::string d;
    // Both shader bodies draw a shadow without light, texture or rim, so no other define goes with
    // it.
    if (f & kShadow) return "#define SHADOW 1\n";
    if (f & kLit) d += "#define LIT 1\n";
    if (f & kTexture) d += "#define TEXTURE 1\n";
    // Caustics and rim are applied inside the LIT blocks, so without LIT their defines would
    // change nothing drawn. For example kLit | kRim (9) gives LIT and RIM, while kRim alone gives
    // an empty string.
    if ((f & kLit) && (f & kCaustics)) d += "#define CAUSTICS 1\n";
    if ((f & kLit) && (f & kRim)) d += "#define RIM 1\n";
    if (f & kExtrude) d += "#define EXTRUDE 1\n";
    return d;
}

// Whether a shader compiled (or a program linked); the driver's log goes to ours if not.
bool Succeeded(unsigned object, bool program) {
    // Starts at 0 so that a status query which writes nothing counts as a failure.
    int ok = 0;
    if (program)
        glGetProgramiv(object, GL_LINK_STATUS, &ok);
    else
        glGetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // The driver cuts a longer log to fit and still ends it with a zero.
    char buf[2048];
    if (program)
        glGetProgramInfoLog(object, sizeof buf, nullptr, buf);
    else
        glGetShaderInfoLog(object, sizeof buf, nullptr, buf);
    log::Error("shader {} failed: {}", program ? "link" : "compile", buf);
    return false;
}

// Returns the shader name, or 0 after logging and deleting a shader that failed. The version line
// has to come before everything else in GLSL, so the order is header, defines, body. The ES header
// also sets a float precision, because ES fragment shaders have no default one.
unsigned Compile(unsigned type, const char* body, const std::string& defines) {
    const char* header = IsGles()
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    const char* src[3] = {header, defines.c_str(), body};
    const unsigned s = glCreateShader(type);
    // With null lengths each string is read up to its zero. GL copies the source here, so
    // `defines` need not outlive the call.
    glShaderSource(s, 3, src, nullptr);
    glCompileShader(s);
    if (Succeeded(s, false)) return s;
    glDeleteShader(s);
    return 0;
}

unsigned Link(const std::string& defines) {
    // Both stages are compiled before either result is checked, so one attempt logs the errors of
    // both.
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex, defines),
                   fs = Compile(GL_FRAGMENT_SHADER, kFragment, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and goes away with the program, so this frees
    // the shaders on the success path and the failure path alike.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (Succeeded(p, true)) return p;
    glDeleteProgram(p);
    return 0;
}

}  // namespace

// The returned pointer refers to a slot in m_programs, so it stays valid as long as this object
// lives, but Release sets the slot's id back to 0.
ShaderProgram* ShaderVariants::Get(unsigned features) {
    using namespace shader_feature;
    // Features that change nothing in a variant share its program.
    if (features & kShadow) features = kShadow;
    // For example kTexture | kRim (10) becomes kTexture (2), and both requests then use one
    // program.
    if (!(features & kLit)) features &= ~(kCaustics | kRim);
    // kCount is a power of two, so this keeps the low six bits and the index stays within both
    // arrays.
    features &= kCount - 1;
    ShaderProgram& v = m_programs[features];
    if (v.id) return &v;
    if (m_failed[features]) return nullptr;
    v.id = Link(Defines(features));
    if (!v.id) {
        m_failed[features] = true;
        return nullptr;
    }
    const unsigned p = v.id;
    // A uniform that the variant's code does not use gets location -1, and glUniform calls ignore
    // that location.
    v.viewProj = glGetUniformLocation(p, "uViewProj");
    v.lightDir = glGetUniformLocation(p, "uLightDir");
    v.lightColor = glGetUniformLocation(p, "uLightColor");
    v.ambient = glGetUniformLocation(p, "uAmbient");
    v.ground = glGetUniformLocation(p, "uGround");
    v.camPos = glGetUniformLocation(p, "uCamPos");
    v.fogColor = glGetUniformLocation(p, "uFogColor");
    v.fogDensity = glGetUniformLocation(p, "uFogDensity");
    v.fogStart = glGetUniformLocation(p, "uFogStart");
    v.causticColor = glGetUniformLocation(p, "uCausticColor");
    v.time = glGetUniformLocation(p, "uTime");
    v.shadowColor = glGetUniformLocation(p, "uShadowColor");
    v.tex = glGetUniformLocation(p, "uTex");
    v.extrude = glGetUniformLocation(p, "uExtrude");
    v.emission = glGetUniformLocation(p, "uEmission");
    v.caustics = glGetUniformLocation(p, "uCaustics");
    v.rim = glGetUniformLocation(p, "uRim");
    // A freshly linked program has its uniforms at zero, so it holds no submit's values yet.
    v.frameSet = 0;
    return &v;
}

// May be called repeatedly, since cleared slots have id 0 and are skipped. Clearing m_failed as
// well lets a variant that failed be tried again.
void ShaderVariants::Release() {
    for (ShaderProgram& v : m_programs)
        if (v.id) glDeleteProgram(v.id);
    m_programs = {};
    m_failed = {};
}

}  // namespace engine::render
