#pragma once
// A text label drawn with the game's font. Its size is in canvas units; it is rendered at the screen's pixel
// size for the canvas scale, so it stays sharp on every screen. The rendered picture is kept and rendered
// again only when the text, size, weight, wrap width or canvas scale changes: setting the same text every
// frame costs a string compare. The colour is applied when drawing, so colour and alpha fades are free.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UITexture.h"

namespace engine {

class FontLibrary;

class Text : public Graphic {
  public:
    // Labels do not take taps by default, so a label over a button never hides the button.
    Text() : Graphic(false) {}

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    // Font size in canvas units (about the height of a capital letter plus its accent room).
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool bold() const { return bold_; }
    void SetBold(bool b);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    // Break lines at spaces to fit the rectangle's width ("\n" always breaks).
    bool wrap() const { return wrap_; }
    void SetWrap(bool w);
    // Multiplier on the font's line distance.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);

    // Size the text takes (canvas units) at the current canvas scale, wrapped to the rectangle when wrap is
    // on. Zero when the font cannot be read.
    Vec2 PreferredSize();
    int LineCount();
    // How often the picture has been rendered (tests and profiling).
    int renderCount() const { return renderCount_; }
    const UITexture& texture() const { return texture_; }

    void Emit(const UIDrawContext& ctx) override;

  private:
    // Brings the line layout (and with `render`, the picture) up to date for a canvas scale.
    void Refresh(FontLibrary& fonts, float canvasScale, float rectWidth, bool render);
    float CanvasScaleHere() const;

    struct Line {
        std::size_t begin;
        std::size_t length;
        int width;  // pixels
    };

    std::string text_;
    float fontSize_ = 40;
    bool bold_ = false;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = false;
    float lineSpacing_ = 1;

    // What the layout and the picture were made for.
    std::uint64_t version_ = 1;
    std::uint64_t laidOutVersion_ = 0;
    std::uint64_t layoutGeneration_ = 0;
    std::uint64_t renderedGeneration_ = 0;
    int laidOutPixels_ = 0;
    int laidOutWrap_ = -1;
    std::vector<Line> lines_;
    int blockWidth_ = 0;   // pixels
    int blockHeight_ = 0;  // pixels
    int lineSkip_ = 0;     // pixels
    int renderCount_ = 0;
    int renderedColumn_ = -1;
    UITexture texture_;
};

}  // namespace engine
