/*
 * Fills the shared tables of small pictures. Awake draws the card faces and stars pixel by pixel
 * into two textures owned by the manager, then cuts sprites out of them and takes the other icons
 * from GameSprites. Those sprites point into cards_ and stars_, so they are good only as long as
 * the manager lives. The drawing and the cutting functions compute the same cell layout separately
 * and must be changed together.
 */
#include "game/ui/pictures/SpriteManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/SpriteAtlas.h"
#include "game/ui/pictures/GameSprites.h"

namespace game {

namespace {

// The rate-us stars are drawn here, each size on its own so that a small star stays crisp: a picture of six
// cells, on and off for the small, middle and large star.
constexpr int kStarSizes[3] = {48, 72, 96};

bool InsideStar(float x, float y) {
    // A five-pointed star of outer radius 1 and inner radius 0.45, one point straight up; even-odd test
    // against its ten corners.
    constexpr float kPi = 3.14159265f;
    float cx[10];
    float cy[10];
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 1.0f : 0.45f;
        const float a = kPi / 2 + i * kPi / 5;
        cx[i] = r * std::cos(a);
        cy[i] = r * std::sin(a);
    }
    bool inside = false;
    // j trails i by one corner and starts at 9, so the edge from the last corner back to the first
    // is tested too.
    for (int i = 0, j = 9; i < 10; j = i++) {
        // The first condition accepts only edges that cross the sample's height, so the two corner
        // heights differ and the division cannot be by zero.
        if ((cy[i] > y) != (cy[j] > y) && x < (cx[j] - cx[i]) * (y - cy[i]) / (cy[j] - cy[i]) + cx[i]) {
            inside = !inside;
        }
    }
    return inside;
}

// Writes a size by size cell from the top row down, starting at pixel column left. The picture
// must already be large enough to hold it.
void DrawStar(engine::UITexture& picture, int left, int size, bool on) {
    const std::uint8_t fill[4] = {static_cast<std::uint8_t>(on ? 255 : 205), static_cast<std::uint8_t>(on ? 196 : 208),
                                  static_cast<std::uint8_t>(on ? 38 : 218), static_cast<std::uint8_t>(on ? 255 : 200)};
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sixteen samples a pixel, each at the centre of its quarter-by-quarter
                    // square. The cell spans 2.1 units, so x runs from -1.05 to 1.05.
                    const float x = ((px + (sx + 0.5f) / kSamples) / size) * 2.1f - 1.05f;
                    // Rows count downwards while the star's y points up, so y falls from 1 at the
                    // top to -1.1 at the bottom.
                    const float y = 1.0f - ((py + (sy + 0.5f) / kSamples) / size) * 2.1f;
                    hits += InsideStar(x, y) ? 1 : 0;
                }
            }
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(py) * picture.width + left + px) * 4];
            p[0] = fill[0];
            p[1] = fill[1];
            p[2] = fill[2];
            // Only alpha carries the coverage: with 8 of 16 samples inside, a lit star gets 255 *
            // 8 / 16 = 127 and an unlit one 100. The colour is written even where nothing is
            // covered, so smoothing between pixels does not pull in a foreign colour at the rim.
            p[3] = static_cast<std::uint8_t>(fill[3] * hits / (kSamples * kSamples));
        }
    }
}

void DrawStars(engine::UITexture& picture) {
    int width = 0;
    for (int size : kStarSizes) {
        width += 2 * size;
    }
    // The width is 2 * (48 + 72 + 96) = 432 and the height that of the largest star, 96. Pairs
    // start at columns 0, 96 and 240, lit star first.
    picture.Resize(width, kStarSizes[2]);
    int left = 0;
    for (int size : kStarSizes) {
        DrawStar(picture, left, size, true);
        DrawStar(picture, left + size, size, false);
        left += 2 * size;
    }
}

// Needs the picture already drawn, as it divides by its size. For the middle star unlit, left is
// 96 + 72 = 168, so u runs from 168 / 432 to 240 / 432 and v from 0 to 72 / 96 = 0.75.
engine::Sprite StarSprite(engine::UITexture& picture, int sizeIndex, bool on) {
    int left = 0;
    for (int i = 0; i < sizeIndex; ++i) {
        left += 2 * kStarSizes[i];
    }
    const int size = kStarSizes[sizeIndex];
    left += on ? 0 : size;
    engine::Sprite sprite;
    sprite.texture = &picture;
    const float w = static_cast<float>(picture.width);
    const float h = static_cast<float>(picture.height);
    sprite.uv = {{left / w, 0}, {(left + size) / w, size / h}};
    sprite.size = {static_cast<float>(size), static_cast<float>(size)};
    return sprite;
}

