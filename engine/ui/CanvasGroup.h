#pragma once
// Alpha and tap handling for a whole subtree: a popup fades by tweening its group's alpha. Alphas multiply
// down nested groups; interactable and blocksRaycasts must hold on every group above an element.
#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup final : public UIBehaviour {
  public:
    CanvasGroup() : UIBehaviour(kUIGroup) {}

    // 0–1, multiplied into every graphic below.
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    // False: buttons below take no taps (they still block what is under them).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // False: nothing below is hit by taps, which then reach what is underneath.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // True: the groups above do not apply to this subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the enabled groups on an object and its parents add up to (for queries outside the layout pass).
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& object);

}  // namespace engine
