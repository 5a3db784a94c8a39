#pragma once
// The autoplay bot: plays for the player through the same input a player uses. It taps the play button on
// the home screen, claim on the win popup and retry on the lose popup, and in a level it puts a finger on
// the joystick and steers along the navigation mesh to the next key, then to the door. After each level it writes one line to the log:
//
//   Autoplay: level 3 LEVEL3 WIN 14.62 s, gold 15, attempt 1
//
// With a range of levels it plays them in turn (each win loads the next through the usual scene change),
// writes a summary and asks the engine to stop; without one it plays on for as long as the game runs.
//
//   game::autoplay::Configure(1, 50, 1);   // after the first scene is loaded
//   ... frames ...
//   if (game::autoplay::Finished()) return game::autoplay::ExitCode();
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavTypes.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"
#include "engine/runtime/Service.h"
#include "game/core/BigNumber.h"
#include "game/core/CalendarDate.h"

namespace engine {
class Button;
class Joystick;
}

namespace game {
class Character;
class PopupOutfit;
class PopupWin;
class MapController;
}  // namespace game

namespace game::autoplay {

// What the bot is about to do this frame, for a steering hook that knows more than the way (the seekers).
struct SteeringQuery {
    engine::Vec3 hider{0, 0, 0};                // the hider's position
    engine::Vec3 target{0, 0, 0};               // the key or door it heads for
    engine::Vec3 desired{0, 0, 0};              // the way along the mesh: unit length in x-z, or zero
    const engine::NavMeshPath* path = nullptr;  // the current path to the target
    bool door = false;                          // the target is the door: touching it wins the level
};
// Returns the direction to push the joystick (x-z, any length up to 1; zero stands still).
using SteeringHook = std::function<engine::Vec3(const SteeringQuery&)>;

// Starts the bot. levelsFrom > 0 plays levelsFrom…levelsTo (the profile is moved to levelsFrom now), 0
// plays whatever comes; `attempts` tries per level (a level lost that often is given up and the next one
// played). Call it after the first scene has been loaded (the profile must exist).
void Configure(int levelsFrom, int levelsTo, int attempts);
// Starts the bot on the day's level of `date`, begun already (content::BeginDaily): it plays that one
// level, up to `attempts` tries, and then stops as after a range. Its line reads
//   Autoplay: daily 2027-01-04 DAILY WIN 43.16 game seconds, gold 17, attempt 1
void ConfigureDaily(CalendarDate date, int attempts);
// The range has been played.
bool Finished();
// 0 when every level of the range was won, 1 otherwise (0 while still playing).
int ExitCode();
// Lets a steering hook bend or stop the bot's way (nullptr: the way along the mesh).
void SetSteeringHook(SteeringHook hook);

// One played level, as the log line tells it.
struct LevelResult {
    int level = 0;  // 0 for the day's level
    std::string caption;
    bool won = false;
    float seconds = 0;  // game time from LEVEL_START to the end
    BigNumber gold;     // picked up
    int attempt = 1;
};

class AutoplayBot final : public engine::Service {
  public:
    AutoplayBot();
    ~AutoplayBot() override;

    // Before the UI pass reads the touches.
    int Order() const override { return -100; }
    void OnFrameStart() override;

    void Configure(int levelsFrom, int levelsTo, int attempts);
    void ConfigureDaily(CalendarDate date, int attempts);
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }
    const std::vector<LevelResult>& results() const { return results_; }
    SteeringHook steering;

    // Fingers the bot uses (far from the mouse's 0 and the first real fingers).
    static constexpr int kStickFinger = 41;
    static constexpr int kTapFinger = 42;

  private:
    void Start(int levelsFrom, int levelsTo, int attempts);
    // "level 7", or "daily 2027-01-04" for the day's level.
    std::string Played(int level) const;
    void OnLevelStart();
    void OnCharWin();
    void OnCharSpotted();
    void OnGold(const BigNumber& gold);
    void Finish(const LevelResult& result);

    void Home();
    // Taps the button through the touch routing when it is on screen and takes taps; true on the frame the
    // finger goes down.
    bool TapWhenReady(engine::Button* button);
    // A house ad on the whole screen: closed as soon as it lets a player (a video once it has paid). False
    // when none shows.
    bool CloseAd();
    // The win popup's choice: the gold x3 video on some levels, then claim.
    engine::Button* WinChoice(const PopupWin& win);
    // From the home screen now and then: the cheapest gold character the gold buys, through the shop. False
    // when there is nothing to buy now.
    bool GoShopping();
    void Shop(PopupOutfit& shop);
    // Brings character id up in the shop (its card scrolled into view and tapped); true once it is viewed.
    bool ViewInShop(PopupOutfit& shop, int id);
    void Steer(Character& hider);
    engine::Vec3 TargetPosition() const;
    // Every key is in: the target is the door.
    bool HeadingForDoor() const;
    // Bends the way around what the mesh does not know: deadly ground close by, seekers and boxes ahead.
    engine::Vec3 AvoidWhatIsInTheWay(const engine::Vec3& at, const engine::Vec3& desired,
                                     const engine::Vec3& target);
    void SeeTheMap();
    void WidenCorners();
    // A free spot a little way off, reached in a straight line over the mesh.
    bool FindEscape(const engine::Vec3& at);
    void PushStick(const engine::Vec2& push);
    void ReleaseStick();

    int levelsFrom_ = 0;
    int levelsTo_ = 0;
    // The day's level is the one level played.
    std::optional<CalendarDate> daily_;
    int attempts_ = 1;
    int attempt_ = 1;
    bool finished_ = false;
    bool finishing_ = false;
    int exitCode_ = 0;
    int wins_ = 0;
    int played_ = 0;
    std::vector<LevelResult> results_;

    // The level being played.
    bool inLevel_ = false;
    int level_ = 0;
    std::string caption_;
    double startTime_ = 0;
    BigNumber gold_;

    // Levels whose win popup was offered the x3 video, and whose home screen went shopping; the character
    // being bought.
    int x3Level_ = 0;
    int shoppedLevel_ = 0;
    int buying_ = 0;
    // The character in use when the shopping began: put back in use after the purchase.
    int playing_ = 0;

    // Home screen: seconds it has been showing, and the tap in progress.
    float homeSeconds_ = 0;
    int tapFrames_ = 0;
    engine::Vec2 tapAt_{0, 0};
    bool dropTouches_ = false;

    // Steering.
    struct Hazard {
        engine::Vec2 min, max;  // x-z
    };
    engine::Ref<MapController> seenMap_;
    std::vector<Hazard> hazards_;
    std::vector<engine::Ref<engine::GameObject>> blockers_;
    engine::Ref<engine::Joystick> stick_;
    bool stickDown_ = false;
    engine::Vec2 stickOrigin_{0, 0};
    engine::NavMeshPath path_;
    std::vector<engine::Vec3> corners_;  // the path's corners, bends moved out
    engine::Vec3 pathTarget_{0, 0, 0};
    float replanIn_ = 0;
    // Getting stuck: the shortest remaining way seen lately, and the walk to a free spot.
    float bestRemaining_ = 1e9f;
    float stuckSeconds_ = 0;
    float escapeSeconds_ = 0;
    engine::Vec3 escapeTo_{0, 0, 0};
};

}  // namespace game::autoplay
