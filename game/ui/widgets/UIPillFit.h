#pragma once
// Keeps a counter pill as wide as its value needs: the icon sits at the pill's left end and the value to its
// right, and a long value ("31.491K") widens the pill instead of running into the icon. The pill never gets
// narrower than it was laid out, so short values keep the layout's look. It grows away from its pivot (a
// pill pinned by its left edge grows to the right).
#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class UIPillFit : public engine::Component {
  public:
    // The value label, a child of the pill anchored at the pill's left middle.
    engine::Ref<engine::Text> label;
    // Where the value may start, from the pill's left edge (canvas units): just past the icon.
    float textStart = 0;
    // Room kept after the value, canvas units.
    float endPadding = 0;
    // The pill's own width as laid out: the least it shows.
    float minWidth = 0;

    void LateUpdate() override;
    // Sizes the pill and the label for the label's current text now.
    void Fit();
};

}  // namespace game
