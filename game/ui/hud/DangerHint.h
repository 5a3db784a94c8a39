#pragma once
// The one-line hint that explains a danger the first time a player meets it ("ZOMBIES CATCH ON SIGHT"), in
// the style of the first level's "DRAG TO RUN". Which dangers a level holds is read from its map (the map
// controller's m_Dangers); which hint explains which danger, its words and the settings key that remembers it
// are data (m_Hints, from the game's data file). Once a map is loaded, the first hint whose danger the map
// holds and that this player has not been shown appears, and its key is stored at once; it stays up on the
// home screen and goes at the first push of the joystick. At most one hint a level: a second new danger is
// explained on the next level that holds it. The pill grows with its line, and the line is set smaller only
// when even the whole width of the screen would not hold it.
#include <string>
#include <vector>

#include "engine/runtime/Component.h"
#include "engine/runtime/Input.h"
#include "engine/runtime/Object.h"
#include "engine/ui/Text.h"

namespace game {

class DangerHint : public engine::Component {
  public:
    struct Hint {
        std::string danger;  // a name from the map's dangers ("Enemy1", "water", "ball"…)
        std::string key;     // the settings key that remembers it was shown (integer 1)
        std::string text;    // the line shown
    };
    // In the order they are offered.
    std::vector<Hint> m_Hints;
    // The line, a child of this object; this object is what is shown and hidden.
    engine::Ref<engine::Text> txt_Hint;

    // The hint for a level with these dangers that this player has not been shown, or nullptr.
    const Hint* Pending(const std::vector<std::string>& dangers) const;
    // The hint shown on this level, empty while none is.
    const std::string& ShownKey() const { return m_ShownKey; }

    // Room kept between the line and the pill's ends, and between the pill and the screen's edges (canvas
    // units).
    static constexpr float kPillPadding = 40;
    static constexpr float kScreenMargin = 30;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Sizes the pill to the line it shows now, within the screen's width.
    void FitPill();

  private:
    void Decide();

    bool m_Decided = false;
    // The line's size as laid out, and the width the pill was last fitted in.
    float m_FontSize = 0;
    float m_FittedRoom = -1;
    std::string m_ShownKey;
    engine::AxisId m_AxisX;
    engine::AxisId m_AxisY;
};

}  // namespace game
