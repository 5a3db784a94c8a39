// The page's icons (the home screen's, the tab's), drawn at build time by the game's own picture code: the
// gold key of the HUD on the loading screen's colour, at each size a browser or a phone asks for. The key
// stays inside the middle 80 % of the square, so an icon cut to a circle or a rounded square (a "maskable"
// icon) keeps all of it.
//
//   webicons FOLDER        writes FOLDER/icon-32.png, icon-180.png, icon-192.png and icon-512.png
#include <cstdio>
#include <string>

#include "engine/render/Screenshot.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UITexture.h"
#include "game/ui/pictures/GameSprites.h"

namespace {

// The loading screen's background (tools/web/shell.html).
const engine::Color kBackground = engine::Color::Hex(0x10131A);
constexpr int kSizes[] = {32, 180, 192, 512};
// The key's cell, as a share of the icon's side.
constexpr float kKeyShare = 0.72f;

bool WriteIcon(const std::string& folder, int size) {
    engine::UITexture picture;
    picture.Resize(size, size);
    engine::SpritePainter(picture, 0, 0, size).Fill(kBackground, [](engine::Vec2) { return -10.0f; });
    const int cell = static_cast<int>(static_cast<float>(size) * kKeyShare + 0.5f);
    const int at = (size - cell) / 2;
    game::GameSprites::Paint(game::GameSprite::Key, engine::SpritePainter(picture, at, at, cell));
    engine::Picture png;
    png.width = picture.width;
    png.height = picture.height;
    png.rgba = picture.rgba;
    return engine::WritePng(folder + "/icon-" + std::to_string(size) + ".png", png);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: webicons FOLDER\n");
        return 2;
    }
    for (const int size : kSizes) {
        if (!WriteIcon(argv[1], size)) {
            return 1;
        }
    }
    return 0;
}
