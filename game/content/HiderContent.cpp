/*
 * Builds two kinds of object for a hider id: a playable one with capsule controller, Character and
 * joint, and a preview with little more than the model, animator and poser. RegisterHiderContent
 * stores a template of each per id, and the builders run when a template's function is called with
 * a root. Both dress the root through DressHider before looking for its "Model" child, which they
 * hand to the poser.
 */
#include "game/content/HiderContent.h"

#include <string>

#include "engine/physics/CharacterController.h"
#include "engine/render/BlobShadow.h"
#include "engine/runtime/Animator.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Resources.h"
#include "game/content/HiderLooks.h"
#include "game/content/Layers.h"
#include "game/level/PrefabManager.h"
#include "game/player/Character.h"
#include "game/player/CharacterJoint.h"
#include "game/player/CharacterPoser.h"
#include "game/ui/pictures/MiniCharacter.h"

namespace game::content {

using engine::GameObject;

namespace {

void BuildHider(int id, GameObject& root) {
    const HiderTuning tuning = HiderTuningFor(id);
    root.SetTag("Player");
    root.SetLayer(Layers::Character);

    auto* cc = root.AddComponent<engine::CharacterController>();
    cc->SetRadius(tuning.radius);
    // At the default height of 1.3 the centre set below lies 0.65 plus the skin width above the
    // feet.
    cc->SetHeight(tuning.height);
    // The object's origin is at the feet: the capsule rests its skin's width above the ground.
    cc->SetCenter({0, tuning.height * 0.5f + cc->skinWidth(), 0});
    auto* anim = root.AddComponent<engine::Animator>();
    auto* hider = root.AddComponent<Character>();
    hider->m_MoveSpd = tuning.moveSpeed;
    hider->turnSpeed = tuning.turnSpeed;
    hider->cc_Owner = cc;
    hider->anim_Owner = anim;
    hider->tf_Owner = &root;
    root.AddComponent<CharacterJoint>();
    // The shadow follows the controller's size: the default radius 0.32 gives 0.48.
    root.AddComponent<engine::BlobShadow>(tuning.radius * 1.5f, 0.38f);

    // Has to come before the search for "Model" below, since this call creates that child.
    DressHider(id, root);
    // A child of the root and not of the model, so moving the model within the root leaves the
    // ray's start where it is.
    GameObject* ray = GameObject::Create("RayStartPoint", &root.transform());
    ray->transform().SetLocalPosition({0, tuning.rayStart, 0});
    hider->tf_RayStartPoint = ray;

    auto* poser = root.AddComponent<CharacterPoser>();
    poser->anim = anim;
    if (engine::Transform* model = root.transform().Find("Model")) {
        poser->model = &model->gameObject();
    }
}


// A hider's model and poses without its body: what the preview stage shows.
void BuildMini(int id, GameObject& root) {
    // No tag, layer or controller is set and no tuning is read, which is why the shadow's size is
    // fixed here.
    auto* anim = root.AddComponent<engine::Animator>();
    DressHider(id, root);
    root.AddComponent<engine::BlobShadow>(0.5f, 0.3f);
    auto* poser = root.AddComponent<CharacterPoser>();
    poser->anim = anim;
    if (engine::Transform* model = root.transform().Find("Model")) {
        poser->model = &model->gameObject();
    }
    root.AddComponent<MiniCharacter>()->m_Anim = anim;
}

}  // namespace

HiderTuning HiderTuningFor(int id) {
    // The id becomes the key, so 7 reads "Character7".
    return kHiderTuning.Load("Character" + std::to_string(id));
}

void RegisterHiderContent() {
    // Ids start at 1 and include kHiderCount. The lambdas copy `id`, because they run after the
    // loop variable is gone.
    for (int id = 1; id <= kHiderCount; ++id) {
        engine::Resources::Register(PrefabManager::CharPrefabPath(id),
                                    engine::Template{"Character" + std::to_string(id),
                                                     [id](GameObject& root) { BuildHider(id, root); }});
        engine::Resources::Register(PrefabManager::MiniCharPrefabPath(id),
                                    engine::Template{"Mini" + std::to_string(id),
                                                     [id](GameObject& root) { BuildMini(id, root); }});
    }
}

}  // namespace game::content
