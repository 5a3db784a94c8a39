// Hands the UI's draw list to the renderer's 2D overlay. Only this file knows the renderer; it is built when
// engine/render exists (the overlay is skipped, and the UI stays headless, otherwise).
#include "engine/ui/UIService.h"

#if LURKABOUT_UI_RENDER
#include "engine/render/Renderer.h"
#include "engine/render/Renderer2D.h"
#include "engine/runtime/Engine.h"

namespace engine {

namespace {
// Bumped whenever the overlay that holds our textures changed (a new renderer, the UI pass reset): textures
// from an older epoch are uploaded again instead of trusting a stale id. Graphics that stop and start again
// under the same overlay keep the ids: a picture they took with them is handed over again from its pixels.
std::uint32_t g_epoch = 1;
Renderer2D* g_overlay = nullptr;
std::uint32_t g_overlaySerial = 0;
}  // namespace

void UIService::ForgetRenderer() {
    ++g_epoch;
    g_overlay = nullptr;
    g_overlaySerial = 0;
    UITexture::SetReleaseHook(nullptr);
}

bool UIService::SubmitToRenderer() {
    Renderer* renderer = Engine::FindService<Renderer>();
    if (renderer == nullptr) {
        if (g_overlay != nullptr) {
            ForgetRenderer();
        }
        return false;
    }
    Renderer2D& overlay = renderer->overlay();
    if (g_overlay != &overlay || g_overlaySerial != overlay.serial()) {
        ForgetRenderer();
        g_overlay = &overlay;
        g_overlaySerial = overlay.serial();
        UITexture::SetReleaseHook([](UITexture& t) {
            if (g_overlay != nullptr && t.gpuEpoch == g_epoch && t.gpuHandle != 0) {
                g_overlay->DestroyTexture(t.gpuHandle);
            }
        });
    }
    if (!renderer->hasGraphics()) {
        return false;
    }
    const UIDrawList& list = BuildDrawList();
    overlay.Begin();
    bool clipped = false;
    for (const UIQuad& q : list.quads) {
        UITexture* tex = q.texture;
        if (tex == nullptr || tex->width == 0 || tex->height == 0) {
            continue;
        }
        std::uint32_t handle = tex->rendered;
        if (handle != 0) {
            // Drawn by the renderer this frame; nothing to upload.
        } else if (tex->gpuEpoch != g_epoch || tex->gpuHandle == 0) {
            tex->gpuHandle = overlay.CreateTexture(tex->width, tex->height, tex->rgba.data());
            tex->gpuEpoch = g_epoch;
            tex->uploadedVersion = tex->version;
        } else if (tex->uploadedVersion != tex->version || !overlay.HasPixels(tex->gpuHandle)) {
            // Changed, or its picture went with the graphics (a lost context): the pixels kept here go again.
            overlay.UpdateTexture(tex->gpuHandle, tex->width, tex->height, tex->rgba.data());
            tex->uploadedVersion = tex->version;
        }
        if (handle == 0) {
            handle = tex->gpuHandle;
        }
        if (handle == 0) {
            continue;
        }
        if (q.scissor) {
            overlay.SetClip(
                {q.scissorRect.min.x, q.scissorRect.min.y, q.scissorRect.width(), q.scissorRect.height()});
            clipped = true;
        } else if (clipped) {
            overlay.ClearClip();
            clipped = false;
        }
        overlay.DrawQuad(q.pos, q.uv, q.color, handle);
    }
    overlay.End();
    return true;
}

}  // namespace engine

#else

namespace engine {
void UIService::ForgetRenderer() {}
bool UIService::SubmitToRenderer() {
    return false;
}
}  // namespace engine

#endif
