#pragma once
// The game side of the window tests, kept out of the files that include the renderer (its frame picture and
// the UI's image share a name).
#include <string>
#include <vector>

#include "engine/runtime/Math.h"

namespace playwindow {

// Registers the content and loads the first scene; the profile is put on `level` before the first map loads.
void BootGame(int level);
// The play scene is up with its map, and no scene change is running.
bool PlaySceneReady();
bool HomeShown();
bool LevelRunning();
// Screen pixels (origin bottom-left) of the middle of a HUD element.
engine::Vec2 PlayButton();
engine::Vec2 Caption();
engine::Vec2 Gold();
engine::Vec2 SettingsButton();
engine::Vec2 ShopButton();
engine::Vec2 SoundButton();
engine::Vec2 VibrateButton();
bool SettingsOpen();
// The middle of the loading bar.
engine::Vec2 LoadingBar();
std::string CaptionText();
std::string GoldText();
engine::Vec3 HiderPosition();
// The hider's position as the camera shows it (screen pixels).
engine::Vec2 HiderOnScreen();
// Where the settled play view shows the hider where it stands now (screen pixels).
engine::Vec2 HiderInThePlayView();

}  // namespace playwindow

namespace playwindow {
// The running level ends as its owners end it: won (the door) or lost (a catch).
void EndLevel(bool won);
// The HUD's pause button, pressed.
void Pause();
// What the page does when its lost graphics come back (GUIManager::PauseIfPlaying, PauseWhenPlaying).
bool PauseIfPlaying();
void PauseWhenPlaying();
// The middle of the HUD's pause button (screen pixels).
engine::Vec2 PauseButton();
// The pause popup is the one open, fading in or done.
bool PausePopupComing();
// The joystick is shown and a finger holds it; its two axes.
bool JoystickHeld();
engine::Vec2 StickAxes();
// Which popup is open and done fading in: "win", "lose", "pause" or "".
std::string OpenPopup();
// The win popup has just been shown (it may still be fading in).
bool WinPopupUp();
// The middle of the open result popup's character preview, and of one of its buttons.
engine::Vec2 PreviewMiddle();
engine::Vec2 PrimaryButton();
// Coins of the win popup in the air, and its reward bar's fill.
int CoinsInFlight();
float RewardBarFill();
// Frames drawn into the preview stage's picture so far (0 without a preview).
int PreviewFramesDrawn();
}  // namespace playwindow

namespace playwindow {
// A lineup of the thirteen hiders facing the camera, in two rows; returns where each stands.
std::vector<engine::Vec3> BuildLineup();
// A world point as the active camera shows it (screen pixels).
engine::Vec2 ToScreen(const engine::Vec3& world);
}  // namespace playwindow

namespace playwindow {
// The advertising controller over house ads that always fill (the desktop's, drawn by the game).
void UseHouseAds();
void StopHouseAds();
// The shop from the home screen's shop button; whether it is open and its pictures are taken.
void OpenShop();
bool ShopReady();
// Views character id in the open shop, as a tap on its card does.
void ViewInShop(int id);
// The shop's preview and the middle of one of its cards on screen.
engine::Vec2 ShopPreviewMiddle();
engine::Vec2 ShopCardMiddle(int id);
// Opens the level reward offer over the home screen.
void OpenRateUs();
void OpenLevelReward();
bool LevelRewardShown();
// A house ad on the whole screen now, and asking for ads: the between-levels one, a rewarded video.
bool FullScreenAdShown();
void ShowBetweenLevelsAd();
void WatchGoldVideo();
bool BannerShown();
}  // namespace playwindow

namespace playwindow {
// The shop lesson: what its overlay lifts now ("shop", "card2", "buy" or ""), once it has faded in; the
// middle of that widget, where the hand's fingertip is, and the hand's rectangle (screen pixels).
std::string TutorialLifted();
engine::Vec2 TutorialLiftedMiddle();
// A point of the lifted widget clear of the hand: a third of its height above its middle.
engine::Vec2 TutorialLiftedAboveMiddle();
engine::Vec2 TutorialFingertip();
bool TutorialFingertipOnLifted();
// The hand hangs above its fingertip (turned over), not below it.
bool TutorialHandAbove();
bool TutorialOverlayShown();
bool TutorialPassed();
bool Character2Owned();
// The open shop's close button, and whether the home screen shows with no popup over it.
engine::Vec2 ShopCloseButton();
bool HomeWithoutPopup();
}  // namespace playwindow
