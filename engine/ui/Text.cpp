/*
 * Lays out a label in screen pixels, renders it to a private texture and draws that as one quad.
 * Setters that affect the layout only raise version_; the work waits until Emit or a measuring
 * call reaches Refresh. Refresh compares what the layout was made for with what is wanted now, and
 * layoutGeneration_ then tells whether the picture is behind the layout. Measuring and drawing
 * share this cached layout.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIService.h"

namespace engine {

void Text::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    text_.assign(text.data(), text.size());
    ++version_;
}

// Negative sizes become 0, for which Refresh makes no lines and Emit draws nothing.
void Text::SetFontSize(float size) {
    size = std::max(size, 0.0f);
    if (size != fontSize_) {
        fontSize_ = size;
        ++version_;
    }
}

void Text::SetBold(bool b) {
    if (b != bold_) {
        bold_ = b;
        ++version_;
    }
}

void Text::SetWrap(bool w) {
    if (w != wrap_) {
        wrap_ = w;
        ++version_;
    }
}

void Text::SetLineSpacing(float s) {
    s = std::max(s, 0.0f);
    if (s != lineSpacing_) {
        lineSpacing_ = s;
        ++version_;
    }
}

float Text::CanvasScaleHere() const {
    const Canvas* c = GetComponentInParent<Canvas>();
    return c != nullptr ? c->scaleFactor() : 1.0f;
}

// Works in two stages with separate checks: the line layout, then the picture. With render false
// the picture stays marked as behind, so the next Emit renders it.
void Text::Refresh(FontLibrary& fonts, float canvasScale, float rectWidth, bool render) {
    const int px = std::max(1, static_cast<int>(std::lround(fontSize_ * canvasScale)));
    // Without wrapping the width is fixed at -1, so resizing the rectangle causes no new layout.
    // Rounding down keeps the limit within the rectangle.
    const int wrapPx = wrap_ ? std::max(1, static_cast<int>(std::floor(rectWidth * canvasScale))) : -1;
    if (laidOutVersion_ != version_ || laidOutPixels_ != px || laidOutWrap_ != wrapPx) {
        laidOutVersion_ = version_;
        laidOutPixels_ = px;
        laidOutWrap_ = wrapPx;
        ++layoutGeneration_;
        lines_.clear();
        blockWidth_ = blockHeight_ = 0;
        FontLibrary::Face* face = fontSize_ > 0 ? fonts.Get(px, bold_) : nullptr;
        if (face == nullptr || text_.empty()) {
            return;
        }
        lineSkip_ = std::max(1, static_cast<int>(std::lround(FontLibrary::LineSkip(*face) * lineSpacing_)));
        const std::string_view all(text_);
        std::size_t start = 0;
        // The test is <= so that a trailing line break yields a last empty line: for "a\n" start
        // becomes 2, equal to the size, and one more pass runs.
        while (start <= all.size()) {
            std::size_t end = all.find('\n', start);
            if (end == std::string_view::npos) {
                end = all.size();
            }
            std::string_view rest = all.substr(start, end - start);
            std::size_t offset = start;
            if (!wrap_ || rest.empty()) {
                lines_.push_back({offset, rest.size(), FontLibrary::Width(*face, rest)});
            }
            while (wrap_ && !rest.empty()) {
                int w = 0;
                std::size_t n = FontLibrary::Fit(*face, rest, wrapPx, &w);
                // If "one two t" is what fits of "one two three", the cut falls inside a word, so
                // n goes back to the space at 7 and the line is "one two". A space at position 0
                // is not used, since it would give an empty line.
                if (n < rest.size() && rest[n] != ' ') {
                    // Break at the last space that fits; a word longer than the line is cut where it must.
                    const std::size_t space = rest.substr(0, n).rfind(' ');
                    if (space != std::string_view::npos && space > 0) {
                        n = space;
                        w = FontLibrary::Width(*face, rest.substr(0, n));
                    }
                }
                lines_.push_back({offset, n, w});
                std::size_t skip = n;
                // Spaces at the break belong to neither line. offset moves along with rest because
                // lines are stored as positions in text_.
                while (skip < rest.size() && rest[skip] == ' ') {
                    ++skip;
                }
                rest.remove_prefix(skip);
                offset += skip;
            }
            start = end + 1;
        }
        for (const Line& l : lines_) {
            blockWidth_ = std::max(blockWidth_, l.width);
        }
        // The last line adds the font's full height instead of a line skip: 3 lines with skip 50
        // and height 48 take 148 pixels. lines_ is not empty here, as text_ is not.
        blockHeight_ = static_cast<int>(lines_.size() - 1) * lineSkip_ + FontLibrary::Height(*face);
    }
    if (!render || renderedGeneration_ == layoutGeneration_) {
        return;
    }
    renderedGeneration_ = layoutGeneration_;
    if (blockWidth_ <= 0 || blockHeight_ <= 0) {
        texture_.Resize(0, 0);
        return;
    }
    FontLibrary::Face* face = fonts.Get(px, bold_);
    if (face == nullptr) {
        return;
    }
    texture_.Resize(blockWidth_, blockHeight_);
    const int column = static_cast<int>(alignment_) % 3;  // 0 left, 1 centre, 2 right
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        // Lines are aligned within the widest one: a 60-pixel line in a 100-pixel block starts at
        // 20 when centred, at 40 when right-aligned.
        const int x = column == 0 ? 0 : column == 1 ? (blockWidth_ - l.width) / 2 : blockWidth_ - l.width;
        FontLibrary::Draw(*face, std::string_view(text_).substr(l.begin, l.length), texture_, x,
                          static_cast<int>(i) * lineSkip_);
    }
    ++renderCount_;
}

Vec2 Text::PreferredSize() {
    const float scale = CanvasScaleHere();
    const RectTransform* r = GetComponent<RectTransform>();
    Refresh(Engine::GetService<UIService>().fonts(), scale, r != nullptr ? r->size().x : 0, false);
    return Vec2(static_cast<float>(blockWidth_), static_cast<float>(blockHeight_)) / scale;
}

int Text::LineCount() {
    // Called for its side effect of bringing lines_ up to date.
    PreferredSize();
    return static_cast<int>(lines_.size());
}

void Text::Emit(const UIDrawContext& ctx) {
    if (text_.empty() || ctx.fonts == nullptr || ctx.canvasScale <= 0) {
        return;
    }
    // Line alignment is baked into the picture; a change of column needs a new one.
    const int column = static_cast<int>(alignment_) % 3;
    // Raising only the generation redraws the picture from the existing lines. A change of row
    // needs neither, since it just moves the quad.
    if (column != renderedColumn_) {
        renderedColumn_ = column;
        ++layoutGeneration_;
    }
    Refresh(*ctx.fonts, ctx.canvasScale, ctx.rect.width(), true);
    if (blockWidth_ <= 0 || texture_.width == 0) {
        return;
    }
    const Vec2 size =
        Vec2(static_cast<float>(blockWidth_), static_cast<float>(blockHeight_)) / ctx.canvasScale;
    const UIRect& r = ctx.rect;
    const int row = static_cast<int>(alignment_) / 3;  // 0 upper, 1 middle, 2 lower
    Vec2 lo;
    lo.x = column == 0 ? r.min.x : column == 1 ? r.center().x - size.x * 0.5f : r.max.x - size.x;
    lo.y = row == 0 ? r.max.y - size.y : row == 1 ? r.center().y - size.y * 0.5f : r.min.y;
    if (ctx.world.AxisAligned()) {
        // Whole pixels keep glyph edges crisp.
        const Vec2 s = ctx.world.Apply(lo);
        // The rounding error is in screen pixels, so it is divided by the scale: at scale 2, a
        // corner at pixel 100.4 moves by -0.2 units.
        lo += (glm::round(s) - s) / Vec2(ctx.world.x.x, ctx.world.y.y);
    }
    UILocalQuad q;
    q.pos = {lo, Vec2(lo.x + size.x, lo.y), lo + size, Vec2(lo.x, lo.y + size.y)};
    // Texture rows run downwards, so the quad's bottom corners take v = 1.
    q.uv = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    ctx.Emit(q, color(), &texture_);
}

}  // namespace engine
