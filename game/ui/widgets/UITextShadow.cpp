#include "game/ui/widgets/UITextShadow.h"

#include "engine/runtime/GameObject.h"

namespace game {

void UITextShadow::LateUpdate() {
    engine::Text* face = label.Get();
    engine::Text* under = shadow.Get();
    if (face == nullptr || under == nullptr) {
        return;
    }
    const bool visible = face->gameObject().activeSelf();
    if (under->gameObject().activeSelf() != visible) {
        under->gameObject().SetActive(visible);
    }
    // Text compares before it renders again, so an unchanged label costs a string compare.
    under->SetText(face->text());
}

}  // namespace game
