#pragma once
// The level's patrols, built from the map: a turning sentry (a searchlight on a post that sweeps a sharp-edged
// view fan through its looks) and a guard walking its route with a lantern and a view fan of its own. Both
// catch by the seekers' rule and show it the seekers' way: the fan on the floor is where they catch, it turns
// red as the catch builds, and a catch meter fills over their heads. A small lamp on each is green while it
// moves and red while it waits.
namespace engine {
class GameObject;
}

namespace game::content {

struct MapGuard;
struct MapSentry;

// Under `parent` (the map's root), named "Sentry<id>" / "Guard<id>"; the guard's route points become
// children "Guard<id>Route/Point<k>" of `parent`.
engine::GameObject& BuildSentry(engine::GameObject& parent, const MapSentry& sentry);
engine::GameObject& BuildGuard(engine::GameObject& parent, const MapGuard& guard);

}  // namespace game::content
