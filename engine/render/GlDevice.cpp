/*
 * Draws through OpenGL ES 3: meshes in instanced batches, a gradient background, 2D quads, and
 * off-screen pictures that can be resolved, shown or read back. Create hands out a device only
 * after Init has linked the programs and made the shared buffers. Prepare and UploadInstances must
 * come before DrawInstances, and BeginScene before the scene's draws; Begin2D sets up the state
 * that Draw2D relies on. The bound program, the mode and the picture size are cached here, so GL
 * state must not be changed behind those caches. After Abandon the GL names are forgotten instead
 * of deleted.
 */
#include "engine/render/GlDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GlShaders.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshSlots.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Log.h"

namespace engine {
namespace {

// Attribute locations shared with the scene shader.
constexpr GLuint kPos = 0, kNormal = 1, kColor = 2, kUv = 3, kModel = 4, kInstColor = 8, kEmission = 9,
                 kParams = 10;
// Places in a GpuMesh's buffers and capacity arrays. The indices share the numbering with the
// vertex data, so deleting 5 names from buffers frees them too.
enum Buf { kPositions = 0, kNormals = 1, kColors = 2, kUvs = 3, kIndices = 4 };

// Returns the shader's name, or 0 with `error` holding the stage and the driver's log, cut to 1023
// characters. A shader that fails is deleted here, so the caller has nothing to free.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char buf[1024] = {};
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Same contract as Compile: 0 means failure with `error` filled, and a failure leaves no GL object
// behind.
GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (v == 0) {
        return 0;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (f == 0) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // This only marks the shaders: GL keeps them while they are attached and frees them when the
    // program is deleted.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char buf[1024] = {};
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        error = std::string("link: ") + buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Grows a buffer only when the data no longer fits; same-sized refills overwrite in place.
void Store(GLenum target, GLuint& buffer, std::size_t& capacity, const void* data, std::size_t bytes,
           GLenum usage) {
    // `capacity` is the buffer's size in bytes and must travel with its name. With 1200 bytes
    // held, a refill of 900 overwrites the front and capacity stays 1200, while 1500 makes new
    // storage of exactly that size. The buffer stays bound to `target`, which the
    // glVertexAttribPointer calls in Prepare depend on.
    if (buffer == 0) {
        glGenBuffers(1, &buffer);
    }
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
        capacity = bytes;
    } else if (bytes > 0) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

void SetVec3(GLint loc, const Vec3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
void SetRgb(GLint loc, const Color& c, float scale = 1.0f) {
    glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale);
}
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT: GL takes buffer offsets as pointers
}

}  // namespace

// When Init fails, the half-built device is destroyed on return, so the destructor has to cope
// with a null slots_ and with names that are still 0.
std::unique_ptr<GlDevice> GlDevice::Create(std::string& error) {
    std::unique_ptr<GlDevice> d(new GlDevice());
    if (!d->Init(error)) {
        return nullptr;
    }
    return d;
}

bool GlDevice::Init(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        error = "no GL context is current";
        return false;
    }
    GLint samples = 0;
    // GL_SAMPLES describes the framebuffer bound at the time, so the screen is bound before
    // asking.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    screenSamples_ = samples;
    sceneProgram_ = Link(shaders::kSceneVertex, shaders::kSceneFragment, error);
    if (sceneProgram_ == 0) {
        return false;
    }
    // From here each link runs only if the one before succeeded. The first failure leaves 0 in the
    // programs after it and its own message in `error`, so testing overlayProgram_ covers them
    // all.
    shadowProgram_ = Link(shaders::kShadowVertex, shaders::kShadowFragment, error);
    silhouetteProgram_ =
        shadowProgram_ != 0 ? Link(shaders::kSilhouetteVertex, shaders::kSilhouetteFragment, error) : 0;
    skyProgram_ = silhouetteProgram_ != 0 ? Link(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
    overlayProgram_ = skyProgram_ != 0 ? Link(shaders::kOverlayVertex, shaders::kOverlayFragment, error) : 0;
    if (overlayProgram_ == 0) {
        return false;
    }
    LookUpUniforms();

    // No arrays are enabled in this one; DrawBackground draws its triangle with it.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);

    // Overlay: one vertex buffer for a frame's quads and a fixed index list (two triangles a quad).
    glGenVertexArrays(1, &overlayVao_);
    glBindVertexArray(overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Renderer2D::Vertex) * 4 * kMaxQuads),
                 nullptr, GL_STREAM_DRAW);
    // Quad 2 has b = 8 and fills idx[12] to idx[17] with 8, 9, 10, 10, 11, 8. The indices are 16
    // bits wide, so kMaxQuads may not exceed 16384, or b would wrap round to the first vertices.
    std::vector<std::uint16_t> idx(static_cast<std::size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto b = static_cast<std::uint16_t>(q * 4);
        const std::size_t i = static_cast<std::size_t>(q) * 6;
        idx[i + 0] = b;
        idx[i + 1] = static_cast<std::uint16_t>(b + 1);
        idx[i + 2] = static_cast<std::uint16_t>(b + 2);
        idx[i + 3] = static_cast<std::uint16_t>(b + 2);
        idx[i + 4] = static_cast<std::uint16_t>(b + 3);
        idx[i + 5] = b;
    }
    glGenBuffers(1, &overlayIbo_);
    // The vertex array records this binding, so it has to happen while overlayVao_ is bound;
    // Draw2D does not bind the indices itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint16_t)),
                 idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Unbound so that a later index buffer binding cannot replace the one just recorded.
    glBindVertexArray(0);

    // Draw2D binds this when it is given texture 0, so the overlay program has plain white to
    // sample.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = CreateTexture();
    UploadTexture(whiteTexture_, 1, 1, white, false, TextureFilter::Nearest);

    // GL holds an error until asked for it, so one question here covers the buffers and the
    // texture made above.
    const GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    // Made last, so a null slots_ means that no mesh has GL objects yet. It is given `this` for
    // its callback, so the device must stay at one address as long as slots_ exists.
    slots_ = std::make_unique<MeshSlots>(&GlDevice::ReleaseHook, this);
    Log(std::string("Renderer: ") + version + " on " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Locations belong to one linked program, so this runs again whenever SetOverdraw swaps the
// programs. A uniform that a program lacks yields -1, which the glUniform calls ignore; the
// counting programs can therefore go through the same setup code as the usual ones.
void GlDevice::LookUpUniforms() {
    const GLuint p = sceneProgram_;
    u_.viewProj = glGetUniformLocation(p, "u_viewProj");
    u_.mode = glGetUniformLocation(p, "u_mode");
    u_.outlineAlongPos = glGetUniformLocation(p, "u_outlineAlongPos");
    u_.twoSided = glGetUniformLocation(p, "u_twoSided");
    u_.eye = glGetUniformLocation(p, "u_eye");
    u_.lightDir = glGetUniformLocation(p, "u_lightDir");
    u_.lightColor = glGetUniformLocation(p, "u_lightColor");
    u_.ambientSky = glGetUniformLocation(p, "u_ambientSky");
    u_.ambientGround = glGetUniformLocation(p, "u_ambientGround");
    u_.rimColor = glGetUniformLocation(p, "u_rimColor");
    u_.fogColor = glGetUniformLocation(p, "u_fogColor");
    u_.fog = glGetUniformLocation(p, "u_fog");
    u_.outlineDarkness = glGetUniformLocation(p, "u_outlineDarkness");
    shadow_.viewProj = glGetUniformLocation(shadowProgram_, "u_viewProj");
    shadow_.color = glGetUniformLocation(shadowProgram_, "u_shadowColor");
    silhouette_.viewProj = glGetUniformLocation(silhouetteProgram_, "u_viewProj");
    silhouette_.stripe = glGetUniformLocation(silhouetteProgram_, "u_stripe");
    sky_.top = glGetUniformLocation(skyProgram_, "u_top");
    sky_.bottom = glGetUniformLocation(skyProgram_, "u_bottom");
    sky_.height = glGetUniformLocation(skyProgram_, "u_size");
    ov_.screen = glGetUniformLocation(overlayProgram_, "u_screen");
    ov_.tex = glGetUniformLocation(overlayProgram_, "u_tex");
}

// otherPrograms_ holds the set not in use: the counting programs once they are linked, or the
// usual ones while overdraw is on. Linking happens on the first switch to on, and later switches
// only swap. If it fails the result is false and the usual programs stay in place.
bool GlDevice::SetOverdraw(bool on) {
    if (on == overdraw_) {
        return true;
    }
    if (on && otherPrograms_[0] == 0) {
        // The same vertex programs, each with the counting fragment program.
        std::string error;
        // The order must match the swaps below entry for entry.
        const char* vertex[5] = {shaders::kSceneVertex, shaders::kShadowVertex, shaders::kSilhouetteVertex,
                                 shaders::kSkyVertex, shaders::kOverlayVertex};
        for (int i = 0; i < 5; ++i) {
            otherPrograms_[i] = Link(vertex[i], shaders::kOverdrawFragment, error);
            if (otherPrograms_[i] == 0) {
                LogError("Renderer: no overdraw view (" + error + ")");
                // A part-built set is thrown away whole, because otherPrograms_[0] alone tells
                // whether the set exists.
                for (GLuint& p : otherPrograms_) {
                    if (p != 0) {
                        glDeleteProgram(p);
                    }
                    p = 0;
                }
                return false;
            }
        }
    }
    std::swap(sceneProgram_, otherPrograms_[0]);
    std::swap(shadowProgram_, otherPrograms_[1]);
    std::swap(silhouetteProgram_, otherPrograms_[2]);
    std::swap(skyProgram_, otherPrograms_[3]);
    std::swap(overlayProgram_, otherPrograms_[4]);
    LookUpUniforms();
    // Makes the next UseProgram bind for real. The programs swapped in do not have the current
    // frame's uniforms, so a switch belongs before BeginScene and Begin2D, which set them.
    program_ = 0;
    overdraw_ = on;
    return true;
}

void GlDevice::SetBlend(Blend blend) {
    if (overdraw_) {
        // Every fragment adds its count, whatever it would have drawn.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        return;
    }
    switch (blend) {
        case Blend::Off:
            glDisable(GL_BLEND);
            break;
        case Blend::Straight:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that a transparent target ends up premultiplied. White
            // at alpha 0.5 over a clear of zeros gives colour 0.5 and alpha 0.5; with GL_SRC_ALPHA
            // for alpha as well, the alpha would come out as 0.25 and the picture too thin.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Blend::Premultiplied:
            glEnable(GL_BLEND);
            // The source colour is already multiplied by its alpha; weighting it a second time
            // would darken soft edges.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

// The GL context must be current here unless Abandon was called first. After a failed Init slots_
// is null and the mesh loop does not run.
GlDevice::~GlDevice() {
    if (abandoned_) {
        return;  // the context took every object with it
    }
    for (std::uint32_t i = 0; slots_ != nullptr && i < meshes_.size(); ++i) {
        if (slots_->live(i)) {
            glDeleteVertexArrays(1, &meshes_[i].vao);
            glDeleteBuffers(5, meshes_[i].buffers);
        }
    }
    const GLuint programs[] = {sceneProgram_,     shadowProgram_,    silhouetteProgram_, skyProgram_,
                               overlayProgram_,   otherPrograms_[0], otherPrograms_[1],  otherPrograms_[2],
                               otherPrograms_[3], otherPrograms_[4]};
    for (GLuint p : programs) {
        if (p != 0) {
            glDeleteProgram(p);
        }
    }
    const GLuint vaos[] = {emptyVao_, overlayVao_};
    glDeleteVertexArrays(2, vaos);
    const GLuint bufs[] = {instanceBuffer_, overlayVbo_, overlayIbo_};
    glDeleteBuffers(3, bufs);
    if (whiteTexture_ != 0) {
        glDeleteTextures(1, &whiteTexture_);
    }
}

// For a context that is lost: from here on the destructor, ReleaseHook, DestroyTarget and
// DestroyTexture make no GL calls. The flag is set first, so a hook called during
// slots_->Abandon() already returns at once.
void GlDevice::Abandon() {
    abandoned_ = true;
    if (slots_ != nullptr) {
        slots_->Abandon();
    }
    meshes_.clear();
}

// The callback given to MeshSlots in Init, with the device as `self`. Resetting the entry also
// clears its capacities; if they were kept, Store would take a newly made buffer for one that
// already has storage.
void GlDevice::ReleaseHook(void* self, std::uint32_t index) {
    auto& d = *static_cast<GlDevice*>(self);
    if (d.abandoned_ || index >= d.meshes_.size()) {
        return;
    }
    GpuMesh& m = d.meshes_[index];
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(5, m.buffers);
    m = GpuMesh{};
}

// meshes_ runs parallel to the slots: entry i holds the GL objects of slot i. The returned
// reference is good only until the next call, which may resize meshes_ and move its entries.
GlDevice::GpuMesh& GlDevice::SlotFor(const Mesh& mesh) {
    bool made = false;
    const std::uint32_t index = slots_->Acquire(mesh, made);
    if (meshes_.size() < slots_->size()) {
        meshes_.resize(slots_->size());
    }
    GpuMesh& g = meshes_[index];
    if (!made) {
        return g;
    }
    g = GpuMesh{};
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    // A 4x4 matrix takes four attribute locations, 4 to 7 here. Divisor 1 steps them once per
    // instance instead of once per vertex. The pointers are left to DrawInstances, because they
    // depend on where a batch starts.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kModel + i);
        glVertexAttribDivisor(kModel + i, 1);
    }
    for (GLuint a : {kInstColor, kEmission, kParams}) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    return g;
}

// True when the mesh was uploaded, false when the GPU's copy was still current. It has to run
// before DrawInstances, which looks a mesh up but neither gives it a slot nor uploads it.
bool GlDevice::Prepare(const Mesh& mesh) {
    GpuMesh& g = SlotFor(mesh);
    const auto index = static_cast<std::uint32_t>(slots_->Find(mesh));
    if (!slots_->Stale(index, mesh)) {
        return false;
    }
    const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Bound before the first Store, because the attribute pointers and the index buffer are
    // recorded in this vertex array.
    glBindVertexArray(g.vao);
    const auto n = static_cast<std::size_t>(mesh.vertexCount());
    Store(GL_ARRAY_BUFFER, g.buffers[kPositions], g.capacity[kPositions], mesh.vertices().data(),
          n * sizeof(Vec3), usage);
    glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glEnableVertexAttribArray(kPos);

    g.normals = mesh.hasNormals();
    if (g.normals) {
        Store(GL_ARRAY_BUFFER, g.buffers[kNormals], g.capacity[kNormals], mesh.normals().data(),
              n * sizeof(Vec3), usage);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        glEnableVertexAttribArray(kNormal);
    } else {
        // The mesh may have had normals at its last upload. Switching the array off makes the
        // shader read the constant that DrawInstances sets, and the buffer is kept for a later
        // refill. Colours and UVs follow the same pattern.
        glDisableVertexAttribArray(kNormal);
    }
    g.colors = mesh.hasColors();
    if (g.colors) {
        Store(GL_ARRAY_BUFFER, g.buffers[kColors], g.capacity[kColors], mesh.colors().data(),
              n * sizeof(Color), usage);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Color), nullptr);
        glEnableVertexAttribArray(kColor);
    } else {
        glDisableVertexAttribArray(kColor);
    }
    g.uvs = mesh.hasUVs();
    if (g.uvs) {
        Store(GL_ARRAY_BUFFER, g.buffers[kUvs], g.capacity[kUvs], mesh.uvs().data(), n * sizeof(Vec2), usage);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
        glEnableVertexAttribArray(kUv);
    } else {
        glDisableVertexAttribArray(kUv);
    }
    // Indices are whole numbers below the vertex count (Mesh checks), so int and unsigned share the bits.
    Store(GL_ELEMENT_ARRAY_BUFFER, g.buffers[kIndices], g.capacity[kIndices], mesh.triangles().data(),
          static_cast<std::size_t>(mesh.indexCount()) * sizeof(int), usage);
    g.indexCount = mesh.indexCount();
    // Marked as current only now that the arrays and indices are all in place.
    slots_->Filled(index, mesh);
    return true;
}

