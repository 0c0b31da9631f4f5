// The floor under the game's frame: the least an OpenGL 3.3 program can draw
// the same picture with. It walks the same scene, culls it as the game does
// (view, draw distance, small objects), draws every visible sub-mesh once
// into a target of the same size and samples, with a 1024x1024 sun shadow
// map of the same casters read by one hardware-filtered tap, a texture and
// one sun for lighting (per vertex where the game lights per vertex), and a
// plain gradient sky. No interface, fog, lamps, reflections or bump maps:
// what the game's frame costs above this is the price of its looks.
#pragma once
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Render.h"

namespace bench {

// Needs a current OpenGL context for its whole life, the destructor included. Init must succeed
// once before the first Draw. Each Draw then gathers items from the scene and runs the shadow,
// scene and sky passes, uploading meshes and textures the first time it meets them.
class RenderFloor {
public:
    struct Target {
        int width = 1280, height = 720;
        int samples = 4;
        // Used only when samples is 1 or less; with multisampling the scene is drawn at full
        // window size.
        float scale = 1.0f;  // the scene's fraction of the window, scaled up
        bool shadows = true;
        bool perVertex = false;
        // The width of the sun's shadow box; renderers up to one and a half times this far from
        // the camera are considered as casters.
        float shadowDistance = 40.0f;
        // Zero sets no limit of its own, so the camera's far clip decides.
        float drawDistance = 0.0f;
        bool simpleMeshes = false;  // the stand-ins the game draws at low quality
    };
    // Counted afresh by each Draw. The totals include the shadow pass and the sky: 10 visible
    // items and 4 casters give 15 draw calls, 4 of them shadow calls.
    struct Stats {
        int drawCalls = 0, triangles = 0, shadowDrawCalls = 0;
    };

    ~RenderFloor() {
        // Entries of empty meshes hold only zero names, which OpenGL's delete calls ignore.
        for (auto& [k, m] : m_meshes) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
        for (auto& [k, t] : m_textures) glDeleteTextures(1, &t);
        for (unsigned p : {m_lit, m_vertexLit, m_depth, m_sky}) glDeleteProgram(p);
        DropTargets();
        if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        if (m_skyVao) glDeleteVertexArrays(1, &m_skyVao);
        if (m_white) glDeleteTextures(1, &m_white);
    }

    // False if a program failed to link or the shadow framebuffer is incomplete. The window-sized
    // targets are not made here but by the first Draw, which knows their size.
    bool Init() {
        m_lit = Link(kVertex, kFragment, "");
        m_vertexLit = Link(kVertex, kFragment, "#define PER_VERTEX\n");
        m_depth = Link(kDepthVertex, kDepthFragment, "");
        m_sky = Link(kSkyVertex, kSkyFragment, "");
        glGenTextures(1, &m_shadowTex);
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Depth comparison is what lets the shader read this texture through a sampler2DShadow.
        // With the linear filter, one tap blends the results of neighbouring texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m_shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
        // The framebuffer has depth only. Without these two calls it would name a colour
        // attachment that does not exist, and OpenGL 3.3 would report it incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGenVertexArrays(1, &m_skyVao);
        const unsigned char white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter expects mipmaps. This texture has a single level, so it
        // would count as incomplete and not sample as white.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        return ok && m_lit && m_vertexLit && m_depth && m_sky;
    }

