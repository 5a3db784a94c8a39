/*
 * Keeps a single character preview on an off-screen stage, together with the texture it is drawn
 * into. Spawn swaps the preview and turns the stage on; DestroyChar removes it and turns the stage
 * off. Images hold a pointer to picture_, so when StageOn makes a new target they show it without
 * being given a new sprite. LateUpdate checks the wanted size each frame.
 */
#include "game/ui/pictures/MiniCharacterStudio.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventManagerWithParam.h"
#include "game/level/PrefabManager.h"
#include "game/profile/ProfileManager.h"
#include "game/ui/pictures/MiniCharacter.h"

namespace game {

// Recurses through the whole tree, since setting the layer on the root alone would leave the parts
// below it on their own layers.
void MiniCharacterStudio::SetLayerBelow(engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (engine::Transform* child : object.transform().children()) {
        SetLayerBelow(child->gameObject(), layer);
    }
}

void MiniCharacterStudio::SpawnMiniCharacterIdle(int id, const void* owner) {
    Spawn(id, "Idle", owner);
}

void MiniCharacterStudio::SpawnMiniCharacter(std::string_view anim, const void* owner) {
    Spawn(ProfileManager::GetSelectedCharacter(), anim, owner);
}

const engine::Image* MiniCharacterStudio::shownOn() const {
    return shownOn_.Get();
}

// For example, if screen A spawns, then B spawns, A's release finds B as the owner and does
// nothing.
void MiniCharacterStudio::ReleaseChar(const void* owner) {
    if (g_Char && owner_ == owner) {
        DestroyChar();
    }
}

void MiniCharacterStudio::Spawn(int id, std::string_view trigger, const void* owner) {
    owner_ = owner;
    previewedId_ = id;
    if (engine::GameObject* old = g_Char.Get()) {
        // Out of the picture this frame already, gone at its end.
        old->SetActive(false);
        engine::Destroy(old);
    }
    // Emptied before the spawn, so that if it fails owner() and previewedId() report no preview,
    // whatever was stored above.
    g_Char.Reset();
    engine::GameObject* preview = PrefabManager::Instance()->SpawnMiniCharacterStudio(engine::Vec3(0), id);
    if (preview == nullptr) {
        StageOff();
        return;
    }
    preview->transform().SetParent(&transform(), false);
    preview->transform().SetLocalPosition(engine::Vec3(0));
    preview->transform().SetLocalEulerAngles(engine::Vec3(0));
    SetLayerBelow(*preview, m_Layer);
    g_Char = preview;
    // A preview without this component or its animator is still shown, just without the pose
    // trigger.
    if (const MiniCharacter* mini = preview->GetComponent<MiniCharacter>()) {
        if (engine::Animator* anim = mini->m_Anim.Get()) {
            anim->SetTrigger(trigger);
        }
    }
    StageOn();
}

void MiniCharacterStudio::DestroyChar() {
    if (engine::GameObject* preview = g_Char.Get()) {
        preview->SetActive(false);
        engine::Destroy(preview);
    }
    g_Char.Reset();
    StageOff();
}

// Can be called again while the stage is on: an existing target is kept, and a new one is made
// only after target_ has been reset.
void MiniCharacterStudio::StageOn() {
    engine::Camera* camera = cam_Stage.Get();
    if (camera == nullptr) {
        return;
    }
    if (target_ == nullptr) {
        const int side = PictureSide();
        target_ = engine::RenderTexture::Create(side, side, kSamples);
    }
    if (target_ == nullptr) {
        return;
    }
    camera->targetTexture = target_;
    camera->gameObject().SetActive(true);
    picture_.width = target_->width();
    picture_.height = target_->height();
    picture_.rendered = target_->texture();
}

void MiniCharacterStudio::StageOff() {
    if (engine::Camera* camera = cam_Stage.Get()) {
        // The camera is switched off before its target is taken away, so it is not left running
        // without one.
        camera->gameObject().SetActive(false);
        camera->targetTexture.reset();
    }
    target_.reset();
    // Images may still point at picture_, so it is emptied rather than left naming a freed
    // texture.
    picture_.width = 0;
    picture_.height = 0;
    picture_.rendered = 0;
}

void MiniCharacterStudio::ShowOn(engine::Image* image) {
    if (image == nullptr) {
        return;
    }
    engine::Sprite sprite;
    sprite.texture = &picture_;
    sprite.size = engine::Vec2(static_cast<float>(kTextureSize));
    image->SetSprite(sprite);
    // Set before FitPicture, which sizes the picture by this image. Earlier images keep the sprite
    // but no longer decide the resolution.
    shownOn_ = image;
    FitPicture();
}

int MiniCharacterStudio::PictureSide() const {
    const engine::Image* image = shownOn_.Get();
    const engine::RectTransform* rect =
        image != nullptr ? image->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (rect == nullptr) {
        return kTextureSize;
    }
    // The resting size (canvas units times the canvas's pixels per unit), not the size of the moment: a
    // popup that grows in would otherwise make its picture again every frame of the growth.
    const engine::Canvas* canvas = image->GetComponentInParent<engine::Canvas>();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const engine::Vec2 size = rect->rect().size() * scale;
    // The longer side, rounded up so the picture is not short of pixels: 300 by 401 units at scale
    // 1.5 gives 601.5, so 602. An image of no size still gets one pixel, a valid texture side.
    return std::max(1, static_cast<int>(std::ceil(std::max(size.x, size.y))));
}

void MiniCharacterStudio::FitPicture() {
    // Comparing the width is enough, because the target is made square. No target means the stage
    // is off, and resizing must not turn it on.
    if (target_ == nullptr || target_->width() == PictureSide()) {
        return;
    }
    target_.reset();
    StageOn();
}

void MiniCharacterStudio::LateUpdate() {
    FitPicture();
}

void MiniCharacterStudio::OnEnable() {
    EventManagerWithParam<int>::AddListener(
        GameEvent::LOAD_OUTFIT_CHARACTER, ListenerWith<int>::Of<&MiniCharacterStudio::OnCharacterViewed>(this));
}

void MiniCharacterStudio::OnDisable() {
    // Names the same method and object as OnEnable, so that the removal matches the listener added
    // there.
    EventManagerWithParam<int>::RemoveListener(
        GameEvent::LOAD_OUTFIT_CHARACTER, ListenerWith<int>::Of<&MiniCharacterStudio::OnCharacterViewed>(this));
}

void MiniCharacterStudio::OnDestroy() {
    // Removes the listener here too, so that no event reaches a studio that is gone.
    OnDisable();
    StageOff();
}

}  // namespace game
