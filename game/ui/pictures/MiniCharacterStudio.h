#pragma once
// The small off-screen stage that shows a character inside the interface: the result popups' winning and
// losing poses and the shop's preview. The preview is made under the studio, on a layer only the stage's
// camera draws; while there is one, that camera draws it every frame into a render texture, and any image
// given the studio's sprite (ShowOn) shows that picture. The picture has as many pixels as the last such
// image covers on the screen (made again when that changes, e.g. with the window's size), so no pixel is
// drawn that the screen throws away. Removing the preview frees the picture.
#include <memory>
#include <string_view>

#include "engine/runtime/Object.h"
#include "engine/ui/UITexture.h"
#include "game/core/Singleton.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RenderTexture;
}  // namespace engine

namespace game {

class MiniCharacterStudio : public Singleton<MiniCharacterStudio> {
  public:
    // The picture's side, pixels, before an image shows it; and the samples a pixel asked for.
    static constexpr int kTextureSize = 512;
    static constexpr int kSamples = 4;

    // The preview, or none.
    engine::Ref<engine::GameObject> g_Char;
    // The stage's camera (scene content), and the layer the stage is on (its culling mask's only one).
    engine::Ref<engine::Camera> cam_Stage;
    int m_Layer = 0;

    // The preview of character `id`, posed "Idle" (the shop, the level reward), for the screen `owner`: the
    // preview is that screen's until another takes the stage.
    void SpawnMiniCharacterIdle(int id, const void* owner);
    // The preview of the character in use, with the pose trigger `anim` ("Win", "Lose"), for `owner`.
    void SpawnMiniCharacter(std::string_view anim, const void* owner);
    // Removes the preview and frees its picture.
    void DestroyChar();
    // Removes the preview if it is still `owner`'s. Screens share the one stage and hand it on to each
    // other (the win popup to the level reward over it, and back): a screen that goes away takes away only
    // a preview it still owns, never the one the next screen has just made.
    void ReleaseChar(const void* owner);

    // The screen the preview is for, and its character (0 without a preview).
    const void* owner() const { return g_Char ? owner_ : nullptr; }
    int previewedId() const { return g_Char ? previewedId_ : 0; }
    // The image the picture shows on.
    const engine::Image* shownOn() const;

    // Puts an object and everything below it on `layer` (a stage's camera sees only its own layer).
    static void SetLayerBelow(engine::GameObject& object, int layer);

    // Lets `image` show the stage's picture (nothing while there is no preview).
    void ShowOn(engine::Image* image);
    // The picture drawn into now, or nullptr without a preview.
    const engine::RenderTexture* renderTexture() const { return target_.get(); }

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // A shop card viewed a character: the preview of it, still its owner's.
    void OnCharacterViewed(int id) { SpawnMiniCharacterIdle(id, owner_); }
    void Spawn(int id, std::string_view trigger, const void* owner);
    void StageOn();
    void StageOff();
    // The side, pixels, of the square the image last shown on covers on the screen (kTextureSize without one).
    int PictureSide() const;
    // Makes the picture again when its side no longer matches PictureSide.
    void FitPicture();

    engine::Ref<engine::Image> shownOn_;
    const void* owner_ = nullptr;
    int previewedId_ = 0;
    std::shared_ptr<engine::RenderTexture> target_;
    // What images hold: an overlay picture drawn by the renderer (empty while the stage is off).
    engine::UITexture picture_;
};

}  // namespace game