    // One frame of the scene's first camera into the window (its buffer 0).
    Stats Draw(Scene& scene, const Target& t) {
        Stats st;
        EnsureTargets(t);
        std::vector<Camera*> cameras = scene.FindObjectsOfType<Camera>();
        std::vector<Light*> lights = scene.FindObjectsOfType<Light>();
        if (cameras.empty()) return st;
        // The camera with the lowest depth is drawn; the stable sort leaves ties in the order the
        // scene returned them. With no camera the window is left as it was.
        std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        Camera& cam = *cameras.front();
        const float aspect = static_cast<float>(t.width) / static_cast<float>(t.height);
        const Matrix4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
        const Vector3 camPos = cam.transform().position();
        // Used when the scene has no directional light: a white sun straight overhead. Otherwise
        // the first directional light found replaces both values.
        Vector3 sunDir(0, -1, 0), sunColor(1);
        for (Light* l : lights)
            if (l->type == Light::Type::Directional) {
                sunDir = glm::normalize(l->transform().forward());
                sunColor = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
                break;
            }

        // One material slot of one renderer, with the index range it draws. The box is in world
        // space and covers the whole mesh, so all slots of a renderer share it.
        struct Item {
            const Entry* mesh;
            unsigned texture, first, count;
            Matrix4 model;
            Vector4 color;
            bool visible, casts;
            float distance;
            Vector3 centre, extent;
        };
        std::vector<Item> items;
        const float reach = t.drawDistance > 0 ? std::min(t.drawDistance, cam.farClip) : cam.farClip;
        // Smallest radius kept per unit of distance, 0.3 % of the span the field of view covers
        // there. At 60 degrees this is 0.003 * 2 * 0.577 = 0.00346, so at distance 100 anything
        // with a radius under about 0.35 is dropped.
        const float smallAt = 0.003f * 2 * std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float shadowReach = t.shadowDistance;
        for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
            auto* f = r->GetComponent<MeshFilter>();
            if (!f || !f->mesh) continue;
            const Matrix4 model = r->transform().localToWorldMatrix();
            // The mesh chosen here supplies the bounds, the sub-meshes and the indices below, so
            // these must not be mixed with those of f->mesh.
            const Mesh* mesh = f->Drawn(t.simpleMeshes, model, camPos);
            const Entry* e = Upload(mesh);
            if (!e) continue;
            const glm::mat3 basis(model);
            // Absolute values of the axes turn the half-size of the local box into that of a
            // world-aligned box around it. A cube of half-size 1 turned 45 degrees about y becomes
            // 1.41 wide in x and z, still 1 in y.
            const glm::mat3 absBasis(glm::abs(basis[0]), glm::abs(basis[1]), glm::abs(basis[2]));
            const Vector3 centre = Vector3(model * Vector4((e->lo + e->hi) * 0.5f, 1));
            const Vector3 extent = absBasis * ((e->hi - e->lo) * 0.5f);
            const float dist = glm::length(centre - camPos), radius = glm::length(extent);
            const bool visible = dist - radius <= reach && radius >= smallAt * dist && InView(viewProj, centre, extent);
            // Meshes flat in their own y, such as ground planes, cast nothing. With a
            // shadowDistance of 40, a caster's bounding sphere must reach within 60 of the camera.
            const bool casts = t.shadows && r->castShadows && (e->hi.y - e->lo.y) > 1e-3f && dist - radius < shadowReach * 1.5f;
            // An object out of view is still kept if it may throw a shadow into view.
            if (!visible && !casts) continue;
            for (size_t slot = 0; slot < r->sharedMaterials.size(); ++slot) {
                const auto& m = r->sharedMaterials[slot];
                if (!m) continue;
                unsigned first = 0, count = static_cast<unsigned>(e->count);
                if (!mesh->subMeshes.empty()) {
                    // Slots beyond the last sub-mesh draw that last one again. A mesh with no
                    // sub-meshes is drawn whole for each slot that has a material.
                    const Mesh::SubMesh& sub = mesh->subMeshes[std::min(slot, mesh->subMeshes.size() - 1)];
                    first = std::min(sub.firstIndex, count);
                    // Clamps the range to the index buffer and to whole triangles: with 100
                    // indices, a sub-mesh of 30 starting at 90 is cut to 10, then to 9.
                    count = std::min(sub.indexCount, count - first) / 3 * 3;
                    if (count == 0) continue;
                }
                const Texture* tex = m->GetTexture("_MainTex");
                // A material without a texture gets the white texel, so its colour comes through
                // unchanged and the shader needs no second path.
                items.push_back({e, tex ? Upload(tex) : m_white, first, count, model,
                                 Vector4(m->color.r, m->color.g, m->color.b, std::clamp(m->color.a, 0.0f, 1.0f)), visible,
                                 casts && m->shader == "Standard", dist, centre, extent});
            }
        }
        // Nearest first, so the depth test can reject hidden pixels before they are shaded. Slots
        // of one renderer have equal distances and keep their order.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });

