#pragma once
// The testers' panel: jump straight to any level, set the player's gold. Only a game started for testers
// (--cheats, or cheats=1 in a page's address) has it: it shows from the first home screen and five quick taps
// on the home screen's version label toggle it; in any other game the label does nothing. While it is open
// it has the keys: Escape closes it, and Enter in one of its fields applies that field. Input is read
// strictly: a level that is not a whole number from 1 to 50, or a gold text that is not a gold amount of
// zero or more, changes nothing at all and says so on the panel.
#include <optional>
#include <string>
#include <string_view>

#include "engine/runtime/Component.h"
#include "engine/runtime/Object.h"
#include "game/core/BigNumber.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

namespace game {

class PanelInGame;

class CheatGame : public engine::Component {
  public:
    // Taps on the version label, and the seconds they must fall within, that toggle the panel.
    static constexpr int kSecretTaps = 5;
    static constexpr float kSecretSeconds = 2;
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 50;
    // The game was started for testers.
    static inline bool s_ForTesters = false;

    engine::Ref<engine::GameObject> g_CheatPanel;
    engine::Ref<engine::InputField> m_Level;
    engine::Ref<engine::InputField> m_Gold;
    engine::Ref<PanelInGame> m_PanelInGame;
    engine::Ref<engine::Button> btn_Mail;
    // Where a refusal is told (scene content).
    engine::Ref<engine::Text> txt_Notice;

    void Awake() override;

    void OpenCheatPanel();
    void JumpLevel();
    void AddGold();
    void OpenMail() {}
    // One tap on the version label; the fifth within the time toggles the panel, in a game for testers.
    void OnSecretTap();

    // The level a text names, read strictly (digits only, 1…50); nothing otherwise.
    static std::optional<int> ReadLevel(std::string_view text);
    // The gold a text names (the gold text form, zero or more); nothing otherwise.
    static std::optional<BigNumber> ReadGold(std::string_view text);

  private:
    void Notice(const std::string& text);

    int m_Taps = 0;
    double m_FirstTap = -1;
};

}  // namespace game
