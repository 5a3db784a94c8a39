#include "game/content/LevelContent.h"

#include "game/core/EventManager2.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/content/Layers.h"
#include "game/content/DailyContent.h"
#include "game/content/maps/MapLoader.h"
#include "game/level/GoldInGame.h"
#include "game/level/InGameObjectsManager.h"
#include "game/level/LevelLinks.h"
#include "game/level/LevelMeshes.h"
#include "game/level/PrefabManager.h"
#include "game/level/MapKeys.h"

namespace game::content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Template;
using engine::Vec3;

void RegisterLayerNames() {
    for (int layer : {Layers::Default, Layers::Ground, Layers::Wall, Layers::Character, Layers::Enemy,
                      Layers::Pickup, Layers::Obstacle, Layers::Deadly, Layers::Preview}) {
        engine::Layers::Set(layer, LayerName(layer));
    }
}

// A gold pick-up: a spinning coin with a trigger, the coin of its nominal value; what it is worth comes from
// the tuning file.
Template GoldTemplate(std::string_view name, int nominal, int PickupTuning::*worth) {
    return Template{std::string(name), [nominal, worth](GameObject& root) {
                        root.SetLayer(Layers::Pickup);
                        const int value = kPickupTuning.Load().*worth;
                        root.AddComponent<engine::SphereCollider>(Vec3(0), 0.5f)->SetTrigger(true);
                        root.AddComponent<engine::MeshFilter>(LevelMeshes::Coin(nominal));
                        engine::Material look;
                        look.rim = 0.6f;
                        look.outlineWidth = 0.01f;
                        look.emission = Color::Hex(0x4A3200);
                        look.seeThrough = LevelMeshes::kSeeThrough;
                        root.AddComponent<engine::MeshRenderer>(look);
                        root.AddComponent<GoldInGame>()->m_Goldvalue = value;
                    }};
}

// Stand-in hider: a capsule that walks with a character controller.
Template StandInHider() {
    return Template{
        "Character1", [](GameObject& root) {
            root.SetTag("Player");
            root.SetLayer(Layers::Character);
            auto* cc = root.AddComponent<engine::CharacterController>();
            cc->SetRadius(0.35f);
            cc->SetHeight(1.4f);
            cc->SetCenter(Vec3(0, 0.72f, 0));
            root.AddComponent<engine::MeshFilter>(LevelMeshes::StandIn(Color::Hex(0x56C271), 0.35f, 1.4f));
            engine::Material look;
            look.outlineWidth = 0.02f;
            root.AddComponent<engine::MeshRenderer>(look);
            root.AddComponent<engine::BlobShadow>(0.45f, 0.35f);
            root.AddComponent<InGameObject>()->m_ObjectType = ObjectType::CHAR;
        }};
}

// Stand-in seeker: a capsule on a kinematic body, moved by setting its transform.
Template StandInSeeker(int n) {
    static const Color colours[] = {Color::Hex(0x8E7CC3), Color::Hex(0x5B6770), Color::Hex(0xA0A7B5),
                                    Color::Hex(0xC0504D), Color::Hex(0x4F81BD), Color::Hex(0x9B59B6)};
    const Color colour = colours[(n - 1) % 6];
    return Template{"Enemy" + std::to_string(n), [colour](GameObject& root) {
                        root.SetLayer(Layers::Enemy);
                        root.AddComponent<engine::Rigidbody>()->SetKinematic(true);
                        root.AddComponent<engine::CapsuleCollider>(Vec3(0, 0.8f, 0), 0.4f, 1.6f);
                        root.AddComponent<engine::MeshFilter>(LevelMeshes::StandIn(colour, 0.4f, 1.6f));
                        engine::Material look;
                        look.outlineWidth = 0.02f;
                        root.AddComponent<engine::MeshRenderer>(look);
                        root.AddComponent<engine::BlobShadow>(0.5f, 0.35f);
                        root.AddComponent<InGameObject>()->m_ObjectType = ObjectType::ENEMY;
                    }};
}