        // The sun's box: shadowDistance across, centred ahead of the camera.
        Matrix4 lightViewProj(1);
        if (t.shadows) {
            const float r = t.shadowDistance * 0.5f;
            // lookAt breaks down when the up vector is parallel to the view direction, as with the
            // default overhead sun, so a steep sun uses z instead.
            const Vector3 up = std::abs(sunDir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
            const Matrix4 lightView = glm::lookAt(Vector3(0), sunDir, up);
            const Vector4 ahead = lightView * Vector4(camPos + glm::normalize(cam.transform().forward()) * r, 1);
            // The light's view stays at the origin and the box is moved through the projection
            // bounds. The view looks down negative z, hence -ahead.z, with 150 of depth on either
            // side. A shadowDistance of 40 spreads 40 units over 1024 texels, about 0.04 each.
            lightViewProj = glm::ortho(ahead.x - r, ahead.x + r, ahead.y - r, ahead.y + r, -ahead.z - 150, -ahead.z + 150) * lightView;
            glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
            glViewport(0, 0, kShadowSize, kShadowSize);
            // glClear obeys the depth mask, so writing must be on before the clear.
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            // Both sides of a triangle cast, so the winding of mirrored models does not matter in
            // this pass.
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes the stored depths away from the sun, more on steep slopes, so lit surfaces do
            // not shadow themselves. It is switched off after the pass to leave the scene's depths
            // alone.
            glPolygonOffset(2.0f, 4.0f);
            glUseProgram(m_depth);
            glUniformMatrix4fv(glGetUniformLocation(m_depth, "uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
            const GLint model = glGetUniformLocation(m_depth, "uModel");
            for (const Item& it : items) {
                if (!it.casts || !InView(lightViewProj, it.centre, it.extent)) continue;
                glUniformMatrix4fv(model, 1, GL_FALSE, &it.model[0][0]);
                glBindVertexArray(it.mesh->vao);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(unsigned)));
                st.drawCalls++;
                st.shadowDrawCalls++;
                st.triangles += static_cast<int>(it.count / 3);
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glViewport(0, 0, m_viewW, m_viewH);
        glEnable(GL_DEPTH_TEST);
        // The sky is drawn at exactly the cleared depth of 1, so equal depths have to pass.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glClearColor(0.5f, 0.6f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const unsigned prog = t.perVertex ? m_vertexLit : m_lit;
        glUseProgram(prog);
        glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(prog, "uLightViewProj"), 1, GL_FALSE, &lightViewProj[0][0]);
        glUniform3f(glGetUniformLocation(prog, "uSunDir"), sunDir.x, sunDir.y, sunDir.z);
        glUniform3f(glGetUniformLocation(prog, "uSunColor"), sunColor.x, sunColor.y, sunColor.z);
        glUniform1i(glGetUniformLocation(prog, "uShadows"), t.shadows && !t.perVertex ? 1 : 0);
        glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
        // Set even with shadows off: two samplers of different types may not share a texture unit
        // when drawing. Uniforms the linker dropped have location -1, which OpenGL ignores.
        glUniform1i(glGetUniformLocation(prog, "uShadowMap"), 1);
        const GLint model = glGetUniformLocation(prog, "uModel"), color = glGetUniformLocation(prog, "uColor");
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glActiveTexture(GL_TEXTURE0);
        for (const Item& it : items) {
            if (!it.visible) continue;
            // A negative determinant means the model matrix mirrors the mesh, which reverses its
            // winding. Without the switch, culling would remove the wrong side.
            glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
            glUniformMatrix4fv(model, 1, GL_FALSE, &it.model[0][0]);
            glUniform4fv(color, 1, &it.color[0]);
            glBindTexture(GL_TEXTURE_2D, it.texture);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(it.count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * sizeof(unsigned)));
            st.drawCalls++;
            st.triangles += static_cast<int>(it.count / 3);
        }
        // The sky where nothing was drawn.
        glUseProgram(m_sky);
        // The front face is whatever the last item left, so culling could drop the sky triangle.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        // The sky has no vertex data, but a core profile refuses to draw without a vertex array
        // bound.
        glBindVertexArray(m_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        st.drawCalls++;
        st.triangles++;
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);

        // Resolved or scaled up into the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A multisampled source can only be resolved at equal size, which is why EnsureTargets
        // scales just the single-sampled target.
        glBlitFramebuffer(0, 0, m_viewW, m_viewH, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return st;
    }

private:
    static constexpr int kShadowSize = 1024;
    // Buffers of one mesh and its bounds in the mesh's own space. A count of 0 marks a mesh with
    // nothing to draw.
    struct Entry {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        Vector3 lo{0}, hi{0};
    };

    // Tests a world box against the six clip planes, taken from the rows of the matrix, hence the
    // transpose. For a plane x + 5 >= 0 and half-size 2, a centre at -6 gives 1 and stays, while
    // -8 gives -1 and is out. Only the sign counts, so planes need no normalising. A box near a
    // corner of the view may pass though nothing of it shows.
    static bool InView(const Matrix4& m, const Vector3& c, const Vector3& e) {
        const glm::mat4 t = glm::transpose(m);
        const Vector4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), c) + glm::dot(glm::abs(Vector3(p)), e) + p.w < 0) return false;
        return true;
    }

    // Uploads once per mesh pointer, so later changes to the mesh are not seen. An empty mesh
    // leaves an entry with count 0 and gives null on every call. The returned pointer stays valid
    // as more meshes arrive, because std::map does not move its elements; Draw's items rely on
    // this.
    const Entry* Upload(const Mesh* m) {
        auto it = m_meshes.find(m);
        if (it != m_meshes.end()) return it->second.count ? &it->second : nullptr;
        Entry& e = m_meshes[m];
        if (m->vertices.empty() || m->indices.empty()) return nullptr;
        std::vector<float> v;
        v.reserve(m->vertices.size() * 8);
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            const Vector3 p = m->vertices[i];
            const Vector3 n = i < m->normals.size() ? m->normals[i] : Vector3(0, 1, 0);
            const Vector2 uv = i < m->uv.size() ? m->uv[i] : Vector2(0);
            // Eight floats a vertex, 32 bytes: position at 0, normal at 12, texture coordinates at
            // 24. The attribute pointers below must match.
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glGenVertexArrays(1, &e.vao);
        glBindVertexArray(e.vao);
        glGenBuffers(1, &e.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &e.ibo);
        // The vertex array records this binding, so it must be bound now and unbound before
        // another index buffer is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(unsigned)), m->indices.data(),
                     GL_STATIC_DRAW);
        for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindVertexArray(0);
        e.count = static_cast<int>(m->indices.size());
        e.lo = e.hi = m->vertices[0];
        for (const Vector3& p : m->vertices) e.lo = glm::min(e.lo, p), e.hi = glm::max(e.hi, p);
        return &e;
    }

    // Also once per pointer. A texture without a positive size or with fewer than width * height *
    // 4 bytes becomes one magenta texel, which shows up in the picture and avoids reading past the
    // pixels.
    unsigned Upload(const Texture* t) {
        auto it = m_textures.find(t);
        if (it != m_textures.end()) return it->second;
        unsigned id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        const bool ok = t->width > 0 && t->height > 0 && t->pixels.size() >= static_cast<size_t>(t->width) * t->height * 4;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ok ? t->width : 1, ok ? t->height : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     ok ? t->pixels.data() : m_magenta);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_textures[t] = id;
        return id;
    }

    void DropTargets() {
        if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
        if (m_color) glDeleteRenderbuffers(1, &m_color);
        if (m_depthRb) glDeleteRenderbuffers(1, &m_depthRb);
        // The zero names make EnsureTargets build anew and a second drop do nothing.
        m_fbo = m_color = m_depthRb = 0;
    }

    void EnsureTargets(const Target& t) {
        // At 1280x720 a scale of 0.5 gives a 640x360 target. Scales from 0.999 up count as full
        // size.
        const bool scaled = t.scale < 0.999f && t.samples <= 1;
        const int w = scaled ? static_cast<int>(std::lround(t.width * t.scale)) : t.width;
        const int h = scaled ? static_cast<int>(std::lround(t.height * t.scale)) : t.height;
        // Storage is rebuilt only when size or sample count changes, so steady frames pay nothing
        // for it.
        if (m_fbo && w == m_viewW && h == m_viewH && t.samples == m_samples) return;
        DropTargets();
        m_viewW = w, m_viewH = h, m_samples = t.samples;
        glGenRenderbuffers(1, &m_color);
        glBindRenderbuffer(GL_RENDERBUFFER, m_color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples > 1 ? t.samples : 0, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &m_depthRb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, t.samples > 1 ? t.samples : 0, GL_DEPTH24_STENCIL8, w, h);
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthRb);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Returns the shader even when compiling failed, after printing the log. The link then fails
    // and Link returns 0, which Init checks.
    static unsigned Compile(GLenum type, const std::string& src) {
        const unsigned s = glCreateShader(type);
        const char* text = src.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            std::fprintf(stderr, "floor shader: %s\n", log);
        }
        return s;
    }
    static unsigned Link(const char* vs, const char* fs, const std::string& defines) {
        // The version line has to come before the defines and the shader's own text, so the
        // sources below carry none.
        const std::string head = std::string("#version 330 core\n") + defines;
        const unsigned p = glCreateProgram();
        const unsigned v = Compile(GL_VERTEX_SHADER, head + vs), f = Compile(GL_FRAGMENT_SHADER, head + fs);
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        // Only marks the shaders; OpenGL frees them once the program they are attached to is gone.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        return ok ? p : 0;
    }

    static constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform vec3 uSunDir, uSunColor;