// Clears the bound framebuffer and gives the shadow, silhouette and scene programs their uniforms
// for the frame, so DrawInstances only has to switch between them. It does not choose the target;
// BindTarget has to come first.
void GlDevice::BeginScene(int width, int height, const RenderSettings& s, const FrameUniforms& f,
                          const Color& clear) {
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the write masks. DrawBackground and Begin2D leave depth writes
    // off, and Clip2D may leave a scissor on; without these resets old depths or a clipped region
    // would survive the clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (overdraw_) {
        glClearColor(0, 0, 0, 1);  // no fragment yet
    } else {
        // Multiplied by alpha to match what blending leaves in a target: (1, 0.5, 0) at alpha 0.5
        // clears to (0.5, 0.25, 0, 0.5).
        glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    }
    // The stencil too, though nothing draws with it: it shares its words with the depth, and clearing both is
    // one plain fill where clearing the depth alone must keep every stencil byte (a software renderer's
    // frame costs about a tenth less, an empty one with four samples a third).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Kept for DrawBackground, which is not given the settings.
    sky_.colors[0] = s.skyTop;
    sky_.colors[1] = s.skyBottom;
    UseProgram(shadowProgram_);
    glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    SetRgb(shadow_.color, s.shadowColor);
    UseProgram(silhouetteProgram_);
    glUniformMatrix4fv(silhouette_.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    // Stripes about three points wide, however dense the screen.
    glUniform1f(silhouette_.stripe, std::max(4.0f, std::round(6.0f * Screen::dpiScale())));
    UseProgram(sceneProgram_);
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    SetVec3(u_.eye, f.eye);
    // lightDirection is the way the light travels, and the shader gets the unit vector back
    // towards the light. A direction of almost no length cannot be normalised without NaN or
    // noise, so it becomes straight up.
    Vec3 toLight = -s.lightDirection;
    const float len = glm::length(toLight);
    toLight = len > 1e-6f ? toLight / len : axis::Up;
    SetVec3(u_.lightDir, toLight);
    SetRgb(u_.lightColor, s.lightColor, s.lightIntensity);
    SetRgb(u_.ambientSky, s.ambientSky, s.ambientIntensity);
    SetRgb(u_.ambientGround, s.ambientGround, s.ambientIntensity);
    SetRgb(u_.rimColor, s.rimColor);
    // Fog takes the gradient's lower colour, so distant objects fade towards the background and
    // not to a colour of their own.
    SetRgb(u_.fogColor, s.skyBottom);
    glUniform3f(u_.fog, s.fogStart, s.fogEnd, s.fogAmount);
    glUniform1f(u_.outlineDarkness, s.outlineDarkness);
    // mode_ mirrors this uniform, so the two are set together; DrawInstances skips the upload
    // while they agree.
    glUniform1i(u_.mode, kLit);
    mode_ = kLit;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // front faces run clockwise on screen (left-handed world)
}

