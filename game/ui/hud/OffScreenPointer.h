#pragma once
// An arrow at the edge of the play area pointing the way to the key to take next, or to the door once it
// shows, while that lies out of view (past the screen's sides or under the HUD): on a big level the next
// goal is found at a glance. Shown only while a level runs and time runs (not under the pause popup or an
// ad).
#include <functional>

#include "engine/runtime/Component.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Transform;
}

namespace game {

class OffScreenPointer : public engine::Component {
  public:
    // The arrow (its picture points up), and its picture, tinted for what it points at.
    engine::Ref<engine::RectTransform> tf_Arrow;
    engine::Ref<engine::Image> img_Arrow;
    // The rows the HUD leaves free for the map (pixels from the bottom: x the lowest, y the highest).
    std::function<engine::Vec2()> m_PlayArea;
    engine::Color m_KeyColor = engine::Color::Hex(0xFFC83D);
    engine::Color m_DoorColor = engine::Color::Hex(0x7CE07F);
    // How far in from the play area's edges the arrow's middle keeps, canvas units; a goal this close to an
    // edge already counts as out of view.
    float m_Inset = 75;

    // What the arrow points at now: the first key shown, else the door when shown; nullptr for neither.
    static engine::Transform* Target();

    // The arrow is up; where its middle is (screen pixels) and which way it points (degrees, 0 up,
    // counter-clockwise), as of the last frame.
    bool Shown() const;
    engine::Vec2 Where() const { return m_Where; }
    float Angle() const { return m_Angle; }

    void LateUpdate() override;

  private:
    void Show(bool shown);

    engine::Vec2 m_Where{0};
    float m_Angle = 0;
};

}  // namespace game
