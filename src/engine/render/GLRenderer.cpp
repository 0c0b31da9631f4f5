/*
 * Draws a scene into an SDL window through OpenGL 3.3 core or OpenGL ES 3.0. Create opens the
 * window and context; Render then brings the frame's buffers up to date, draws the cameras in
 * depth order, resolves or scales the picture, lays the interface over it and presents it. A
 * camera's frame runs as lights, draw list, shadow, opaque, sky and transparent passes, which
 * share one CameraPass. Meshes and textures reach the driver through the Upload caches, keyed by
 * serial and version and emptied by Evict according to the frame counter. m_drawFbo names the
 * target the passes return to after drawing elsewhere.
 */
#include "engine/render/GLRenderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/Render.h"

namespace {
// Counts up before returning, so the first serial is 1 and 0 stays free to mean "no serial yet".
// The counter is not synchronised: uploads have to stay on one thread.
unsigned NextSerial() {
    static unsigned serial = 0;
    return ++serial;
}

// Textures and meshes carry a serial in gpuHandle that keys the renderer's
// cache; copies share it, new objects get a new one on first draw.
unsigned SerialOf(unsigned& handle) {
    // The serial is written back through the reference, so the next call finds it. A copy made
    // before the first draw still holds 0 and gets a serial, and so a cache entry, of its own.
    if (handle == 0) handle = NextSerial();
    return handle;
}

// One vertex as it lies in the vertex buffer: 12 floats, 48 bytes, interleaved. Upload passes
// these offsets to attributes 0 to 3, so a change here has to be matched there and in the mesh
// shaders' inputs.
struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float tangent[4];
};

// FNV-1a over what a kept picture was drawn from.
struct KeyHash {
    unsigned long long h = 1469598103934665603ull;
    // Mixes in one byte at a time, so the order of the calls matters as much as the values. The
    // multiplication wraps around, which is well defined for unsigned numbers.
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the value's raw bytes, which suits plain numbers, vectors and matrices. A string
    // would give its internal pointers rather than its text, which is why KeyBackdrop passes the
    // shader name to Bytes instead.
    template <class T>
    void Of(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// Picks the list an item goes into in BuildDrawList, and with it whether it writes depth and may
// cast a shadow. The 0.999 leaves room for rounding: an alpha of 0.9995 still counts as opaque.
bool IsTransparent(const Material& m, bool texAlpha) {
    return m.shader == "Additive" || m.color.a < 0.999f || texAlpha;
}
// The six planes of a view-projection's volume, pointing inwards.
struct Frustum {
    // In order left, right, bottom, top, near, far; xyz is the normal and w the offset, so dot(n,
    // p) + w is positive on the inner side.
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        // glm stores columns, so after transposing t[i] is row i of the matrix. A point is inside
        // the left side when clip x >= -w, that is (row 3 + row 0) dot p >= 0, and the other five
        // planes follow in the same way.
        const Matrix4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    // False only when the box lies wholly outside one plane.
    bool Touches(const Vector3& centre, const Vector3& extent) const {
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            // dot(|n|, extent) is how far the box reaches towards the plane. With n = (1,0,0), w =
            // 5 and a half size of 2, a centre at x = -6 gives -6 + 5 + 2 = 1 and touches, while x
            // = -8 gives -1 and is out. A box beyond a corner of the volume can still pass, which
            // costs a draw but loses nothing.
            if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), extent) < 0) return false;
        }
        return true;
    }
};

}  // namespace

// Asks the driver once per name and keeps the answer, including -1 for a uniform the program does
// not have. OpenGL ignores a write to location -1, so callers may set names that a variant lacks.
int GLRenderer::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    int loc = glGetUniformLocation(id, name);
    uniforms[name] = loc;
    return loc;
}

// Looks up the uniforms that change from draw to draw in advance, so Draw indexes an array instead
// of searching by name. The order of kNames has to match the slot constants that Draw and SetLamps
// use.
GLRenderer::Program::Program(unsigned program) : id(program) {
    static const char* const kNames[kSlots] = {"uModel",    "uNormalMat", "uColor",  "uEmission",  "uAdditive",
                                               "uMetallic", "uGloss",     "uMainST", "uPointCount"};
    // An id of 0 stands for a variant CompilePrograms did not link; its locations become -1
    // without asking the driver.
    for (int i = 0; i < kSlots; ++i) slot[i] = id ? glGetUniformLocation(id, kNames[i]) : -1;
    // Four lamps, the same number CollectLights keeps and LampMask has bits for; the three have to
    // change together, along with the shader's arrays.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        pointPos[i] = id ? glGetUniformLocation(id, ("uPointPos[" + n + "]").c_str()) : -1;
        pointColor[i] = id ? glGetUniformLocation(id, ("uPointColor[" + n + "]").c_str()) : -1;
    }
}

// Names match exactly, in lower case. On an unknown name `out` keeps its value and the result is
// false.
bool GLApiFromName(const std::string& name, GLApi& out) {
    if (name == "auto") out = GLApi::Auto;
    else if (name == "desktop") out = GLApi::Desktop;
    else if (name == "es") out = GLApi::ES;
    else return false;
    return true;
}

// Returns null when Init fails, after logging the reason. Init writes its error without checking
// the pointer, so it gets a local string and the caller's pointer may be null. The half-built
// renderer is destroyed on the way out and its destructor frees what Init had made.
std::unique_ptr<GLRenderer> GLRenderer::Create(const GLRendererOptions& options, std::string* error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    std::string err;
    if (!r->Init(options, &err)) {
        if (error) *error = err;
        Log::Error("Renderer: " + err);
        return nullptr;
    }
    return r;
}