out vec2 vUV;
out vec3 vNormal;
out vec4 vShadowPos;
out vec3 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vUV = aUV;
    vNormal = mat3(uModel) * aNormal;
    vShadowPos = uLightViewProj * w;
    vLight = vec3(0.35) + uSunColor * max(dot(normalize(vNormal), -uSunDir), 0.0);
    gl_Position = uViewProj * w;
}
)";
    // Both variants add 0.35 of ambient light: with a white sun at a slope of 0.5 a surface gets
    // 0.85 lit and, per pixel, 0.35 in shadow. The 0.0005 taken off the depth is 0.15 units of the
    // light box's 300.
    static constexpr const char* kFragment = R"(
in vec2 vUV;
in vec3 vNormal;
in vec4 vShadowPos;
in vec3 vLight;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uSunDir, uSunColor;
uniform int uShadows;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uTex, vUV) * uColor;
#ifdef PER_VERTEX
    fragColor = vec4(albedo.rgb * vLight, albedo.a);
#else
    float sun = 1.0;
    if (uShadows != 0) {
        vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
        sun = texture(uShadowMap, vec3(p.xy, p.z - 0.0005));
    }
    float ndl = max(dot(normalize(vNormal), -uSunDir), 0.0);
    fragColor = vec4(albedo.rgb * (vec3(0.35) + uSunColor * ndl * sun), albedo.a);
