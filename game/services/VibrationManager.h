#pragma once
// The buzz a phone gives at the moments a player should feel without looking: a key taken, a catch (or any
// loss of the level), a win. Each is one short vibration through the platform (engine::Haptics), when the
// vibration toggle is on ("Vibrate" in the settings store, 1 on and 0 off, on when absent; GameManager writes
// it). The lengths are the "haptics" section of the tuning file. Create it at boot, as the sound manager is,
// so that it feels the first level.
#include "game/core/Singleton.h"
#include "game/core/TuningTable.h"

namespace game {

// The "haptics" section of the tuning file: milliseconds of each buzz.
struct HapticsTuning {
    HapticsTuning();  // the table's defaults

    int keyMs;
    int catchMs;
    int winMs;
};

// clang-format off
inline constexpr auto kHapticsTuning = MakeTuningTable<HapticsTuning>("haptics", {
    // key        field                     default  range
    {"keyMs",     &HapticsTuning::keyMs,    30,      1, 1000},
    {"catchMs",   &HapticsTuning::catchMs,  160,     1, 1000},
    {"winMs",     &HapticsTuning::winMs,    90,      1, 1000},
});
// clang-format on

inline HapticsTuning::HapticsTuning() {
    kHapticsTuning.SetDefaults(*this);
}

class VibrationManager : public Singleton<VibrationManager> {
  public:
    // Milliseconds of each buzz (the tuning file's, read when the manager wakes).
    int m_KeyMs = HapticsTuning().keyMs;
    int m_CatchMs = HapticsTuning().catchMs;
    int m_WinMs = HapticsTuning().winMs;

    // The stored toggle ("Vibrate" is 1; on when absent).
    static bool IsVibrateOn();

    // CHAR_CLAIM_KEYKEY, CHAR_SPOTTED and CHAR_WIN: a buzz of that moment's length, when on.
    void OnKey(int _keys);
    void OnCatch();
    void OnWin();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartListenToEvent();
    void StopListenToEvent();

  private:
    static void Buzz(int milliseconds);
};

}  // namespace game
