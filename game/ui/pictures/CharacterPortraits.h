#pragma once
// The shop cards' pictures of the thirteen hiders: each photographed once by a camera of its own into a
// picture that is kept for the rest of the process as pixels (so it comes back after a lost GL context), so
// cards show the real characters and scrolling the grid draws nothing 3D. Taken one character at a time, the first time the shop opens, on a stage far from
// everything else on the preview layer.
#include <array>
#include <memory>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/UITexture.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

namespace game {

class CharacterPortraits : public engine::Component {
  public:
    static constexpr int kCount = 13;
    // Pixels of a card picture's side.
    static constexpr int kSize = 256;
    // Where the stage stands: far enough that no other camera of the preview layer sees it.
    static constexpr float kStageX = 1000;

    // Starts taking the pictures unless they exist or are being taken. `layer` is the preview layer.
    static void Ensure(int layer);
    // Whether every picture has been taken.
    static bool Ready();

  private:
    engine::Routine TakeAll(int layer);

    // Without graphics to read the pictures back from, the cameras' targets themselves.
    std::array<std::shared_ptr<engine::RenderTexture>, kCount> m_Targets;
    std::array<engine::UITexture, kCount> m_Pictures;
    engine::Ref<engine::Camera> m_Camera;
    bool m_Ready = false;
    static inline engine::Ref<CharacterPortraits> s_Instance;
};

}  // namespace game