// The order matters: SDL video, then a window with its context, then the programs, the fixed
// textures and buffers, and last the frame target. OpenGL calls need the context to exist and be
// current.
bool GLRenderer::Init(const GLRendererOptions& o, std::string* error) {
    // Video is started here only when the host program has not done so, and m_ownsVideo remembers
    // it, so the destructor does not shut down a subsystem someone else is using.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        m_ownsVideo = true;
    }
    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why EnsureTarget asks for the drawable size first.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    GLApi api = o.api;
    // The environment variable counts only when the options leave the choice on Auto, and an empty
    // value counts as unset. GLApiFromName writes the choice into `api` as part of the condition;
    // a name it does not know ends Init rather than falling back.
    if (const char* env = std::getenv("TARMAC_GL"); api == GLApi::Auto && env && *env && !GLApiFromName(env, api)) {
        *error = std::string("TARMAC_GL=\"") + env + "\" is not an OpenGL to ask for (auto, desktop or es)";
        return false;
    }
    // Desktop core 3.3 first; OpenGL ES 3.0 where only that exists (phones).
    struct Try {
        int profile, major, minor;
        GLShaders::Dialect dialect;
        const char* name;
    };
    const Try desktop{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, GLShaders::Dialect::Desktop330, "OpenGL 3.3 core"};
    const Try es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, GLShaders::Dialect::ES300, "OpenGL ES 3.0"};
    std::vector<Try> tries;
    // Auto puts both in the list, desktop first. Asking for one API leaves a single entry, so
    // there is no fallback to the other.
    if (api != GLApi::ES) tries.push_back(desktop);
    if (api != GLApi::Desktop) tries.push_back(es);
    std::string lastError;
    const char* contextName = "";
    for (const Try& t : tries) {
        // Attributes outlast a failed attempt, so they are reset first. They have to be set before
        // SDL_CreateWindow, because the window's pixel format is chosen from them.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        m_window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                    flags);
        if (!m_window) {
            lastError = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context) {
            m_dialect = t.dialect;
            contextName = t.name;
            break;
        }
        lastError = std::string("cannot create an ") + t.name + " context: " + SDL_GetError();
        // The window was made with this attempt's attributes, so the next attempt opens its own.
        // Clearing the pointer also keeps the destructor from destroying it a second time.
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (!m_context) {
        *error = lastError;
        // Video is closed here and the flag cleared, so the destructor that follows does not close
        // it again.
        if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_ownsVideo = false;
        return false;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // At least 1, because std::clamp needs its upper bound not to lie below the lower one, here
    // and in SetSamples.
    m_maxSamples = std::max(1, static_cast<int>(maxSamples));
    // m_askedSamples is what the settings want, m_samples what the driver made. They start equal;
    // EnsureTarget corrects m_samples once the buffers exist.
    m_samples = m_askedSamples = std::clamp(o.msaaSamples, 1, m_maxSamples);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_description = std::string(contextName) + ": " + (version ? version : "?") + " on " + (renderer ? renderer : "?");
    m_rendererName = renderer ? renderer : "";
    // Known before any quality is applied: MachineQuality and ApplyQuality both decide by it.
    m_software = IsSoftwareRenderer(m_rendererName);
    Log::Info("Renderer: " + m_description);

    std::string log;
    if (!CompilePrograms(m_dialect, &log)) {
        *error = "shaders do not compile: " + log;
        return false;
    }

    // One-texel textures. Draw and DrawUI bind the white one where a material or an interface
    // command has no texture, so the sampler has something to read.
    const unsigned char white[4] = {255, 255, 255, 255};
    const unsigned char flat[4] = {128, 128, 255, 255};
    for (auto [id, px] : {std::pair{&m_white, white}, std::pair{&m_flatNormal, flat}}) {
        glGenTextures(1, id);
        glBindTexture(GL_TEXTURE_2D, *id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    // One sampler for each wrap mode, in the order repeat, clamp, mirror; Draw indexes them with
    // the texture's wrap value, so the order has to follow that enum. A bound sampler overrides
    // the texture's own filter and wrap, which lets one uploaded texture serve both shading paths.
    glGenSamplers(3, m_simpleSamplers);
    for (int i = 0; i < 3; ++i) {
        const GLint wrap = i == 0 ? GL_REPEAT : i == 1 ? GL_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
        glSamplerParameteri(m_simpleSamplers[i], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        glSamplerParameteri(m_simpleSamplers[i], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(m_simpleSamplers[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(m_simpleSamplers[i], GL_TEXTURE_WRAP_T, wrap);
    }

    // The shadow map: depth compared in the sampler, so four taps filter.
    glGenTextures(1, &m_shadowTex);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
    {
        // This framebuffer has no colour attachment, so drawing and reading colour are both
        // switched off. glDrawBuffers is used because OpenGL ES has no glDrawBuffer.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
    }
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("Renderer: no shadow map on this device; drawing without shadows");
        // m_shadowsSupported outlasts this one setting: ApplyQuality consults it, so choosing a
        // higher quality later does not bring shadows back on such a device.
        shadows = false;
        m_shadowsSupported = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &m_uiVao);
    glGenBuffers(1, &m_uiVbo);
    glGenBuffers(1, &m_uiIbo);
    // The vertex array records the index buffer and the layout of UIVertex: position, texture
    // coordinate and colour as attributes 0, 1 and 2. DrawUI then only refills the two buffers.
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    // One triangle that covers the screen, for the sky.
    const float sky[6] = {-1, -1, 3, -1, -1, 3};
    // The corners are (-1,-1), (3,-1) and (-1,3). The long edge runs through (1,1), so the whole
    // -1..1 square is covered without a diagonal seam. The still, backdrop and hard-edge copies
    // draw this same triangle.
    glGenVertexArrays(1, &m_skyVao);
    glGenBuffers(1, &m_skyVbo);
    glBindVertexArray(m_skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    // The simple sky's grid: fine enough across the height for the gradient
    // to read as smooth, coarse across (it barely changes along a row).
    const int cols = 8, rows = 24;
    // The points run from -1 to 1 on both axes: 9 across and 25 up, 225 in all, one more each way
    // than there are cells.
    std::vector<float> grid;
    std::vector<unsigned> gridIdx;
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= cols; ++x) {
            grid.push_back(-1.0f + 2.0f * static_cast<float>(x) / cols);
            grid.push_back(-1.0f + 2.0f * static_cast<float>(y) / rows);
        }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // A row holds cols + 1 = 9 points. Cell (0, 0) has a = 0, b = 1, c = 9, d = 10 and
            // gives the triangles 0,1,10 and 0,10,9. All 8 x 24 cells make 1152 indices, or 384
            // triangles.
            const unsigned a = static_cast<unsigned>(y * (cols + 1) + x), b = a + 1, c = a + cols + 1, d = c + 1;
            gridIdx.insert(gridIdx.end(), {a, b, d, a, d, c});
        }
    m_skyGridCount = static_cast<int>(gridIdx.size());
    glGenVertexArrays(1, &m_skyGridVao);
    glGenBuffers(1, &m_skyGridVbo);
    glGenBuffers(1, &m_skyGridIbo);
    glBindVertexArray(m_skyGridVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_skyGridVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_skyGridIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gridIdx.size() * sizeof(unsigned)), gridIdx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return EnsureTarget();
}

// Also runs after a failed Init, so it has to cope with any part being missing. OpenGL ignores a 0
// in its delete calls, and without a context the whole block is skipped.
GLRenderer::~GLRenderer() {
    if (m_context) {
        // Object names belong to a context, so this one has to be current before anything is
        // deleted. The context goes before its window, and the window before SDL video.
        SDL_GL_MakeCurrent(m_window, m_context);
        for (auto& [k, t] : m_textures) glDeleteTextures(1, &t.id);
        for (auto& [k, m] : m_meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        glDeleteTextures(1, &m_white);
        glDeleteTextures(1, &m_flatNormal);
        glDeleteVertexArrays(1, &m_uiVao);
        glDeleteBuffers(1, &m_uiVbo);
        glDeleteBuffers(1, &m_uiIbo);
        // Without multisampling the resolve framebuffer is m_fbo itself; the comparison keeps one
        // name from being deleted twice.
        if (m_resolveFbo && m_resolveFbo != m_fbo) glDeleteFramebuffers(1, &m_resolveFbo);
        if (m_resolveRb) glDeleteRenderbuffers(1, &m_resolveRb);
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        if (m_backdropFbo) glDeleteFramebuffers(1, &m_backdropFbo);
        if (m_backdropTex) glDeleteTextures(1, &m_backdropTex);
        if (m_backdropDepth) glDeleteRenderbuffers(1, &m_backdropDepth);
        if (m_stillFbo) glDeleteFramebuffers(1, &m_stillFbo);
        if (m_stillTex) glDeleteTextures(1, &m_stillTex);
        if (m_copy.id) glDeleteProgram(m_copy.id);
        if (m_copyDepth.id) glDeleteProgram(m_copyDepth.id);
        if (m_hardFbo) glDeleteFramebuffers(1, &m_hardFbo);
        if (m_hardTex) glDeleteTextures(1, &m_hardTex);
        if (m_hardDepth) glDeleteTextures(1, &m_hardDepth);
        if (m_shadow.id) glDeleteProgram(m_shadow.id);
        if (m_colorRb) glDeleteRenderbuffers(1, &m_colorRb);
        if (m_depthRb) glDeleteRenderbuffers(1, &m_depthRb);
        if (m_sceneFbo) glDeleteFramebuffers(1, &m_sceneFbo);
        if (m_sceneColorRb) glDeleteRenderbuffers(1, &m_sceneColorRb);
        if (m_sceneDepthRb) glDeleteRenderbuffers(1, &m_sceneDepthRb);
        for (Program& p : m_meshPrograms)
            if (p.id) glDeleteProgram(p.id);
        if (m_sky.id) glDeleteProgram(m_sky.id);
        if (m_simpleSky.id) glDeleteProgram(m_simpleSky.id);
        glDeleteSamplers(3, m_simpleSamplers);
        if (m_skyVao) glDeleteVertexArrays(1, &m_skyVao);
        if (m_skyVbo) glDeleteBuffers(1, &m_skyVbo);
        if (m_skyGridVao) glDeleteVertexArrays(1, &m_skyGridVao);
        if (m_skyGridVbo) glDeleteBuffers(1, &m_skyGridVbo);
        if (m_skyGridIbo) glDeleteBuffers(1, &m_skyGridIbo);
        if (m_ui.id) glDeleteProgram(m_ui.id);
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns 0 on failure and appends the driver's message, marked with the stage, to the log when
// there is one. Messages are cut to the 4096-byte buffer.
unsigned GLRenderer::Compile(unsigned type, const std::string& source, std::string* log) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        GLsizei n = 0;
        glGetShaderInfoLog(s, sizeof(buf), &n, buf);
        if (log) *log += std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + std::string(buf, n);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages are compiled before either result is looked at, so one run reports the errors of
// both. Returns 0 on failure and leaves no shader object behind.
unsigned GLRenderer::Link(const std::string& vs, const std::string& fs, std::string* log) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, log);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: it goes when the program goes, so the caller has
    // just one name to keep.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        GLsizei n = 0;
        glGetProgramInfoLog(p, sizeof(buf), &n, buf);
        if (log) *log += "link: " + std::string(buf, n);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Links the whole new set first and replaces the old one only when all of it worked, so a failure
// leaves the running programs as they were. Called with a dialect other than the context's own, it
// serves as a check of the shader sources.
bool GLRenderer::CompilePrograms(GLShaders::Dialect d, std::string* log) {
    using namespace GLShaders;
    std::vector<unsigned> linked;
    unsigned mesh[kMeshVariants] = {};
    bool ok = true;
    // Records each linked program so that drop can delete them together. Once false, `ok` stays
    // false, but linking goes on, so the log collects the errors of every program.
    auto link = [&](const char* vs, const char* fs, const std::string& defines) {
        unsigned p = Link(Build(d, vs, defines), Build(d, fs, defines), log);
        if (p) linked.push_back(p);
        ok = ok && p;
        return p;
    };
    // The index is the set of feature bits itself. Lit variants are linked in each combination;
    // unlit ones only plain or with fog, and simple ones only lit or unlit. The rest keep id 0, so
    // this selection has to cover what Draw can ask for.
    for (unsigned v = 0; v < kMeshVariants; ++v) {
        if (v & kSimple) {
            if (v == kSimple || v == (kSimple | kUnlit)) mesh[v] = link(kSimpleMeshVertex, kSimpleMeshFragment, MeshDefines(v));
        } else if (!(v & kUnlit) || (v & ~kFog) == kUnlit) {
            mesh[v] = link(kMeshVertex, kMeshFragment, MeshDefines(v));
        }
    }
    unsigned ui = link(kUIVertex, kUIFragment, "");
    unsigned shadow = link(kShadowVertex, kShadowFragment, "");
    unsigned sky = link(kSkyVertex, kSkyFragment, "");
    unsigned simpleSky = link(kSkyVertex, kSkyFragment, "#define SIMPLE\n");
    // The copy programs reuse the sky's vertex shader because they cover the screen with the same
    // triangle.
    unsigned copy = link(kSkyVertex, kCopyFragment, "");
    unsigned copyDepth = link(kSkyVertex, kCopyFragment, "#define DEPTH\n");
    auto drop = [&] {
        for (unsigned p : linked) glDeleteProgram(p);
    };
    if (!ok) {
        drop();
        return false;
    }
    // Variant 0 is a plain lit program and part of each full set, so its id tells whether programs
    // have been installed before.
    if (d != m_dialect && m_meshPrograms[0].id) {
        drop();  // only a check: keep the programs of the context's own dialect
        return true;
    }
    for (Program& p : m_meshPrograms)
        if (p.id) glDeleteProgram(p.id);
    for (Program* p : {&m_ui, &m_shadow, &m_sky, &m_simpleSky, &m_copy, &m_copyDepth})
        if (p->id) glDeleteProgram(p->id);
    // New Program objects also start with empty uniform caches, which is needed because locations
    // from an old program mean nothing in a new one.
    for (unsigned v = 0; v < kMeshVariants; ++v) m_meshPrograms[v] = Program(mesh[v]);
    m_ui = Program(ui);
    m_shadow = Program(shadow);
    m_sky = Program(sky);
    m_simpleSky = Program(simpleSky);
    m_copy = Program(copy);
    m_copyDepth = Program(copyDepth);
    return true;
}

void GLRenderer::SetSamples(int samples) {
    int s = std::clamp(samples, 1, m_maxSamples);
    // Compared with the count asked for, not the one made. If 2 were asked for and the driver made
    // 4, asking for 2 again changes nothing and the buffers are not rebuilt.
    if (s == m_askedSamples) return;
    m_samples = m_askedSamples = s;
    m_targetW = m_targetH = 0;  // the frame's buffers are made again
}

// Looks for known names anywhere in the driver's string, ignoring case, so a version in brackets
// after the name does no harm. The cast to unsigned char is needed because tolower is undefined
// for negative values.
bool GLRenderer::IsSoftwareRenderer(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "swiftshader"})
        if (lower.find(s) != std::string::npos) return true;
    return false;
}

// Suggests 0 or 2 for ApplyQuality, never the middle level. When `why` is given it receives a
// sentence fragment that names the renderer.
int GLRenderer::MachineQuality(std::string* why) const {
    // Every pixel of a software rasteriser is drawn by the processor: only
    // the low quality holds 60 frames a second there.
    const std::string name = m_rendererName.empty() ? "an unnamed renderer" : m_rendererName;
    if (m_software) {
        if (why) *why = name + " is a software renderer";
        return 0;
    }
    if (why) *why = name + " is a graphics processor";
    return 2;
}

void GLRenderer::SetVsync(bool on) {
    if (m_window && m_context) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// Turns a level into the public settings that the next Render reads; values outside 0..2 are
// clamped. Settings changed by hand before the call are overwritten.
void GLRenderer::ApplyQuality(int quality) {
    m_quality = std::clamp(quality, 0, 2);
    switch (m_quality) {
        case 0:  // for the software renderer and small phones
            shadows = false;
            simpleShading = true;
            SetSamples(1);
            drawDistance = 250.0f;
            fogAtDrawDistance = true;
            // Scaling depends on the single sample set above, because Render ignores renderScale
            // on a multisampled frame. A 1280 x 720 window is drawn as 640 x 360 and blown up.
            renderScale = 0.5f;  // the interface stays sharp over it
            smoothScaleUp = false;
            break;
        case 1:
            shadows = m_shadowsSupported;
            simpleShading = false;
            shadowDistance = 30.0f;
            // A software rasteriser makes four samples when asked for two:
            // it would cost as much as the high quality.
            SetSamples(m_software ? 1 : 2);
            drawDistance = 600.0f;
            fogAtDrawDistance = false;
            renderScale = 1.0f;
            smoothScaleUp = true;
            break;
        default:
            shadows = m_shadowsSupported;
            simpleShading = false;
            shadowDistance = 40.0f;
            SetSamples(4);
            // Zero means no limit of its own: DrawCamera then goes by the camera's far clip
            // distance.
            drawDistance = 0.0f;
            fogAtDrawDistance = false;
            renderScale = 1.0f;
            smoothScaleUp = true;
            break;
    }
}

// Makes the frame's buffers match the window and publishes the size to Application. While size and
// sample settings stay the same it returns early, so Render can call it every frame. SetSamples
// forces a rebuild by setting the remembered size to zero.
bool GLRenderer::EnsureTarget() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(m_window, &w, &h);
    // A window may report no area at all. At least one pixel keeps the buffer storage valid and
    // the aspect ratio in DrawCamera free of a division by zero.
    w = std::max(w, 1);
    h = std::max(h, 1);
    m_width = w;
    m_height = h;
    Application::screenWidth = w;
    Application::screenHeight = h;
    if (m_fbo && w == m_targetW && h == m_targetH) return true;
    // The resolve framebuffer is made afresh for each new size. When it is only another name for
    // m_fbo it has to stay, since m_fbo is kept and gets new storage.
    if (m_resolveFbo && m_resolveFbo != m_fbo) glDeleteFramebuffers(1, &m_resolveFbo);
    m_resolveFbo = 0;
    if (!m_fbo) glGenFramebuffers(1, &m_fbo);
    if (!m_colorRb) glGenRenderbuffers(1, &m_colorRb);
    if (!m_depthRb) glGenRenderbuffers(1, &m_depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRb);
    // A count of 0 asks for plain single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_askedSamples > 1 ? m_askedSamples : 0, GL_RGBA8, w, h);
    // The driver may round the count up (llvmpipe makes four of two): the
    // samples made are what the frame costs and what is reported.
    GLint made = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &made);
    const int samples = std::max(1, static_cast<int>(made));
    if (samples != m_askedSamples && samples != m_loggedSamples)
        Log::Info("Renderer: asked for " + std::to_string(m_askedSamples) + " samples a pixel, the driver made " +
                  std::to_string(samples));
    // Remembered so that the message above appears once for a given count and not on each resize.
    m_loggedSamples = samples;
    m_samples = samples;
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
    // Asks for the same count as the colour buffer: a framebuffer whose attachments differ in
    // sample count is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_askedSamples > 1 ? m_askedSamples : 0, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRb);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    m_resolveFbo = m_fbo;
    // Samples cannot be read back or scaled directly, so a multisampled frame gets a second,
    // single-sampled buffer to be resolved into. Otherwise m_resolveFbo stays equal to m_fbo, and
    // Render takes that as "nothing to resolve".
    if (m_samples > 1 && status == GL_FRAMEBUFFER_COMPLETE) {
        if (!m_resolveRb) glGenRenderbuffers(1, &m_resolveRb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveRb);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        m_resolveFbo = fbo;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_targetW = w;
    m_targetH = h;
    // New buffers hold no picture yet, so ReadPixels refuses until the next Render has finished.
    m_drawn = false;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Renderer: the off-screen frame target is incomplete");
        return false;
    }
    return true;
}

// The smaller single-sampled target used when renderScale is below 1. The buffers are given new
// storage only when the size changes.
bool GLRenderer::EnsureSceneTarget(int w, int h) {
    if (m_sceneFbo && w == m_sceneTargetW && h == m_sceneTargetH) return true;
    if (!m_sceneFbo) glGenFramebuffers(1, &m_sceneFbo);
    if (!m_sceneColorRb) glGenRenderbuffers(1, &m_sceneColorRb);
    if (!m_sceneDepthRb) glGenRenderbuffers(1, &m_sceneDepthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_sceneColorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, m_sceneDepthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_sceneColorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_sceneDepthRb);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A size of 0 marks the target as unusable: Render falls back to the full size, and the next
    // call tries again instead of returning early.
    m_sceneTargetW = ok ? w : 0;
    m_sceneTargetH = ok ? h : 0;
    if (!ok) Log::Warning("Renderer: no scaled scene target on this device; drawing at the full size");
    return ok;
}

// A single-sampled picture of the view's size (colour, and depth when a
// depth buffer is given) made or resized in place; false when the device
// cannot draw into it. The frame's own target is bound again after.
bool GLRenderer::ViewPicture(unsigned& fbo, unsigned& tex, unsigned* depth) {
    // The names are made once and kept, even when the check below fails. The caller records the
    // size after success, and that record tells it whether the picture may be used.
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &tex);
        if (depth) glGenRenderbuffers(1, depth);
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    // The null pointer reserves storage without filling it, so the contents are undefined until
    // something is drawn or copied in.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_viewW, m_viewH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, *depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_viewW, m_viewH);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    return ok;
}

bool GLRenderer::EnsureBackdropTarget() {
    if (m_backdropFbo && m_backdropW == m_viewW && m_backdropH == m_viewH) return true;
    const bool ok = ViewPicture(m_backdropFbo, m_backdropTex, &m_backdropDepth);
    m_backdropW = ok ? m_viewW : 0;
    m_backdropH = ok ? m_viewH : 0;
    // A resized picture is empty. Clearing the key makes OpaquePass draw the backdrop into it
    // again.
    m_backdropKey = 0;
    return ok;
}

// The single-sampled target for objects without smooth edges on OpenGL ES. Its depth is a texture,
// not a renderbuffer as in ViewPicture, because the copy program has to read it to carry the depth
// over into the frame.
bool GLRenderer::EnsureHardTarget() {
    if (m_hardFbo && m_hardW == m_viewW && m_hardH == m_viewH) return true;
    if (!m_hardFbo) {
        glGenFramebuffers(1, &m_hardFbo);
        glGenTextures(1, &m_hardTex);
        glGenTextures(1, &m_hardDepth);
    }
    for (auto [tex, depth] : {std::pair{m_hardTex, false}, std::pair{m_hardDepth, true}}) {
        glBindTexture(GL_TEXTURE_2D, tex);
        if (depth)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_viewW, m_viewH, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_viewW, m_viewH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The picture is copied at its own size, one texel to a pixel, so there is nothing to
        // filter; blended depths would belong to no surface.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_hardFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_hardTex, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_hardDepth, 0);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    m_hardW = ok ? m_viewW : 0;
    m_hardH = ok ? m_viewH : 0;
    return ok;
}

// Adds up the sizes Upload worked out at four bytes a texel, mip levels included. It is an
// estimate of what the driver uses, and the frame's own buffers are not part of it.
size_t GLRenderer::textureBytes() const {
    size_t sum = 0;
    for (const auto& [key, t] : m_textures) sum += t.bytes;
    return sum;
}

// Returns the cached texture and sends the pixels to the driver only when the entry is new or the
// version has changed; whoever edits pixels has to raise the version. The const_cast serves to
// store the serial in gpuHandle.
const GLRenderer::TexEntry& GLRenderer::Upload(const Texture* tex) {
    auto* t = const_cast<Texture*>(tex);
    TexEntry& e = m_textures[SerialOf(t->gpuHandle)];
    // Stamped on a cache hit too: this is what keeps a texture in use away from Evict.
    e.lastUsed = m_frame;
    if (e.id && e.version == t->version) return e;
    if (!e.id) glGenTextures(1, &e.id);
    // Noted before the pixels are checked, so a texture with bad data warns once for each version
    // and not on every frame.
    e.version = t->version;
    glBindTexture(GL_TEXTURE_2D, e.id);
    // Four bytes a pixel, with negative sizes counted as 0. A 256 x 128 texture needs 131072
    // bytes; with fewer it becomes the single magenta texel below.
    size_t need = static_cast<size_t>(std::max(t->width, 0)) * std::max(t->height, 0) * 4;
    if (t->width <= 0 || t->height <= 0 || t->pixels.size() < need) {
        static const unsigned char magenta[4] = {255, 0, 255, 255};
        Log::Warning("Renderer: texture \"" + t->name + "\" has no pixel data of its size; drawn magenta");
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        e.alpha = false;
        e.bytes = 4;
        return e;
    }
    // Pixels are stored top row first; OpenGL wants the bottom row first (v = 0).
    std::vector<unsigned char> flipped(need);
    size_t row = static_cast<size_t>(t->width) * 4;
    e.alpha = false;
    // With a height of 4, row 0 is written to row 3 and row 3 to row 0.
    for (int y = 0; y < t->height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(t->height - 1 - y) * row], &t->pixels[static_cast<size_t>(y) * row], row);
    // One texel below 250 is enough to send the material to the transparent pass; 250 to 255
    // passes as opaque. Normal maps are not searched, so they do not get marked.
    for (size_t i = 3; i < need && !t->normalMap; i += 4)
        if (t->pixels[i] < 250) {
            e.alpha = true;
            break;
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    e.bytes = 0;
    // Sums the mip chain down to 1 x 1. A 4 x 2 texture counts 8 + 2 + 1 = 11 texels, 44 bytes;
    // without mipmaps the loop ends after the first level.
    for (int w = t->width, h = t->height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        e.bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
        if ((w == 1 && h == 1) || !t->mipmaps) break;
    }
    // A mipmapping filter on a texture with just its base level would make it incomplete and
    // sample as black, so the filter follows the flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint wrap = t->wrap == Texture::Wrap::Clamp ? GL_CLAMP_TO_EDGE : t->wrap == Texture::Wrap::Mirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return e;
}

// Returns null when there is nothing to draw (no mesh, no vertices or fewer than three indices),
// and BuildDrawList then skips the object. Otherwise it works like the texture cache, by serial
// and version.
const GLRenderer::MeshEntry* GLRenderer::Upload(const Mesh* mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return nullptr;
    auto* m = const_cast<Mesh*>(mesh);
    // DrawItem keeps a pointer to this entry for the camera's whole frame, while further meshes
    // are being added. The container therefore has to leave its entries in place on insertion.
    MeshEntry& e = m_meshes[SerialOf(m->gpuHandle)];
    e.lastUsed = m_frame;
    if (e.vao && e.version == m->version) return e.count ? &e : nullptr;
    e.version = m->version;
    size_t n = m->vertices.size();
    std::vector<Vector3> normals = m->normals;
    std::vector<Vector2> uv = m->uv;
    std::vector<Vector4> tangents = m->tangents;
    // A missing or short array is filled in on a copy, so the caller's mesh stays as it was. The
    // loop below reads normals, uv and tangents for every vertex, so all three have to be n long
    // by then.
    if (normals.size() != n || uv.size() != n || tangents.size() != n) {
        Mesh copy = *m;
        if (normals.size() != n) copy.RecalculateNormals();
        ProceduralMesh::RecalculateTangents(copy);
        normals = copy.normals;
        uv = copy.uv;
        tangents = copy.tangents;
    }
    std::vector<Vertex> verts(n);
    for (size_t i = 0; i < n; ++i) {
        verts[i] = {{m->vertices[i].x, m->vertices[i].y, m->vertices[i].z},
                    {normals[i].x, normals[i].y, normals[i].z},
                    {uv[i].x, uv[i].y},
                    {tangents[i].x, tangents[i].y, tangents[i].z, tangents[i].w}};
    }
    // Indices past the vertices would read outside the buffer: those
    // triangles collapse to a point (the sub-mesh ranges stay valid).
    std::vector<unsigned> idx(m->indices.begin(), m->indices.end() - static_cast<long>(m->indices.size() % 3));
    // The copy above ends on a whole triangle (10 indices keep 9), so steps of three do not read
    // past its end.
    bool bad = false;
    for (size_t i = 0; i < idx.size(); i += 3)
        if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) {
            idx[i] = idx[i + 1] = idx[i + 2] = 0;
            bad = true;
        }
    if (bad) Log::Warning("Renderer: mesh \"" + m->name + "\" has indices past its vertices; those triangles are skipped");
    // The OpenGL objects are made once and refilled on a new version, so the vertex array keeps
    // its name.
    if (!e.vao) {
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
    }
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is bound, which therefore records it. Unbinding the vertex
    // array afterwards protects that record from later index buffer bindings.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(unsigned)), idx.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, tangent)));
    glBindVertexArray(0);
    e.count = static_cast<int>(idx.size());
    // Starting from the first vertex is possible because an empty mesh was turned away above. The
    // box is in mesh space and covers vertices no triangle uses; BuildDrawList culls with it, so
    // moved vertices need a new version.
    e.boundsMin = e.boundsMax = m->vertices[0];
    for (const Vector3& v : m->vertices) {
        e.boundsMin = glm::min(e.boundsMin, v);
        e.boundsMax = glm::max(e.boundsMax, v);
    }
    return e.count ? &e : nullptr;
}

// Draws one frame from start to end. The scene goes to one of three places: the smaller scene
// target, the frame buffer, or the window itself. The interface follows at full size, and
// m_readFbo remembers where ReadPixels will find the result.
void GLRenderer::Render(Scene& scene) {
    if (!m_context) return;
    SDL_GL_MakeCurrent(m_window, m_context);
    // This counter is the clock for the lastUsed stamps, so it advances before anything is
    // uploaded.
    ++m_frame;
    m_stats = {};
    // The frame drawn straight into the window is shown as the next begins,
    // so until then it can be read back like one in the frame buffer.
    if (m_swapPending) SDL_GL_SwapWindow(m_window);
    m_swapPending = false;
    if (!EnsureTarget()) return;
    // Without multisampling a shown frame goes straight into the window: the
    // copy from a frame buffer of another pixel order is a full-screen pass
    // on a software rasteriser.
    const bool direct = present && m_samples == 1;
    // Framebuffer 0 is the window's own back buffer.
    const unsigned frameFbo = direct ? 0 : m_fbo;
    m_viewW = m_width;
    m_viewH = m_height;
    // Needs a single sample because a multisampled buffer cannot be stretched while it is
    // resolved. A factor of zero or less, or one close to 1, means full size.
    const bool scaled = renderScale > 0 && renderScale < 0.999f && m_samples == 1;
    if (scaled) {
        // Rounded to the nearest pixel: 1281 x 0.5 = 640.5 becomes 641.
        m_viewW = std::max(1, static_cast<int>(std::lround(m_width * renderScale)));
        m_viewH = std::max(1, static_cast<int>(std::lround(m_height * renderScale)));
    }
    const bool toScene = scaled && EnsureSceneTarget(m_viewW, m_viewH);
    if (!toScene) m_viewW = m_width, m_viewH = m_height;
    // The shadow, backdrop and hard-edge steps bind targets of their own and come back to this
    // one.
    m_drawFbo = toScene ? m_sceneFbo : frameFbo;
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, m_viewW, m_viewH);
    DrawScene(scene);
    if (toScene) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        // Colour alone is carried over. The depth can stay behind because the interface is drawn
        // without a depth test.
        glBlitFramebuffer(0, 0, m_viewW, m_viewH, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT,
                          smoothScaleUp ? GL_LINEAR : GL_NEAREST);
        m_drawFbo = frameFbo;
        glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
        glViewport(0, 0, m_width, m_height);
    }
    // The interface goes on after the resolve: flat quads and already soft
    // glyph edges gain nothing from the samples, and on a software
    // rasteriser they cost as much again as the screen they cover.
    if (!direct && m_resolveFbo != m_fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        // Equal rectangles are required when the source has samples; the driver averages them as
        // it copies.
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    }
    DrawUI(scene);
    m_drawn = true;
    m_readFbo = direct ? 0 : m_resolveFbo;
    if (direct) {
        // The swap waits until the next Render. Until then the picture is still in the back
        // buffer, where a screenshot can read it.
        m_swapPending = true;
    } else if (present) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(m_window);
    }
    // Housekeeping runs once in 120 frames, which is often enough for entries that may stay unused
    // for 600.
    if (m_frame % 120 == 0) {
        Evict();
        // A GL error means a renderer fault; say so once rather than every frame.
        GLenum err = glGetError();
        static bool reported = false;
        if (err != GL_NO_ERROR && !reported) {
            reported = true;
            char code[16];
            std::snprintf(code, sizeof code, "0x%04x", err);
            Log::Error(std::string("Renderer: OpenGL error ") + code + " while drawing " + scene.name());
        }
    }
}

