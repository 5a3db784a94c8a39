#pragma once
// The dark full-screen layer that swallows taps, placed among the popups by its own canvas's sorting order:
// just under the pause popup, or over the win popup while its reward bar fills.
#include "engine/runtime/Object.h"
#include "game/core/Singleton.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace game {

class BlockPanel : public Singleton<BlockPanel> {
  public:
    engine::Ref<engine::GameObject> g_BlackPanel;
    engine::Ref<engine::Canvas> m_Canvas;

    // Shows the layer at sorting order `order`.
    void SetupBlock(int order);
    // Hides the layer.
    void Close();
};

}  // namespace game