void GlDevice::DrawBackground() {
    // Drawn after the opaque pass at the far plane, so only the pixels nothing else covered pay for it.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, the same as the far plane's, so GL_LESS would reject the background
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    SetBlend(Blend::Off);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    UseProgram(skyProgram_);
    SetRgb(sky_.top, sky_.colors[0]);
    SetRgb(sky_.bottom, sky_.colors[1]);
    // Both sides are at least 1, so the shader is not handed a zero size.
    glUniform2f(sky_.height, static_cast<float>(std::max(width_, 1)),
                static_cast<float>(std::max(height_, 1)));
    glBindVertexArray(emptyVao_);
    // No arrays are read: the vertex program has only the vertex number to place the three corners
    // by.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
}

// The cache is right only as long as programs are bound through here. Setting program_ to 0 forces
// the next call to bind.
void GlDevice::UseProgram(std::uint32_t program) {
    if (program != program_) {
        glUseProgram(program);
        program_ = program;
    }
}

// Replaces the buffer's contents from the start, and `first` in DrawInstances counts from there.
// Batches that share one upload must therefore lie in one span.
void GlDevice::UploadInstances(std::span<const Renderer::Instance> instances) {
    const std::size_t bytes = instances.size_bytes();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
        // At least doubles, so a slowly growing scene does not reallocate at every step. From
        // 10000 bytes, a need of 12000 gives 20000 and a need of 50000 gives 50000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }
}