// The shop card's two backgrounds: a plain rounded face, and the same face greyed with diagonal stripes for a
// character still locked. Drawn white and grey so the card's own colour tints both.
constexpr int kCardCell = 128;
constexpr float kCardRadius = 40;
// Larger than the corner radius, so the whole curve lies in the fixed corners when the sprite is
// drawn sliced. That leaves 128 - 2 * 48 = 32 pixels in the middle to stretch.
constexpr float kCardBorder = 48;

float RoundedInside(float x, float y) {
    // Signed distance (pixels, negative inside) to a rounded square filling the cell.
    const float half = kCardCell / 2.0f;
    // Measured from the square joining the centres of the corner arcs, 64 - 40 = 24 from the
    // middle. At the cell's centre both values are -24, giving -24 - 40 = -64.
    const float qx = std::abs(x - half) - (half - kCardRadius);
    const float qy = std::abs(y - half) - (half - kCardRadius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kCardRadius;
}

void DrawCards(engine::UITexture& picture) {
    picture.Resize(2 * kCardCell, kCardCell);
    for (int cell = 0; cell < 2; ++cell) {
        const bool locked = cell == 1;
        for (int y = 0; y < kCardCell; ++y) {
            for (int x = 0; x < kCardCell; ++x) {
                const float d = RoundedInside(x + 0.5f, y + 0.5f);
                // Turns the distance into a one-pixel soft edge: fully covered from 0.5 inside,
                // half on the outline, nothing from 0.5 outside.
                const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
                // x + y is constant along a diagonal, so sums 0 to 11 give a dark band, 12 to 23 a
                // lighter one, and so on.
                const bool stripe = locked && ((x + y) / 12) % 2 == 0;
                const auto shade = static_cast<std::uint8_t>(!locked ? 255 : stripe ? 118 : 138);
                std::uint8_t* p =
                    &picture.rgba[(static_cast<std::size_t>(y) * picture.width + cell * kCardCell + x) * 4];
                p[0] = shade;
                p[1] = shade;
                p[2] = shade;
                p[3] = static_cast<std::uint8_t>(255 * coverage);
            }
        }
    }
}

engine::Sprite CardSprite(engine::UITexture& picture, bool locked) {
    engine::Sprite sprite;
    sprite.texture = &picture;
    const float half = 0.5f;
    // The two cells are equally wide, so the plain face is the left half and the locked one the
    // right.
    sprite.uv = locked ? engine::UIRect{{half, 0}, {1, 1}} : engine::UIRect{{0, 0}, {half, 1}};
    sprite.size = {static_cast<float>(kCardCell), static_cast<float>(kCardCell)};
    sprite.border = {kCardBorder, kCardBorder, kCardBorder, kCardBorder};
    return sprite;
}

}  // namespace

void SpriteManager::Awake() {
    // Both textures are drawn before any sprite is cut from them, because StarSprite reads the
    // picture's width and height.
    DrawCards(cards_);
    DrawStars(stars_);
    m_Mics[0] = GameSprites::Get(GameSprite::Speaker);
    m_Mics[1] = GameSprites::Get(GameSprite::SpeakerOff);
    m_Mics[2] = GameSprites::Get(GameSprite::Note);
    m_Mics[3] = GameSprites::Get(GameSprite::NoteOff);
    m_Mics[4] = CardSprite(cards_, false);
    m_Mics[5] = CardSprite(cards_, true);
    for (int size = 0; size < 3; ++size) {
        // The slots must follow MiscSpriteKeys: size 2 fills 10 and 11, the large star on and off.
        m_Mics[6 + 2 * size] = StarSprite(stars_, size, true);
        m_Mics[7 + 2 * size] = StarSprite(stars_, size, false);
    }
    m_Mics[12] = GameSprites::Get(GameSprite::Vibrate);
    m_Mics[13] = GameSprites::Get(GameSprite::VibrateOff);
    for (engine::Sprite& card : m_CharCards) {
        // Only empty cards get the placeholder, so a picture that is already set is kept.
        if (!card) {
            card = engine::SpriteAtlas::Shared().Get(engine::BuiltinSprite::Circle);
        }
    }
}

const engine::Sprite& SpriteManager::CharCard(int id) const {
    static const engine::Sprite none{};
    // The range is checked before subtracting, so id 0 gives the empty sprite instead of wrapping
    // to a huge index.
    return id >= 1 && id <= static_cast<int>(kCharacterCount) ? m_CharCards[static_cast<std::size_t>(id - 1)] : none;
}

void SpriteManager::SetCharCard(int id, const engine::Sprite& sprite) {
    // An id outside the range is silently ignored.
    if (id >= 1 && id <= static_cast<int>(kCharacterCount)) {
        m_CharCards[static_cast<std::size_t>(id - 1)] = sprite;
    }
}

}  // namespace game