void RegisterIfFree(const std::string& path, Template t) {
    if (!engine::Resources::Has(path)) {
        engine::Resources::Register(path, std::move(t));
    }
}

// The preview: a camera high over the map, tilted a little so walls show their faces, framing the whole
// map on a portrait screen; the level world loads the map as in play and places the seekers.
int g_previewLevel = 1;

// Sets the preview up once its scene exists: the level world loads the map as in play, the seekers take their
// places, and the camera frames the whole map on a portrait screen, tilted a little so walls show their
// faces.
class MapPreview : public engine::Component {
  public:
    void Awake() override {
        auto* level = GetComponent<InGameObjectsManager>();
        std::shared_ptr<const MapData> shown;
        if (g_previewLevel == kDailyPreview) {
            if (level->LoadDailyMap()) {
                shown = DailyMap();
            }
        } else {
            level->LoadMap(g_previewLevel);
            if (MapResult r = MapLoader::LoadLevel(g_previewLevel)) {
                shown = r.map;
            }
        }
        int width = 16, height = 24;
        if (MapController* map = level->m_Map.Get()) {
            map->SpawnEnemies();
            if (shown) {
                width = shown->width;
                height = shown->height;
            }
        }
        GameObject* cam = GameObject::Create("PreviewCamera");
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 50.0f;
        camera->farClipPlane = 150.0f;
        // Distance that fits the map's depth in the vertical view and its width in the horizontal one.
        const float aspect = std::max(0.3f, engine::Camera::ScreenAspect());
        const float halfV = glm::radians(camera->fieldOfView / 2);
        const float halfH = std::atan(std::tan(halfV) * aspect);
        const float fit = std::max((static_cast<float>(height) / 2 + 1) / std::tan(halfV),
                                   (static_cast<float>(width) / 2 + 1) / std::tan(halfH));
        constexpr float pitch = 78.0f;  // degrees below the horizon
        const Vec3 centre(static_cast<float>(width) / 2, 0, -static_cast<float>(height) / 2);
        const Vec3 back(0, std::sin(glm::radians(pitch)), -std::cos(glm::radians(pitch)));
        cam->transform().SetPosition(centre + back * (fit + 1.5f));
        cam->transform().LookAt(centre);
    }
};

void BuildMapPreview() {
    // The managers the level world reaches for (the game flow among them) listen on the text-keyed bus.
    GameObject::Create("EventBus")->AddComponent<EventManager2>();
    GameObject* world = GameObject::Create("InGameObjectsManager");
    world->AddComponent<InGameObjectsManager>();
    world->AddComponent<MapPreview>();
}

}  // namespace

void RegisterLevelContent() {
    RegisterLayerNames();
    for (int n = 1; n <= MapLoader::kLevelCount; ++n) {
        engine::Resources::Register(MapResourcePath(n), MapLoader::LevelTemplate(n));
    }
    engine::Resources::Register("Pickups/GoldInGame1", GoldTemplate("GoldInGame1", 1, &PickupTuning::goldInGame1));
    engine::Resources::Register("Pickups/GoldInGame5", GoldTemplate("GoldInGame5", 5, &PickupTuning::goldInGame5));
    engine::Resources::Register("Pickups/GoldInGame10",
                                GoldTemplate("GoldInGame10", 10, &PickupTuning::goldInGame10));
    RegisterIfFree(PrefabManager::CharPrefabPath(1), StandInHider());
    for (int n = 1; n <= PrefabManager::kEnemyPrefabCount; ++n) {
        RegisterIfFree(PrefabManager::EnemyPrefabPath(n), StandInSeeker(n));
    }
    engine::SceneManager::Register(std::string(kMapPreviewScene), BuildMapPreview);
}

void ShowLevelPreview(int level) {
    if (!engine::SceneManager::Has(std::string(kMapPreviewScene))) {
        RegisterLevelContent();
    }
    g_previewLevel = level;
    engine::SceneManager::LoadScene(std::string(kMapPreviewScene));
}

}  // namespace game::content