// Which side is the front follows glFrontFace, so the same Cull values serve between BeginTarget
// and EndTarget, where the winding is reversed.
void GlDevice::ApplyCull(Cull cull) {
    if (cull == Cull::None) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(cull == Cull::Back ? GL_BACK : GL_FRONT);
}

// Draws `count` instances from `first` on, out of the last UploadInstances. A mesh without a slot,
// an empty one or a count of zero or less is skipped without an error. The draw sets its own cull,
// blend, offset and depth-write state, so the order of calls does not leak from one batch into the
// next.
void GlDevice::DrawInstances(const Mesh& mesh, int first, int count, Mode mode, Cull cull, bool blend,
                             bool depthWrite) {
    const int index = slots_->Find(mesh);
    if (count <= 0 || index < 0) {
        return;
    }
    const GpuMesh& g = meshes_[static_cast<std::size_t>(index)];
    if (g.indexCount == 0) {
        return;
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    constexpr GLsizei stride = sizeof(Renderer::Instance);
    // OpenGL ES 3.0 has no draw call that starts at a given instance, so the start is built into
    // the pointers: with `first` 3 they begin three strides into the buffer.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(Renderer::Instance);
    for (GLuint i = 0; i < 4; ++i) {
        // One column of the matrix per location, at 0, 16, 32 and 48 bytes; the matrix must be the
        // first member of Instance and hold 32-bit floats.
        glVertexAttribPointer(kModel + i, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + 16 * i));
    }
    glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Renderer::Instance, color)));
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Renderer::Instance, emission)));
    glVertexAttribPointer(kParams, 4, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(Renderer::Instance, params)));
    // Arrays a mesh lacks read as constants: facing up, white, at the texture's corner.
    if (!g.normals) {
        // Such constants belong to the context and not to the vertex array, so they are set again
        // for each draw that needs them.
        glVertexAttrib3f(kNormal, 0.0f, 1.0f, 0.0f);
    }
    if (!g.colors) {
        glVertexAttrib4f(kColor, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (!g.uvs) {
        glVertexAttrib2f(kUv, 0.0f, 0.0f);
    }
    // Two modes have programs of their own; the others share the scene program and differ by
    // u_mode.
    if (mode == kBlob) {
        UseProgram(shadowProgram_);
    } else if (mode == kHidden) {
        UseProgram(silhouetteProgram_);
    } else {
        UseProgram(sceneProgram_);
        if (mode != mode_) {
            glUniform1i(u_.mode, mode);
            mode_ = mode;
        }
        // These two vary with the mesh and the cull, not with the mode, so they are sent even when
        // the mode is unchanged.
        glUniform1f(u_.outlineAlongPos, mesh.convexAroundOrigin ? 1.0f : 0.0f);
        glUniform1f(u_.twoSided, cull == Cull::None ? 1.0f : 0.0f);
    }
    ApplyCull(cull);
    SetBlend(blend ? Blend::Straight : Blend::Off);
    if (blend) {
        // Decals on the ground (cones, shadows) lie in the floor's plane: pull them towards the camera.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    if (mode == kHidden) {
        // Passes only where something nearer has already written its depth, so the covered parts
        // show and the visible ones do not. The usual test is put back right after the draw, since
        // later draws do not set it.
        glDepthFunc(GL_GREATER);
    }
    // The null pointer means offset 0 in the index buffer recorded in the mesh's vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    if (mode == kHidden) {
        glDepthFunc(GL_LEQUAL);
    }
    ++drawCalls_;
}

