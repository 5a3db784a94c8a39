#include "game/ui/pictures/CharacterPortraits.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "game/level/PrefabManager.h"
#include "game/ui/pictures/MiniCharacterStudio.h"
#include "game/ui/pictures/SpriteManager.h"

namespace game {

namespace {

// Where a character stands for its picture, and the camera: from the front, a little from the side and
// above, framing it whole.
const engine::Vec3 kStand(CharacterPortraits::kStageX, -200, 0);
const engine::Vec3 kEye(0.8f, 1.2f, -3.6f);
constexpr float kLookHeight = 0.75f;

}  // namespace

void CharacterPortraits::Ensure(int layer) {
    if (s_Instance) {
        return;
    }
    engine::GameObject* holder = engine::GameObject::Create("CharacterPortraits");
    engine::DontDestroyOnLoad(holder);
    CharacterPortraits* portraits = holder->AddComponent<CharacterPortraits>();
    s_Instance = portraits;
    portraits->StartCoroutine(portraits->TakeAll(layer));
}

bool CharacterPortraits::Ready() {
    const CharacterPortraits* portraits = s_Instance.Get();
    return portraits != nullptr && portraits->m_Ready;
}

engine::Routine CharacterPortraits::TakeAll(int layer) {
    engine::GameObject* rig = engine::GameObject::Create("PortraitCamera", &transform());
    rig->transform().SetPosition(kStand + kEye);
    rig->transform().LookAt(kStand + engine::Vec3(0, kLookHeight, 0));
    engine::Camera* camera = rig->AddComponent<engine::Camera>();
    camera->cullingMask = 1u << layer;
    camera->fieldOfView = 30;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 12;
    m_Camera = camera;
    for (int id = 1; id <= kCount; ++id) {
        PrefabManager* prefabs = PrefabManager::Instance();
        engine::GameObject* model =
            prefabs != nullptr ? prefabs->SpawnMiniCharacterStudio(kStand, id) : nullptr;
        auto target = engine::RenderTexture::Create(kSize, kSize);
        if (model == nullptr || target == nullptr) {
            if (model != nullptr) {
                engine::Destroy(model);
            }
            continue;
        }
        // Facing the camera, which stands on the stage's −z side.
        model->transform().SetEulerAngles({0, 180, 0});
        MiniCharacterStudio::SetLayerBelow(*model, layer);
        camera->targetTexture = target;
        // A model is posed by its first update and a camera draws from the frame after it is made: two
        // frames, and the picture is the second.
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        model->SetActive(false);
        engine::Destroy(model);
        const std::size_t slot = static_cast<std::size_t>(id - 1);
        engine::UITexture& picture = m_Pictures[slot];
        engine::Picture pixels;
        const engine::Renderer* renderer = engine::Engine::FindService<engine::Renderer>();
        if (renderer != nullptr && renderer->ReadPicture(*target, pixels)) {
            // Kept as pixels, which outlive the graphics (a phone or a browser may take the GL context back
            // and every GPU picture with it); the camera's target goes.
            picture.width = pixels.width;
            picture.height = pixels.height;
            picture.rgba = std::move(pixels.rgba);
            picture.rendered = 0;
            ++picture.version;
        } else {
            // No graphics to read from (headless): the target itself stands for the picture.
            m_Targets[slot] = target;
            picture.width = target->width();
            picture.height = target->height();
            picture.rendered = target->texture();
        }
        engine::Sprite sprite;
        sprite.texture = &picture;
        sprite.size = engine::Vec2(static_cast<float>(kSize));
        SpriteManager::Instance()->SetCharCard(id, sprite);
    }
    camera->targetTexture.reset();
    rig->SetActive(false);
    m_Ready = true;
}

}  // namespace game