// Average milliseconds per frame at a quality level, or -1 without a context or with fewer than
// one frame to time. A frame slower than stopAboveMs ends the run early but still counts: with a
// limit of 50, a first frame of 70 returns 70. At least one frame is timed, so the division is
// sound.
double GLRenderer::TimeFrames(Scene& scene, int quality, int frames, double stopAboveMs) {
    if (!m_context || frames < 1) return -1;
    const bool wasPresent = present;
    const int was = m_quality;
    present = false;  // the screen keeps what it shows (a loading screen)
    ApplyQuality(quality);
    // The first frame takes the uploads and the driver's first compiles.
    Render(scene);
    // Waits for the driver, so the work of this untimed frame does not spill into the first
    // measurement. The same call inside the loop makes each time include the drawing itself.
    Finish();
    double total = 0;
    int timed = 0;
    while (timed < frames) {
        const auto start = std::chrono::steady_clock::now();
        Render(scene);
        Finish();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        ++timed;
        if (ms > stopAboveMs) break;
    }
    // Goes through the preset, so a setting that had been tuned by hand comes back at its preset
    // value.
    ApplyQuality(was);
    present = wasPresent;
    return total / timed;
}

// Uploads the meshes and textures ahead of time, so the first frames do not stop for them. The
// ordinary, simple and far meshes are all sent, because which one is drawn depends on quality and
// distance. The uploads carry the current frame number and so have Evict's full grace period.
void GLRenderer::Prepare(Scene& scene) {
    if (!m_context) return;
    SDL_GL_MakeCurrent(m_window, m_context);
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        auto* filter = r->GetComponent<MeshFilter>();
        if (filter && filter->mesh) Upload(filter->mesh.get());
        if (filter && filter->simpleMesh) Upload(filter->simpleMesh.get());
        if (filter && filter->farMesh) Upload(filter->farMesh.get());
        for (auto& m : r->sharedMaterials)
            if (m)
                for (auto& [property, tex] : m->textures())
                    if (tex) Upload(tex.get());
    }
}