// ---- Render targets
// ----------------------------------------------------------------------------------------------

bool GlDevice::CreateTarget(int width, int height, int samples, RenderTexture::Gpu& out, std::string& error) {
    // Starts from empty names, so a failure at the end can hand `out` to DestroyTarget whichever
    // branch was taken. Whatever `out` named before is not freed here.
    out = RenderTexture::Gpu{};
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // A request for 8 samples on a device that allows 4 gives 4, and 0 gives 1, which takes the
    // branch without multisampling.
    const int used = std::max(1, std::min(samples, static_cast<int>(maxSamples)));

    glGenTextures(1, &out.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, out.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has no mipmaps, and GL's default minifying filter needs them; without this line
    // it would count as incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &out.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, out.color, 0);
    bool complete = true;
    if (used > 1) {
        // Drawn with several samples a pixel into renderbuffers, resolved into the texture after.
        GLuint rb[2] = {0, 0};
        glGenRenderbuffers(2, rb);
        out.msaaColor = rb[0];
        out.msaaDepth = rb[1];
        glBindRenderbuffer(GL_RENDERBUFFER, out.msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, out.msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_DEPTH_COMPONENT24, width, height);
        // The status is that of the bound framebuffer, so the one holding the texture is checked
        // here, before the multisampled one is bound. The check after the branches covers the
        // other.
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glGenFramebuffers(1, &out.msaaFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, out.msaaFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out.msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out.msaaDepth);
    } else {
        glGenRenderbuffers(1, &out.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, out.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out.depth);
    }
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "framebuffer incomplete";
        // Also resets `out`, so the caller is left with no names to free.
        DestroyTarget(out);
        return false;
    }
    // The count in use, which may be lower than the one asked for.
    out.samples = used;
    return true;
}

