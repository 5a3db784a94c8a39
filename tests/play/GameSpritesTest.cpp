// The game's pictures in the engine's atlas: each one drawn in a cell of its own, anti-aliased, with clear
// corners; the coin, key and star in gold.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>

#include "game/ui/pictures/GameSprites.h"
#include "tests/ui/AtlasProbe.h"

namespace {

using game::GameSprite;
using game::GameSprites;

TEST(GameSprites, EachPictureIsDrawnAntiAliasedInACellOfItsOwn) {
    std::set<float> cells;
    for (int i = 0; i < static_cast<int>(GameSprite::Count); ++i) {
        const engine::Sprite& s = GameSprites::Get(static_cast<GameSprite>(i));
        ASSERT_TRUE(s) << "picture " << i;
        EXPECT_TRUE(cells.insert(s.uv.min.x * 1000 + s.uv.min.y).second)
            << "picture " << i << " shares a cell";
        const atlas_probe::Coverage c = atlas_probe::CoverageOf(s);
        EXPECT_GT(c.opaque, 200) << "picture " << i;
        EXPECT_GT(c.partial, 40) << "picture " << i << " has hard edges";
        EXPECT_EQ(atlas_probe::AlphaAt(s, 0.01f, 0.01f), 0) << "picture " << i;
        EXPECT_EQ(atlas_probe::AlphaAt(s, 0.99f, 0.99f), 0) << "picture " << i;
    }
    // Asked again, the same cell: the pictures are drawn once.
    EXPECT_EQ(&GameSprites::Get(GameSprite::Coin), &GameSprites::Get(GameSprite::Coin));
}

TEST(GameSprites, TheCoinIsGoldAndTheIconsAreWhite) {
    const engine::Sprite& coin = GameSprites::Get(GameSprite::Coin);
    const engine::UITexture& tex = *coin.texture;
    auto pixel = [&](const engine::Sprite& s, float fx, float fy) {
        const engine::Vec2 uv = s.UvAt({fx, fy});
        const auto x = static_cast<std::size_t>(uv.x * static_cast<float>(tex.width));
        const auto y = static_cast<std::size_t>(uv.y * static_cast<float>(tex.height));
        const std::uint8_t* p = &tex.rgba[(y * static_cast<std::size_t>(tex.width) + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto gold = pixel(coin, 0.5f, 0.2f);
    EXPECT_GT(gold[0], 200);
    EXPECT_LT(gold[2], 120);  // warm, not white
    const auto pause = pixel(GameSprites::Get(GameSprite::Pause), 0.35f, 0.5f);
    EXPECT_EQ(pause, (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