void GLRenderer::Evict() {
    // Meshes and textures not drawn for a while belong to an unloaded scene.
    const long long keep = 600;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // With keep at 600 and a call every 120 frames, a texture last used in frame 1000 goes in
        // frame 1680. Nothing is lost for good: the next Upload finds no entry and sends the data
        // again under the same serial.
        if (m_frame - it->second.lastUsed > keep) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the loop advances in the other branch only.
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (m_frame - it->second.lastUsed > keep) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Gathers what can draw or light, then runs the cameras from low depth to high, each over the
// picture of the ones before.
void GLRenderer::DrawScene(Scene& scene) {
    // One walk of the scene for all three kinds, in hierarchy order: the
    // walk itself is a good part of the frame on a big map.
    std::vector<Camera*> cameras;
    m_renderers.clear();
    m_lights.clear();
    // A std::function because the lambda calls itself by name, which an auto variable could not do
    // inside its own initialiser.
    const std::function<void(const GameObject*)> walk = [&](const GameObject* o) {
        // An inactive object ends the walk for everything under it.
        if (!o->activeInHierarchy()) return;
        for (const auto& c : o->components()) {
            Component* p = c.get();
            if (!p->enabled()) continue;
            if (auto* r = ComponentAs<MeshRenderer>(p)) m_renderers.push_back(r);
            else if (auto* l = ComponentAs<Light>(p)) m_lights.push_back(l);
            else if (auto* cam = ComponentAs<Camera>(p)) cameras.push_back(cam);
        }
        for (const GameObject* child : o->children()) walk(child);
    };
    for (const GameObject* root : scene.roots()) walk(root);
    // Stable, so cameras of equal depth draw in hierarchy order.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) {
        // Without a camera the frame is still cleared to black, since the buffer would otherwise
        // show whatever it held before. Depth writes are turned on first because glClear obeys the
        // depth mask.
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Only the first camera may replace the colours. Later ones clear just the depth and draw over
    // what is there.
    for (size_t i = 0; i < cameras.size(); ++i) DrawCamera(scene, *cameras[i], i == 0);
}

// One camera's frame: the lights, the draw list and what the shadow, opaque,
// sky and see-through passes hand on to each other.
struct GLRenderer::DrawItem {
    MeshRenderer* renderer;
    Material* material;
    // Points into the m_meshes cache and is not owned.
    const MeshEntry* mesh;
    // Counted in indices, not triangles or bytes; count is a multiple of three.
    unsigned first, count;
    Matrix4 model;
    // From the camera to the centre of the world box; the sort key of both lists.
    float distance;
    bool transparent;
    bool visible;            // in the camera's view
    bool flat;               // nothing to cast
    Vector3 centre, extent;  // world box
    bool receives = false;   // inside the sun's box and asks for shadows
    float sphere = 0;        // bounding radius, the same however the object turns
    const Mesh* source = nullptr;  // the filter's mesh or stand-in drawn
};

// Made anew for each camera, so the record of what is already set starts empty. That matters
// because ShowStill, the interface and other cameras change the same OpenGL state without telling
// it.
struct GLRenderer::CameraPass {
    Camera* camera = nullptr;
    Color bg;
    Matrix4 viewProj{1};
    Vector3 camPos{0};
    float reach = 0;  // nothing farther is drawn
    // The first directional light, and the point lights nearest the camera.
    Vector3 lightDir{0, -1, 0}, lightColor{0};
    bool haveSun = false;
    std::vector<Light*> points;
    // Runs parallel to points: index i is the same lamp in both, and bit i in LampMask.
    std::vector<Vector3> pointPos;
    std::vector<DrawItem> opaque, transparent;
    bool castShadows = false;
    Matrix4 lightViewProj{1};
    float shadowBias = 0;
    float fogStart = 0, fogEnd = 0;
    bool fog = false;
    Color fogColor;
    // State already set is not set again: every call costs a software
    // renderer a validation, and most draws share their material.
    int lampsSet[GLShaders::kMeshVariants];
    // Kept for each variant because uniforms belong to a program: what was sent to one variant is
    // unknown to the next. The material record below follows the same rule.
    bool passSet[GLShaders::kMeshVariants] = {};
    const Material* materialSet[GLShaders::kMeshVariants] = {};
    unsigned currentProgram = 0;
    unsigned boundTex = 0, boundSampler = 0, boundVao = 0;
    // 0 is not a winding OpenGL knows, so the first draw sets one.
    GLenum frontFace = 0;
    bool useBackdrop = false;
    KeyHash key;
    // -1 rather than 0, because 0 is a real mask (no lamps). Starting from 0 would skip sending
    // that count, and the program would keep the lamps of an earlier camera.
    CameraPass() { std::fill(std::begin(lampsSet), std::end(lampsSet), -1); }
};

void GLRenderer::DrawCamera(Scene& scene, Camera& camera, bool clearColor) {
    // A kept picture covers the whole view, so it is allowed for the first camera only; under a
    // later one it would wipe out what the others drew.
    const bool still = camera.still && clearColor;
    if (still && ShowStill(camera)) return;
    CameraPass pass;
    pass.camera = &camera;
    pass.bg = camera.backgroundColor;
    // Taken from the full frame, not from the scaled view, whose rounded sides could change the
    // proportions slightly.
    const float aspect = static_cast<float>(m_width) / static_cast<float>(m_height);
    pass.viewProj = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
    pass.camPos = camera.transform().position();
    // With a drawDistance of 250 and a far clip of 1000 the reach is 250; with a drawDistance of 0
    // it is 1000.
    pass.reach = drawDistance > 0 ? std::min(drawDistance, camera.farClip) : camera.farClip;

    // The order is fixed: the draw list needs to know whether there is a sun, and the shadow pass
    // needs the list and marks in it which items take shadows, which Draw reads later.
    CollectLights(pass);
    BuildDrawList(pass);
    ShadowPass(pass);
    // The pass's uniforms go to each program variant the first time it is used.
    pass.fogStart = camera.fogStart;
    pass.fogEnd = camera.fogEnd;
    // The camera's own fog stays if it is valid and ends within reach. Otherwise it is replaced,
    // so things fade out before they are cut off: a reach of 250 gives fog from 150 to 250.
    if (fogAtDrawDistance && drawDistance > 0 && !(pass.fogEnd > pass.fogStart && pass.fogEnd <= pass.reach)) {
        pass.fogStart = pass.reach * 0.6f;
        pass.fogEnd = pass.reach;
    }
    pass.fog = pass.fogEnd > pass.fogStart;
    // Fog fades into what lies behind the scene: the horizon colour under a sky, the background
    // colour without one.
    pass.fogColor = camera.sky ? Light::horizonColor : pass.bg;
    // The shadow map stays on unit 2 for the whole pass. Unit 0 is made active again because
    // Upload and Draw bind to whichever unit is active.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_shadowTex);
    glActiveTexture(GL_TEXTURE0);
    OpaquePass(pass, clearColor);
    SkyPass(pass);
    TransparentPass(pass);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    // A sampler left on unit 0 would override the filters of the interface's textures.
    glBindSampler(0, 0);
    // After the passes but before the interface, so the kept picture has no interface in it.
    if (still) KeepStill(camera);
}

// The kept picture of a still camera: copied from the drawn view (resolving
// its samples), then copied under the later frames' interface in one pass.
void GLRenderer::KeepStill(const Camera& camera) {
    if (!m_copy.id) return;
    if (!m_stillFbo || m_stillW != m_viewW || m_stillH != m_viewH) {
        const bool ok = ViewPicture(m_stillFbo, m_stillTex, nullptr);
        m_stillW = ok ? m_viewW : 0;
        m_stillH = ok ? m_viewH : 0;
        // 0 means no picture is kept. It stays that way if the target fails, and is replaced only
        // once the copy below is done.
        m_stillKey = 0;
        if (!ok) return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_stillFbo);
    // Both rectangles are the size of the view, as a resolve requires.
    glBlitFramebuffer(0, 0, m_viewW, m_viewH, 0, 0, m_viewW, m_viewH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    m_stillKey = camera.stillKey();
}

bool GLRenderer::ShowStill(const Camera& camera) {
    // The camera's key is the whole test; the scene itself is not looked at. So stillKey has to
    // change whenever the picture should, and a camera whose key is 0 is drawn afresh each time.
    if (!m_stillKey || m_stillKey != camera.stillKey() || m_stillW != m_viewW || m_stillH != m_viewH) return false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask, so writing is on for the clear and off for the copy, which
    // leaves the depth buffer at its far value.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    glUseProgram(m_copy.id);
    glUniform1i(m_copy.U("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_stillTex);
    glBindSampler(0, 0);
    glBindVertexArray(m_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    m_stats.drawCalls++;
    m_stats.triangles += 1;
    m_stats.stillShown = true;
    return true;
}

// The first directional light in hierarchy order is the sun, and further ones are ignored. A light
// of any other type is treated as a point light.
void GLRenderer::CollectLights(CameraPass& pass) {
    for (Light* l : m_lights) {
        if (l->type == Light::Type::Directional) {
            if (pass.haveSun) continue;
            pass.haveSun = true;
            pass.lightDir = glm::normalize(l->transform().forward());
            pass.lightColor = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
        } else {
            pass.points.push_back(l);
        }
    }
    const Vector3 camPos = pass.camPos;
    std::stable_sort(pass.points.begin(), pass.points.end(), [&](Light* a, Light* b) {
        return glm::length(a->transform().position() - camPos) < glm::length(b->transform().position() - camPos);
    });
    // Four is what the shader programs have room for. The cut goes by distance to the camera, so a
    // fifth lamp lights nothing, even an object right beside it.
    if (pass.points.size() > 4) pass.points.resize(4);
    for (Light* l : pass.points) pass.pointPos.push_back(l->transform().position());
}

// Makes one item for each material slot of each object worth drawing, uploading meshes and main
// textures on the way. Objects out of view stay in the lists when they might still throw a shadow
// into it.
void GLRenderer::BuildDrawList(CameraPass& pass) {
    const Camera& camera = *pass.camera;
    const Frustum view(pass.viewProj);
    // World size per unit of distance that spans smallObjectCull of the view.
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    // For example, with a 60 degree field of view and smallObjectCull at 0.01 this is 0.01 x 2 x
    // 0.577 = 0.0115, so at a distance of 100 an object with a radius under 1.15 is dropped.
    const float smallAt = smallObjectCull * 2 * tanHalf;
    // The same condition ShadowPass starts with. If this one were narrower, casters out of view
    // would be missing from the map.
    const bool mayCast = shadows && !simpleShading && pass.haveSun && m_shadowFbo;
    for (MeshRenderer* r : m_renderers) {
        auto* filter = r->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        Matrix4 model = r->transform().localToWorldMatrix();
        const Mesh* source = filter->Drawn(simpleShading, model, pass.camPos);
        const MeshEntry* mesh = Upload(source);
        if (!mesh) continue;
        m_stats.submitted++;
        const Vector3 localCentre = (mesh->boundsMin + mesh->boundsMax) * 0.5f;
        const Vector3 localExtent = (mesh->boundsMax - mesh->boundsMin) * 0.5f;
        const glm::mat3 basis(model);
        // Absolute axes times the half size give the axis-aligned box around the turned one. A
        // cube of half size 1 turned 45 degrees about y gets 0.707 + 0.707 = 1.414 in x and z.
        const glm::mat3 absBasis(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
        const Vector3 centre = Vector3(model * Vector4(localCentre, 1));
        const Vector3 extent = absBasis * localExtent;
        float dist = glm::length(centre - pass.camPos);
        const float radius = glm::length(extent);
        // Three tests: near enough, large enough on screen, and inside the view. The radius is
        // taken off the distance, so an object of radius 20 centred 260 away is still drawn with a
        // reach of 250.
        const bool visible = dist - radius <= pass.reach && radius >= smallAt * dist && view.Touches(centre, extent);
        // Less than a thousandth of a unit thick along its own y axis. A mesh whose box has no
        // size at all does not count as flat.
        const bool flat = localExtent.y < 5e-4f && localExtent != Vector3(0);
        if (!visible) m_stats.culled++;
        // Out of view it only matters as a shadow caster.
        if (!visible && !mayCast) continue;
        const auto& subs = source->subMeshes;
        // A mesh without sub-meshes is drawn whole once per material. With more materials than
        // sub-meshes the extra ones draw the last sub-mesh again: of three materials on two
        // sub-meshes, slots 1 and 2 share sub-mesh 1, as layers.
        for (size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
            auto& sm = r->sharedMaterials[slot];
            if (!sm) continue;
            unsigned first = 0, count = static_cast<unsigned>(mesh->count);
            if (!subs.empty()) {
                const Mesh::SubMesh& sub = subs[std::min(slot, subs.size() - 1)];
                // Clamped to the indices that exist and cut to whole triangles. Of 90 indices, a
                // range starting at 60 and asking for 50 gets 30; one that starts past the end
                // gets 0 and is skipped.
                first = std::min(sub.firstIndex, count);
                count = std::min(sub.indexCount, count - first) / 3 * 3;
                if (count == 0) continue;
            }
            Texture* mainTex = sm->GetTexture("_MainTex");
            bool texAlpha = mainTex && Upload(mainTex).alpha;
            DrawItem it{r, sm.get(), mesh, first, count, model, dist, IsTransparent(*sm, texAlpha), visible, flat, centre, extent};
            it.source = source;
            // Uses the lengths of the axes, which turning leaves alone. For a cube of half size 1
            // it stays 1.73, while the length of `extent` grows to 2.24 at 45 degrees.
            it.sphere = glm::length(localExtent * Vector3(glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])));
            (it.transparent ? pass.transparent : pass.opaque).push_back(it);
        }
    }
    // Near to far for the opaque pass lets the depth test skip hidden pixels;
    // far to near for blending.
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    // Being stable matters as well: the layers of one object share a distance and have to keep the
    // order of their material slots.
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// The opaque casters seen from the sun, over the area ahead of the camera
// narrowed to what in view takes shadows, so a small room gets the whole
// map's texels. Receivers count by their turn-proof spheres and the size
// goes in steps, so a turning car does not make the shadow's texels swim;
// the box moves in whole texels so edges do not crawl. The simple path has
// no shadow map to read.
void GLRenderer::ShadowPass(CameraPass& pass) {
    pass.castShadows = shadows && !simpleShading && pass.haveSun && m_shadowFbo;
    if (!pass.castShadows) return;
    // The box reaches r to each side of a point r ahead of the camera. A shadowDistance of 40 puts
    // its centre 20 ahead.
    const float r = shadowDistance * 0.5f;
    // An up vector almost parallel to the view direction gives lookAt no usable sideways axis, so
    // a sun close to overhead takes z instead.
    const Vector3 lightUp = std::abs(pass.lightDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // Looks from the world's origin, not from the camera, so the texel grid that the box snaps to
    // stays put while the camera moves.
    const Matrix4 lightView = glm::lookAt(Vector3(0), pass.lightDir, lightUp);
    const Vector4 ahead = lightView * Vector4(pass.camPos + glm::normalize(pass.camera->transform().forward()) * r, 1);
    // Starts inside out. If no receiver is found, lo stays above hi and the test below ends the
    // pass.
    Vector2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto* list : {&pass.opaque, &pass.transparent})
        for (const DrawItem& it : *list) {
            if (!it.visible || !it.renderer->receiveShadows || it.renderer->backdrop || it.material->shader != "Standard")
                continue;
            const Vector2 q(lightView * Vector4(it.centre, 1));
            lo = glm::min(lo, q - it.sphere);
            hi = glm::max(hi, q + it.sphere);
        }
    // Receivers can lie far outside shadow range; the rectangle is cut to the square of half size
    // r around the point ahead.
    lo = glm::max(lo, Vector2(ahead) - r);
    hi = glm::min(hi, Vector2(ahead) + r);
    pass.castShadows = lo.x < hi.x && lo.y < hi.y;  // no receiver in reach: no map needed
    if (!pass.castShadows) return;

    // With r = 20 a step is 0.625, so a needed half size of 7.1 is rounded up to 12 steps, 7.5. It
    // cannot exceed r.
    const float step = r / 32;
    const float half = std::min(r, std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f / step) * step);
    const float texel = 2 * half / kShadowMapSize;
    const Vector2 mid = glm::floor((lo + hi) * 0.5f / texel) * texel;
    // A light's view looks along negative z, so the sign is turned to get a distance. The range
    // spreads 150 to each side of the point ahead.
    const float depth = -ahead.z, range = 300.0f;
    Matrix4 proj = glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, depth - range * 0.5f, depth + range * 0.5f);
    pass.lightViewProj = proj * lightView;
    // The depth bias is a few texels' worth of metres, in the map's depth units.
    pass.shadowBias = 7.5f * texel / range;

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin parts cast from both sides
    // Pushes the casters' depths slightly away from the sun, which together with shadowBias keeps
    // lit surfaces from shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(m_shadow.id);
    glUniformMatrix4fv(m_shadow.U("uLightViewProj"), 1, GL_FALSE, &pass.lightViewProj[0][0]);
    // Only casters inside the sun's box can darken what is drawn; the
    // box reaches far enough towards the sun to catch tall ones.
    const Frustum sunBox(pass.lightViewProj);
    // What lies outside the box has no shadow to show: it draws with the
    // cheaper program that takes no shadow taps.
    for (auto* list : {&pass.opaque, &pass.transparent})
        for (DrawItem& it : *list)
            it.receives = it.renderer->receiveShadows && !it.renderer->backdrop && sunBox.Touches(it.centre, it.extent);
    // Items out of view take part, since their shadows may fall into it. The transparent list does
    // not cast.
    for (const DrawItem& it : pass.opaque) {
        if (!it.renderer->castShadows || it.material->shader != "Standard") continue;
        // Flat meshes (ground, roads, decals) have nothing to cast.
        if (it.flat || !sunBox.Touches(it.centre, it.extent)) continue;
        // A caster too small to leave a texel of shadow is skipped.
        if (glm::length(it.extent) < 0.5f * texel) continue;
        glUniformMatrix4fv(m_shadow.U("uModel"), 1, GL_FALSE, &it.model[0][0]);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(unsigned)));
        m_stats.drawCalls++;
        m_stats.shadowDrawCalls++;
        m_stats.triangles += static_cast<int>(it.count / 3);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The passes that follow expect the view's own target and viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, m_viewW, m_viewH);
}

// Sends what stays the same for one camera. The program has to be current already; UseMeshProgram
// sees to that and calls this once for each variant a pass uses. Names the variant does not have
// are ignored.
void GLRenderer::SetPassUniforms(const CameraPass& pass, Program& p) {
    glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, &pass.viewProj[0][0]);
    glUniformMatrix4fv(p.U("uLightViewProj"), 1, GL_FALSE, &pass.lightViewProj[0][0]);
    glUniform1f(p.U("uShadowTexel"), 1.0f / kShadowMapSize);
    glUniform1f(p.U("uShadowBias"), pass.shadowBias);
    // The texture units are fixed: 0 for the main texture, 1 for the bump map, 2 for the shadow
    // map.
    glUniform1i(p.U("uShadowMap"), 2);
    glUniform3f(p.U("uLightDir"), pass.lightDir.x, pass.lightDir.y, pass.lightDir.z);
    glUniform3f(p.U("uLightColor"), pass.lightColor.x, pass.lightColor.y, pass.lightColor.z);
    glUniform3f(p.U("uAmbient"), Light::ambient.r, Light::ambient.g, Light::ambient.b);
    glUniform3f(p.U("uCamPos"), pass.camPos.x, pass.camPos.y, pass.camPos.z);
    glUniform3f(p.U("uSky"), Light::skyColor.r, Light::skyColor.g, Light::skyColor.b);
    glUniform3f(p.U("uHorizon"), Light::horizonColor.r, Light::horizonColor.g, Light::horizonColor.b);
    glUniform3f(p.U("uGround"), Light::groundColor.r, Light::groundColor.g, Light::groundColor.b);
    // Start, end and an on/off switch packed into one vector.
    glUniform3f(p.U("uFog"), pass.fogStart, pass.fogEnd, pass.fog ? 1.0f : 0.0f);
    glUniform3f(p.U("uFogColor"), pass.fogColor.r, pass.fogColor.g, pass.fogColor.b);
    glUniform2f(p.U("uDetail"), detailDistance * 0.5f, detailDistance);
    glUniform1i(p.U("uMainTex"), 0);
    glUniform1i(p.U("uBumpMap"), 1);
}

// Each object gets the lamps whose reach touches its box: the others add
// nothing there, and every lamp is a loop turn for each of its pixels.
unsigned GLRenderer::LampMask(const CameraPass& pass, const DrawItem& it) {
    unsigned mask = 0;
    for (size_t i = 0; i < pass.points.size(); ++i) {
        // The clamp finds the box's point nearest the lamp. For a box from x = -1 to 1 and a lamp
        // at x = 5 that point is x = 1, 4 away, so a range of 3 leaves the bit clear. A lamp
        // inside the box is at distance 0 and counts.
        const Vector3 q = glm::clamp(pass.pointPos[i], it.centre - it.extent, it.centre + it.extent);
        if (glm::length(q - pass.pointPos[i]) <= pass.points[i]->range) mask |= 1u << i;
    }
    return mask;
}

// Packs the chosen lamps to the front of the shader's arrays: mask 1010 in binary sends lamps 1
// and 3 to places 0 and 1, with a count of 2. The program must be current, and nothing is sent
// when the variant already has this mask.
void GLRenderer::SetLamps(CameraPass& pass, Program& p, unsigned variant, unsigned mask) {
    if (pass.lampsSet[variant] == static_cast<int>(mask)) return;
    pass.lampsSet[variant] = static_cast<int>(mask);
    int n = 0;
    for (size_t i = 0; i < pass.points.size(); ++i) {
        if (!(mask & (1u << i))) continue;
        const Vector3 pp = pass.pointPos[i];
        const Color c = pass.points[i]->color;
        const float k = pass.points[i]->intensity;
        glUniform4f(p.pointPos[n], pp.x, pp.y, pp.z, pass.points[i]->range);
        glUniform3f(p.pointColor[n], c.r * k, c.g * k, c.b * k);
        ++n;
    }
    glUniform1i(p.slot[Program::kPointCount], n);
}

// Makes a variant current, skipping the switch when it already is, and sends the camera's uniforms
// on its first use in this pass. Uniforms outlast a frame, so an unused variant may still hold
// another camera's values until then.
GLRenderer::Program& GLRenderer::UseMeshProgram(CameraPass& pass, unsigned variant) {
    Program& p = m_meshPrograms[variant];
    if (p.id != pass.currentProgram) {
        glUseProgram(p.id);
        pass.currentProgram = p.id;
    }
    if (!pass.passSet[variant]) {
        pass.passSet[variant] = true;
        SetPassUniforms(pass, p);
    }
    return p;
}

// Draws one item in the target, depth and blend state its caller has set. It picks the program
// from the material and the surroundings, then sends just what differs from the draw before.
void GLRenderer::Draw(CameraPass& pass, const DrawItem& it) {
    const Material& m = *it.material;
    const bool unlit = m.shader == "Unlit" || m.shader == "Additive";
    Texture* bump = unlit || simpleShading ? nullptr : m.GetTexture("_BumpMap");
    const unsigned lamps = unlit ? 0u : LampMask(pass, it);
    const float metallic = std::clamp(m.GetFloat("_Metallic", 0), 0.0f, 1.0f);
    // The box's nearest point decides: a big ground mesh under the camera is close.
    const bool close = glm::length(glm::clamp(pass.camPos, it.centre - it.extent, it.centre + it.extent) - pass.camPos) <
                       detailDistance;
    // The bits have to add up to a variant CompilePrograms links: simple takes at most the unlit
    // bit, unlit at most the fog bit. Simple shading also gets its lamps, but through SetLamps and
    // without a bit.
    const unsigned variant =
        simpleShading ? GLShaders::kSimple | (unlit ? GLShaders::kUnlit : 0u)
        : unlit       ? GLShaders::kUnlit | (pass.fog ? GLShaders::kFog : 0u)
                      : (bump ? GLShaders::kBump : 0u) | (pass.castShadows && it.receives ? GLShaders::kShadow : 0u) |
                      (lamps ? GLShaders::kLamps : 0u) | (pass.fog ? GLShaders::kFog : 0u) |
                      (close ? GLShaders::kClose : 0u) | (metallic > 0 ? GLShaders::kMetal : 0u);
    Program& p = UseMeshProgram(pass, variant);
    if (!unlit) SetLamps(pass, p, variant, lamps);
    // The inverse transpose keeps normals at right angles to their surface under uneven scale:
    // stretching x by 2 multiplies a normal's x by 0.5.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
    // A mirrored model, such as one scaled by (-1, 1, 1), has a negative determinant and its
    // triangles wind the other way. Without the switch, culling would remove its outer sides.
    const GLenum face = glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW;
    if (face != pass.frontFace) glFrontFace(pass.frontFace = face);
    glUniformMatrix4fv(p.slot[Program::kModel], 1, GL_FALSE, &it.model[0][0]);
    glUniformMatrix3fv(p.slot[Program::kNormalMat], 1, GL_FALSE, &normalMat[0][0]);
    Texture* mt = m.GetTexture("_MainTex");
    // Neighbouring draws often share a material. The record holds an address, which is enough
    // because it lasts for a single camera's pass.
    if (pass.materialSet[variant] != &m) {
        pass.materialSet[variant] = &m;
        // Saved decal colours carry an alpha of 255 (0..255 written into a
        // 0..1 colour); drawn as is it would turn a decal's soft edges solid.
        glUniform4f(p.slot[Program::kColor], m.color.r, m.color.g, m.color.b, std::clamp(m.color.a, 0.0f, 1.0f));
        Color em = m.GetColor("_EmissionColor");  // black when unset
        glUniform3f(p.slot[Program::kEmission], em.r, em.g, em.b);
        glUniform1i(p.slot[Program::kAdditive], m.shader == "Additive" ? 1 : 0);
        glUniform1f(p.slot[Program::kMetallic], metallic);
        // An unset gloss depends on the metal value: 0.85 above 0.5, otherwise 0.5.
        glUniform1f(p.slot[Program::kGloss], std::clamp(m.GetFloat("_Glossiness", metallic > 0.5f ? 0.85f : 0.5f), 0.0f, 1.0f));
        Vector2 sc = m.GetTextureScale("_MainTex"), off = m.GetTextureOffset("_MainTex");
        glUniform4f(p.slot[Program::kMainST], sc.x, sc.y, off.x, off.y);
    }
    const unsigned tex = mt ? Upload(mt).id : m_white;
    if (tex != pass.boundTex) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.boundTex = tex);
    }
    // The simple path reads the nearest texel of one mip level: a bilinear
    // read is four on a software rasteriser.
    if (simpleShading) {
        // Untextured draws use the repeat sampler. The sampler stays on unit 0 until DrawCamera
        // takes it off.
        const unsigned sampler = m_simpleSamplers[mt ? static_cast<int>(mt->wrap) : 0];
        if (sampler != pass.boundSampler) glBindSampler(0, pass.boundSampler = sampler);
    }
    if (bump) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, Upload(bump).id);
        // Back to unit 0, where the next main texture and the boundTex record belong.
        glActiveTexture(GL_TEXTURE0);
    }
    if (it.mesh->vao != pass.boundVao) glBindVertexArray(pass.boundVao = it.mesh->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(unsigned)));
    m_stats.drawCalls++;
    m_stats.triangles += static_cast<int>(it.count / 3);
}

