/*
 * Opens font faces on demand from file bytes held in memory, measures text with them and draws
 * lines into a texture's alpha. Get comes first: it finds or opens a face, and the static methods
 * then work on the face it returned. The file bytes are shared by the whole process, while each
 * library owns its open faces and closes them when destroyed. Lengths cross the interface in
 * bytes, but SDL_ttf counts characters, so Fit converts between the two.
 */
#include "engine/ui/FontLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <optional>

#include "engine/runtime/Log.h"
#include "engine/runtime/Resources.h"
#include "engine/ui/UITexture.h"

namespace engine {

struct FontLibrary::Face {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    bool bold = false;
    // The library's useClock_ at the last Get that returned this face; the smallest value is
    // closed first.
    std::uint64_t lastUse = 0;
    // SDL_ttf wants terminated strings; reused so measuring does not allocate once warmed up.
    std::string scratch;

    // The pointer is good only until the next call on the same face, which overwrites scratch.
    const char* Terminated(std::string_view s) {
        scratch.assign(s.data(), s.size());
        return scratch.c_str();
    }
};

namespace {

constexpr std::size_t kMaxFaces = 24;

struct FontFiles {
    bool loaded = false;
    bool failed = false;
    std::string failedRoot;  // tried again once the asset root changes
    std::string regular;
    std::string bold;
};

// Read once per process: faces are opened from memory, so opening a new size costs no file access.
FontFiles& Files() {
    static FontFiles files;
    // A failure sticks while the asset root stays the same, so the files are not read again, nor
    // the error logged, on each Get. A new root clears it for another try.
    if (files.failed && files.failedRoot != Resources::AssetRoot()) {
        files.failed = false;
    }
    if (!files.loaded && !files.failed) {
        auto r = Resources::ReadText(FontLibrary::kRegularPath);
        auto b = Resources::ReadText(FontLibrary::kBoldPath);
        if (!r || r->empty()) {
            files.failed = true;
            files.failedRoot = Resources::AssetRoot();
            LogError("UI: cannot read the font " + Resources::AssetPath(FontLibrary::kRegularPath) +
                "; texts will not show");
        } else {
            files.regular = std::move(*r);
            // A missing or empty bold file is not a failure: bold texts then use the regular data.
            files.bold = b && !b->empty() ? std::move(*b) : files.regular;
            files.loaded = true;
        }
    }
    return files;
}

bool InitTtf() {
    if (TTF_WasInit() > 0) {
        return true;
    }
    if (TTF_Init() != 0) {
        LogError(std::string("UI: SDL_ttf did not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// Bytes taken by the first `chars` UTF-8 characters of s.
std::size_t BytesOfChars(std::string_view s, int chars) {
    // Each round takes one lead byte and the continuation bytes (10xxxxxx) after it. For "éa",
    // which is 3 bytes, one character gives 2 and two give 3; asking for more stops at the end of
    // the string.
    std::size_t i = 0;
    for (int c = 0; c < chars && i < s.size(); ++c) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return i;
}

}  // namespace

FontLibrary::FontLibrary() = default;

FontLibrary::~FontLibrary() {
    for (auto& f : faces_) {
        TTF_CloseFont(f->font);
    }
}

FontLibrary::Face* FontLibrary::Get(int pixelSize, bool bold) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Goes up on each call, so no two faces share a lastUse and the oldest is unambiguous.
    ++useClock_;
    for (auto& f : faces_) {
        if (f->pixelSize == pixelSize && f->bold == bold) {
            f->lastUse = useClock_;
            return f.get();
        }
    }
    FontFiles& files = Files();
    if (!files.loaded || !InitTtf()) {
        return nullptr;
    }
    const std::string& data = bold ? files.bold : files.regular;
    // SDL does not copy this memory, and the font goes on reading from it while open. That works
    // because the strings are static and are not changed once loaded.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    // The 1 hands rw over to SDL_ttf, which frees it with the font or when opening fails.
    TTF_Font* font = rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (font == nullptr) {
        LogError(std::string("UI: cannot open the font: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (faces_.size() >= kMaxFaces) {
        // Runs only after the new font has opened, so a failed open costs no existing face. The
        // evicted Face is destroyed here, so a pointer from an earlier Get must not be kept across
        // later calls.
        auto oldest = std::min_element(faces_.begin(), faces_.end(),
                                       [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        TTF_CloseFont((*oldest)->font);
        faces_.erase(oldest);
    }
    auto face = std::make_unique<Face>();
    face->font = font;
    face->pixelSize = pixelSize;
    face->bold = bold;
    face->lastUse = useClock_;
    faces_.push_back(std::move(face));
    return faces_.back().get();
}

int FontLibrary::LineSkip(Face& f) {
    return TTF_FontLineSkip(f.font);
}

int FontLibrary::Height(Face& f) {
    return TTF_FontHeight(f.font);
}

int FontLibrary::Width(Face& f, std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(f.font, f.Terminated(text), &w, &h) != 0) {
        return 0;
    }
    return w;
}

std::size_t FontLibrary::Fit(Face& f, std::string_view text, int maxWidth, int* width) {
    int extent = 0;
    int count = 0;
    if (text.empty()) {
        *width = 0;
        return 0;
    }
    if (TTF_MeasureUTF8(f.font, f.Terminated(text), std::max(maxWidth, 0), &extent, &count) != 0) {
        count = 0;
    }
    // Reports at least one character even when none fits, so a caller breaking lines in a loop
    // still advances. In that case the width is measured afresh and may exceed maxWidth.
    std::size_t bytes = BytesOfChars(text, std::max(count, 1));
    *width = count >= 1 ? extent : Width(f, text.substr(0, bytes));
    return bytes;
}

void FontLibrary::Draw(Face& f, std::string_view text, UITexture& dst, int x, int y) {
    if (text.empty()) {
        return;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f.font, f.Terminated(text), SDL_Color{255, 255, 255, 255});
    if (s == nullptr) {
        return;
    }
    SDL_Surface* argb = s;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        // The converted surface is a separate copy, so the original is released whether or not the
        // conversion worked.
        SDL_FreeSurface(s);
        if (argb == nullptr) {
            return;
        }
    }
    SDL_LockSurface(argb);
    for (int row = 0; row < argb->h; ++row) {
        const int ty = y + row;
        // Rows and columns outside the texture are skipped, so x and y may be negative or the line
        // may run past the edges.
        if (ty < 0 || ty >= dst.height) {
            continue;
        }
        // Rows are stepped by pitch, since a surface row may be padded beyond its width.
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(row) * argb->pitch);
        for (int col = 0; col < argb->w; ++col) {
            const int tx = x + col;
            if (tx < 0 || tx >= dst.width) {
                continue;
            }
            // In ARGB8888 the top byte is alpha, which holds the glyph's coverage.
            const auto a = static_cast<std::uint8_t>(src[col] >> 24);
            std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(dst.width) +
                                         static_cast<std::size_t>(tx)) *
                                        4];
            d[0] = d[1] = d[2] = 255;
            // Taking the larger value keeps a transparent pixel of this line from erasing ink
            // already in the texture.
            d[3] = std::max(d[3], a);
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
}

}  // namespace engine