#endif
}
)";
    static constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";
    // The shadow framebuffer has no draw buffer, so this colour goes nowhere; only depth is kept.
    static constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";
    // Corners (-1,-1), (3,-1) and (-1,3) make one triangle that covers the whole screen. Equal z
    // and w put it at depth 1, behind everything drawn.
    static constexpr const char* kSkyVertex = R"(
out float vY;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vY = p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
    // The gradient follows screen height, not the view direction. The clamp leaves the lower half
    // in the horizon colour.
    static constexpr const char* kSkyFragment = R"(
in float vY;
out vec4 fragColor;
void main() { fragColor = vec4(mix(vec3(0.8, 0.85, 0.9), vec3(0.35, 0.55, 0.9), clamp(vY, 0.0, 1.0)), 1.0); }
)";

    // Keyed by address and emptied only with the object, so meshes and textures should outlive it:
    // a new one at a reused address would get the old one's data.
    std::map<const Mesh*, Entry> m_meshes;
    std::map<const Texture*, unsigned> m_textures;
    unsigned m_lit = 0, m_vertexLit = 0, m_depth = 0, m_sky = 0;
    unsigned m_shadowFbo = 0, m_shadowTex = 0, m_skyVao = 0, m_white = 0;
    unsigned m_fbo = 0, m_color = 0, m_depthRb = 0;
    int m_viewW = 0, m_viewH = 0, m_samples = 0;
    const unsigned char m_magenta[4] = {255, 0, 255, 255};
};

}  // namespace bench