// The backdrop's kept picture serves while everything it was drawn from
// stays the same: the view, the lights and its own objects. It stands in
// for the colour clear; a sky would be drawn over it, so a sky camera
// draws its backdrop every frame.
bool GLRenderer::KeyBackdrop(CameraPass& pass, bool clearColor) {
    const Camera& camera = *pass.camera;
    // The copy replaces the whole picture, so it is limited to the first camera, and it needs the
    // copy program.
    if (!clearColor || camera.sky || !m_copy.id) return false;
    KeyHash& key = pass.key;
    key.Of(m_viewW);
    key.Of(m_viewH);
    key.Of(simpleShading);
    // Compared bit by bit through the hash, so even the smallest camera movement draws the
    // backdrop again.
    key.Of(pass.viewProj);
    key.Of(pass.camPos);
    key.Of(pass.lightDir);
    key.Of(pass.lightColor);
    key.Of(pass.bg);
    key.Of(Light::ambient);
    key.Of(Light::skyColor);
    key.Of(Light::horizonColor);
    key.Of(Light::groundColor);
    key.Of(camera.fogStart);
    key.Of(camera.fogEnd);
    for (size_t i = 0; i < pass.points.size(); ++i) {
        key.Of(pass.pointPos[i]);
        key.Of(pass.points[i]->color);
        key.Of(pass.points[i]->intensity);
        key.Of(pass.points[i]->range);
    }
    bool any = false;
    for (const DrawItem& it : pass.opaque) {
        // Only backdrop objects in view enter the key, so one that comes into view or leaves it
        // changes the key too.
        if (!it.visible || !it.renderer->backdrop) continue;
        any = true;
        const Material& m = *it.material;
        key.Of(it.renderer);
        key.Of(it.material);
        // Serials, not addresses or GL names: those come back for other objects.
        key.Of(it.source->gpuHandle);
        key.Of(it.mesh->version);
        key.Of(it.first);
        key.Of(it.count);
        key.Of(it.model);
        key.Bytes(m.shader.data(), m.shader.size());
        key.Of(m.color);
        key.Of(m.GetColor("_EmissionColor"));
        key.Of(m.GetFloat("_Metallic", 0));
        // The default of -1 tells an unset gloss from a set one, since Draw picks its own value
        // for the unset case.
        key.Of(m.GetFloat("_Glossiness", -1));
        for (const char* t : {"_MainTex", "_BumpMap"}) {
            const Texture* tex = m.GetTexture(t);
            // A bump map gets its serial when it is first uploaded and hashes as 0 until then, so
            // the picture may be drawn once more on the following frame.
            key.Of(tex ? tex->gpuHandle : 0u);
            key.Of(tex ? tex->version : 0);
        }
        key.Of(m.GetTextureScale("_MainTex"));
        key.Of(m.GetTextureOffset("_MainTex"));
    }
    // Without a backdrop object in view no target is made at all.
    return any && EnsureBackdropTarget();
}