// Names that are 0 are ignored by the GL delete calls, so both kinds of target go through the same
// code. The reset at the end makes a second call harmless.
void GlDevice::DestroyTarget(RenderTexture::Gpu& gpu) {
    if (abandoned_) {
        gpu = RenderTexture::Gpu{};
        return;
    }
    const GLuint framebuffers[] = {gpu.framebuffer, gpu.msaaFramebuffer};
    glDeleteFramebuffers(2, framebuffers);
    const GLuint renderbuffers[] = {gpu.depth, gpu.msaaColor, gpu.msaaDepth};
    glDeleteRenderbuffers(3, renderbuffers);
    if (gpu.color != 0) {
        glDeleteTextures(1, &gpu.color);
    }
    gpu = RenderTexture::Gpu{};
}

void GlDevice::BindTarget(const RenderTexture::Gpu* gpu) {
    // Null means the screen. A multisampled target is drawn through its sample buffers; its
    // texture is filled only when EndTarget or PresentTarget resolves them.
    const GLuint fb = gpu == nullptr ? 0 : gpu->msaaFramebuffer != 0 ? gpu->msaaFramebuffer : gpu->framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
}

void GlDevice::BeginTarget() {
    // Counter-clockwise is front until EndTarget, as suits a view mirrored in one axis. BeginScene
    // sets clockwise, so this call has to come after it to have an effect.
    glFrontFace(GL_CCW);
}

