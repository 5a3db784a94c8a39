#pragma once
// What each of the thirteen hiders looks like: the body every hider shares, in its own colours, and what it
// wears, so a player tells them apart at a glance. The hider in play and its preview in the shop wear the
// same look.
namespace engine {
class GameObject;
}

namespace game::content {

// Builds hider `id`'s model (1…13; any other number is the thirteenth) under `root`, as the child "Model".
void DressHider(int id, engine::GameObject& root);

}  // namespace game::content