// Draws in three groups: the kept backdrop, then objects without smooth edges, then the
// multisampled rest. The near-to-far order holds within a group, not across them.
void GLRenderer::OpaquePass(CameraPass& pass, bool clearColor) {
    pass.useBackdrop = KeyBackdrop(pass, clearColor);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // layered materials on one mesh (decals) draw on top
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);  // depth clears to its default 1.0 (glClearDepth is not in OpenGL ES)
    glClearColor(pass.bg.r, pass.bg.g, pass.bg.b, 1);
    const bool canSingleSample = m_samples > 1 && m_dialect == GLShaders::Dialect::Desktop330;
    if (pass.useBackdrop) {
        // The background colour is part of the picture, so the clear here uses it. The key is
        // stored once the drawing is done.
        if (pass.key.h != m_backdropKey) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_backdropFbo);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (auto& it : pass.opaque)
                if (it.visible && it.renderer->backdrop) {
                    Draw(pass, it);
                    m_stats.backdropDraws++;
                }
            glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
            m_backdropKey = pass.key.h;
        }
        // Copied under everything, one sample a pixel; the rest then depth
        // tests against a clear buffer, which nothing of the backdrop hides.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        // The triangle's winding need not match the front face the last model set, so culling is
        // off for the copy.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        if (canSingleSample) glDisable(GL_MULTISAMPLE);
        glUseProgram(m_copy.id);
        // These binds go around Draw, so the pass's records have to be updated with them;
        // otherwise the next item would wrongly take its own program, texture or mesh as bound.
        pass.currentProgram = m_copy.id;
        glUniform1i(m_copy.U("uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.boundTex = m_backdropTex);
        glBindVertexArray(pass.boundVao = m_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        m_stats.drawCalls++;
        m_stats.triangles += 1;
        if (canSingleSample) glEnable(GL_MULTISAMPLE);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    } else {
        glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);
    }
    // A backdrop whose own edges never show is drawn first, one sample a
    // pixel (written to every sample); what stands in front is then drawn
    // over it multisampled and keeps its smooth edges. OpenGL ES cannot
    // switch multisampling off: there it goes through a single-sampled
    // picture copied in with its depth.
    const auto drawn = [&](const DrawItem& it) { return it.visible && !(pass.useBackdrop && it.renderer->backdrop); };
    // Visible, not already in the backdrop's picture, and without smooth edges.
    const auto hard = [&](const DrawItem& it) { return drawn(it) && !it.renderer->smoothEdges; };
    // The target is asked for last, so it is not created unless samples, dialect, program and
    // objects all call for it.
    const bool viaPicture = m_samples > 1 && !canSingleSample && m_copyDepth.id &&
                            std::any_of(pass.opaque.begin(), pass.opaque.end(), hard) && EnsureHardTarget();
    if (viaPicture) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_hardFbo);
        // Pixels nothing is drawn on keep zero colour and the far depth. The background is already
        // in the frame, and its clear colour is put back right after.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearColor(pass.bg.r, pass.bg.g, pass.bg.b, 1);
    }
    if (canSingleSample) glDisable(GL_MULTISAMPLE);
    for (auto& it : pass.opaque)
        if (hard(it)) Draw(pass, it);
    if (canSingleSample) glEnable(GL_MULTISAMPLE);
    if (viaPicture) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
        // Unlike the backdrop's copy, this one leaves depth testing and writing on, because what
        // is drawn later has to be hidden by these objects.
        glUseProgram(pass.currentProgram = m_copyDepth.id);
        glUniform1i(m_copyDepth.U("uTex"), 0);
        glUniform1i(m_copyDepth.U("uDepth"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_hardDepth);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pass.boundTex = m_hardTex);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(pass.boundVao = m_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_CULL_FACE);
        m_stats.drawCalls++;
        m_stats.triangles += 1;
    }
    for (auto& it : pass.opaque)
        if (drawn(it) && it.renderer->smoothEdges) Draw(pass, it);
}