// Resolves the samples into the texture if there are any, then stretches it over the screen. A 540
// by 960 picture on a 1080 by 1920 surface covers two pixels each way for each of its own,
// smoothed by the texture's linear filter.
void GlDevice::PresentTarget(const RenderTexture::Gpu& gpu, int width, int height, int surfaceWidth,
                             int surfaceHeight) {
    if (gpu.msaaFramebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu.framebuffer);
        // A multisample resolve needs equal rectangles on both sides, so the scaling is left to
        // the quad.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // One quad over the whole screen. Drawn, not blitted: a blit may not scale into a multisampled screen.
    Begin2D(surfaceWidth, surfaceHeight);
    glDisable(GL_SCISSOR_TEST);
    // The picture replaces what is on the screen, whatever its alpha.
    SetBlend(Blend::Off);
    const float w = static_cast<float>(surfaceWidth), h = static_cast<float>(surfaceHeight);
    const Renderer2D::Vertex quad[4] = {{0, 0, 0, 0, 255, 255, 255, 255},
                                        {w, 0, 1, 0, 255, 255, 255, 255},
                                        {w, h, 1, 1, 255, 255, 255, 255},
                                        {0, h, 0, 1, 255, 255, 255, 255}};
    Draw2D(quad, gpu.color);
    // Back to the blending of Begin2D, so overlay quads can follow without another Begin2D.
    SetBlend(Blend::Premultiplied);
}

// Finishes a target's picture so that its texture can be sampled or read. It expects the target
// still to be bound: the branch without samples invalidates the depth of whatever framebuffer is
// bound.
void GlDevice::EndTarget(const RenderTexture::Gpu& gpu, int width, int height) {
    if (gpu.msaaFramebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gpu.framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // What was drawn into the samples is not needed again: a tiled GPU need not write it back.
        const GLenum drop[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.msaaFramebuffer);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, drop);
    } else {
        // Only the depth is dropped here, since the colour was drawn straight into the texture.
        const GLenum drop[] = {GL_DEPTH_ATTACHMENT};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, drop);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Undoes BeginTarget.
    glFrontFace(GL_CW);
}

// ---- 2D overlay
// ----------------------------------------------------------------------------------------------

std::uint32_t GlDevice::CreateTexture() {
    // Gives a name without storage, so the first UploadTexture for it must pass sameSize as false.
    GLuint t = 0;
    glGenTextures(1, &t);
    return t;
}

// sameSize promises that the texture already has storage of this width and height, which is then
// overwritten in place. The texture is left bound on unit 0.
void GlDevice::UploadTexture(std::uint32_t tex, int width, int height, const std::uint8_t* rgba,
                             bool sameSize, TextureFilter filter) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    // A row of RGBA bytes is a multiple of 4 long, so rows are read without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (sameSize) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
}

void GlDevice::DestroyTexture(std::uint32_t tex) {
    if (tex != 0 && !abandoned_) {
        glDeleteTextures(1, &tex);
    }
}

