#pragma once
// The game's font (DejaVu Sans, regular and bold, shipped in assets/fonts) opened through SDL2_ttf at the
// pixel sizes texts need. The font files are read once per process; faces are opened per pixel size and
// weight and kept, the least recently used closed beyond a small number.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UITexture;

class FontLibrary {
  public:
    // Font files under the asset root.
    static constexpr std::string_view kRegularPath = "fonts/DejaVuSans.ttf";
    static constexpr std::string_view kBoldPath = "fonts/DejaVuSans-Bold.ttf";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    struct Face;
    // The face for a pixel size (clamped to 1–512) and weight, or nullptr when the font cannot be read
    // (logged once).
    Face* Get(int pixelSize, bool bold);

    // Metrics in pixels.
    static int LineSkip(Face& f);
    static int Height(Face& f);
    static int Width(Face& f, std::string_view text);
    // Bytes of `text` that fit in maxWidth pixels, at least one character (the width they take in *width).
    static std::size_t Fit(Face& f, std::string_view text, int maxWidth, int* width);
    // Draws one line in white into dst at (x, y) = its top-left corner (pixels, rows down), keeping the
    // larger coverage where glyphs overlap.
    static void Draw(Face& f, std::string_view text, UITexture& dst, int x, int y);

    int openFaces() const { return static_cast<int>(faces_.size()); }

  private:
    std::vector<std::unique_ptr<Face>> faces_;
    std::uint64_t useClock_ = 0;
};

}  // namespace engine