// The sky fills what the opaque pass left at the far plane; the see-through
// things then blend over it.
void GLRenderer::SkyPass(CameraPass& pass) {
    Program& sky = simpleShading ? m_simpleSky : m_sky;
    if (!pass.camera->sky || !sky.id) return;
    const Matrix4 inv = glm::inverse(pass.viewProj);
    // lightDir is the way the light travels, so the sun stands the opposite way. Without a
    // directional light the defaults apply: straight up, with a black sun colour.
    const Vector3 sunDir = -pass.lightDir;
    glUseProgram(sky.id);
    pass.currentProgram = sky.id;
    glUniformMatrix4fv(sky.U("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
    glUniform3f(sky.U("uCamPos"), pass.camPos.x, pass.camPos.y, pass.camPos.z);
    glUniform3f(sky.U("uSky"), Light::skyColor.r, Light::skyColor.g, Light::skyColor.b);
    glUniform3f(sky.U("uHorizon"), Light::horizonColor.r, Light::horizonColor.g, Light::horizonColor.b);
    glUniform3f(sky.U("uGround"), Light::groundColor.r, Light::groundColor.g, Light::groundColor.b);
    glUniform3f(sky.U("uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(sky.U("uSunColor"), pass.lightColor.x, pass.lightColor.y, pass.lightColor.z);
    glDisable(GL_CULL_FACE);
    // The sky is tested against depth but writes none.
    glDepthMask(GL_FALSE);
    if (simpleShading) {
        glBindVertexArray(m_skyGridVao);
        glDrawElements(GL_TRIANGLES, m_skyGridCount, GL_UNSIGNED_INT, nullptr);
        m_stats.triangles += m_skyGridCount / 3;
    } else {
        glBindVertexArray(m_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        m_stats.triangles += 1;
    }
    m_stats.drawCalls++;
    // 0 is not a mesh's vertex array, so the next Draw binds its own.
    pass.boundVao = 0;
    glEnable(GL_CULL_FACE);
}

// Relies on the far-to-near order of the list. Depth is tested, so opaque things still hide these,
// but not written, so one see-through surface does not cut out another.
void GLRenderer::TransparentPass(CameraPass& pass) {
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (auto& it : pass.transparent) {
        if (!it.visible) continue;
        // A clear colour leaves every pixel as it was (a car's vinyl layer
        // before a vinyl is bought): not worth the fill.
        if (it.material->color.a <= 0.0f) continue;
        // Additive adds to what is there: 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.4 = 0.6.
        // Ordinary blending gives 0.2 + 0.4 x 0.75 = 0.5. The separate alpha factors leave the
        // target's alpha alone in the first case and build up coverage in the second.
        if (it.material->shader == "Additive")
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Draw(pass, it);
    }
    // Has to be on again before the next camera, whose depth clear would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Lets the scene's UIDrawSource fill one list in full window pixels, whatever scale the scene was
// drawn at, and draws it. Without such a service, or with an empty list, it leaves the picture
// alone.
void GLRenderer::DrawUI(Scene& scene) {
    m_uiList.Clear();
    if (auto* source = scene.GetService<UIDrawSource>())
        source->BuildDrawList(scene, static_cast<float>(m_width), static_cast<float>(m_height),
                              UIDrawOptions{pressedWidget}, m_uiList);
    if (m_uiList.indices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_ui.id);
    glUniform2f(m_ui.U("uScreen"), static_cast<float>(m_width), static_cast<float>(m_height));
    glUniform1i(m_ui.U("uTex"), 0);
    glBindVertexArray(m_uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_uiVbo);
    // The buffers are replaced whole each frame, and the stream hint tells the driver so.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiList.vertices.size() * sizeof(UIVertex)),
                 m_uiList.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_uiIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uiList.indices.size() * sizeof(unsigned)),
                 m_uiList.indices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // With the depth test off the order of the commands decides what lies on top.
    for (const UIDrawCommand& c : m_uiList.commands) {
        glBindTexture(GL_TEXTURE_2D, c.texture ? Upload(c.texture).id : m_white);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(unsigned)));
        m_stats.drawCalls++;
        m_stats.triangles += static_cast<int>(c.indexCount / 3);
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// Hands out the last frame as RGBA, top row first. Returns false, leaving the arguments as they
// were, when nothing has been drawn since the buffers were last made.
bool GLRenderer::ReadPixels(std::vector<unsigned char>& rgba, int& w, int& h) {
    if (!m_context || !m_drawn) return false;
    SDL_GL_MakeCurrent(m_window, m_context);
    w = m_targetW;
    h = m_targetH;
    std::vector<unsigned char> raw(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    // A frame drawn straight into the window is still in the back buffer, because Render puts its
    // swap off.
    if (m_readFbo == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(w) * 4;
    // OpenGL returns the bottom row first. With a height of 3, row 0 of the result comes from raw
    // row 2.
    for (int y = 0; y < h; ++y) std::memcpy(&rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(h - 1 - y) * row], row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the picture is opaque
    return true;
}

// Blocks until the driver has carried out everything sent so far, which TimeFrames needs for
// honest times.
void GLRenderer::Finish() {
    if (m_context) glFinish();
}

// Writes the last drawn frame as a PNG, so a Render has to come first. Both a missing frame and a
// failed write are logged and return false.
bool GLRenderer::Screenshot(const std::string& path) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("Renderer: no frame drawn yet; cannot write " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("Renderer: cannot write the screenshot " + path);
        return false;
    }
    Log::Info("Renderer: screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return true;
}