// width and height are the units the quads are laid out in, while the viewport sizes are real
// pixels. The shader gets the former; Clip2D needs the ratio, because the scissor works in pixels.
// A 360 by 640 layout on 1080 by 1920 pixels has a scale of 3 both ways.
void GlDevice::Begin2D(int width, int height, int viewportWidth, int viewportHeight) {
    width_ = viewportWidth;
    height_ = viewportHeight;
    clipScaleX_ = static_cast<float>(std::max(viewportWidth, 1)) / static_cast<float>(std::max(width, 1));
    clipScaleY_ = static_cast<float>(std::max(viewportHeight, 1)) / static_cast<float>(std::max(height, 1));
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    SetBlend(Blend::Premultiplied);  // textures and colours are premultiplied
    UseProgram(overlayProgram_);
    glUniform2f(ov_.screen, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glUniform1i(ov_.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVao_);
    // Matches no scene mode, so the next scene draw sends u_mode again.
    mode_ = -1;
}

// Takes a rectangle in layout units. y is not flipped, so it counts from the bottom of the picture
// as glScissor does.
void GlDevice::Clip2D(bool on, int x, int y, int w, int h) {
    if (!on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rounds outwards so that partly covered pixels at the edges stay visible. At a scale of 1.5,
    // x 11 and w 6 run from 16.5 to 25.5 and become 16 to 26, a width of 10. A negative w or h
    // counts as 0, since glScissor refuses negative sizes.
    const auto x0 = static_cast<GLint>(std::floor(static_cast<float>(x) * clipScaleX_));
    const auto y0 = static_cast<GLint>(std::floor(static_cast<float>(y) * clipScaleY_));
    const auto x1 = static_cast<GLint>(std::ceil(static_cast<float>(x + std::max(w, 0)) * clipScaleX_));
    const auto y1 = static_cast<GLint>(std::ceil(static_cast<float>(y + std::max(h, 0)) * clipScaleY_));
    glScissor(x0, y0, x1 - x0, y1 - y0);
}

// Needs the program and vertex array bound by Begin2D, four vertices a quad in the order of the
// index list, and at most kMaxQuads quads a call, which is all that the buffer and the indices
// hold.
void GlDevice::Draw2D(std::span<const Renderer2D::Vertex> quadVertices, std::uint32_t texture) {
    const auto quads = static_cast<GLsizei>(quadVertices.size() / 4);
    if (quads == 0) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : whiteTexture_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // Each batch of the frame goes to fresh space in the buffer, so a batch never waits for the GPU to
    // finish reading the one before; the space wraps around when the frame has used it all.
    if (overlayCursor_ + quads > kMaxQuads) {
        overlayCursor_ = 0;
    }
    constexpr GLsizei stride = sizeof(Renderer2D::Vertex);
    // With the cursor at 10, the batch starts at vertex 40. The attribute pointers below carry
    // that offset, so each batch uses the index list from its start and the 16-bit indices do not
    // have to reach further.
    const std::size_t base = static_cast<std::size_t>(overlayCursor_) * 4 * sizeof(Renderer2D::Vertex);
    overlayCursor_ += quads;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(base),
                    static_cast<GLsizeiptr>(quadVertices.size_bytes()), quadVertices.data());
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Renderer2D::Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Renderer2D::Vertex, u)));
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(base + offsetof(Renderer2D::Vertex, r)));
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
}

void GlDevice::Finish() const {
    // Blocks until the GPU has completed the commands issued so far.
    glFinish();
}

// Reads the bound framebuffer, at the size last given to BeginScene or Begin2D, or at GL's
// viewport size if there is none yet. Returns false for an empty size or a GL error; after an
// error `out` may already have been resized.
bool GlDevice::ReadPixels(Picture& out) const {
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = width_ > 0 ? width_ : vp[2];
    const int h = height_ > 0 ? height_ : vp[3];
    if (w <= 0 || h <= 0) {
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // GL's rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Swaps rows from both ends towards the middle: with h 5, row 0 changes with 4 and 1 with 3,
    // while row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        auto a = out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row);
        auto b = out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row);
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(row), b);
    }
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) {
        out.rgba[i] = 255;  // the frame is opaque whatever blending left in the alpha channel
    }
    return true;
}

// Copies a target's picture, keeping its alpha. The rows stay in GL's order, unlike in ReadPixels.
// It reads the texture's framebuffer and not the samples, so a multisampled target must have been
// through EndTarget first.
bool GlDevice::ReadTarget(const RenderTexture::Gpu& gpu, int width, int height, Picture& out) const {
    if (abandoned_ || gpu.framebuffer == 0 || width <= 0 || height <= 0) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The caller's framebuffer is remembered and bound again before the error check, so a failed
    // read restores it too.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // Drawn blended onto a clear of premultiplied colour; the UI's pictures are straight alpha.
    for (std::size_t i = 0; i + 3 < out.rgba.size(); i += 4) {
        const unsigned a = out.rgba[i + 3];
        // Alpha 0 has nothing to divide by, and at 255 the two forms are the same.
        if (a != 0 && a != 255) {
            for (std::size_t c = 0; c < 3; ++c) {
                // Divides the alpha back out, with a / 2 added to round to nearest: 64 at alpha
                // 128 gives (16320 + 64) / 128 = 128. The cap is for colours larger than their
                // alpha, such as 200 at 100, which would give 510 and wrap in a byte.
                out.rgba[i + c] = static_cast<std::uint8_t>(std::min(255u, (out.rgba[i + c] * 255u + a / 2) / a));
            }
        }
    }
    return true;
}

}  // namespace engine
