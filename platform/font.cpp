#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

struct PatternFreer {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFreer>;

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// A located face: its file and its index inside a font collection.
struct FontFile {
    std::string path;
    int index = 0;
};

// The file fontconfig picks for `faceName` after its usual substitutions (its configuration
// names a metric-compatible face for the common Windows faces); empty when it finds none.
FontFile findFontFile(const std::string& faceName) {
    if (!FcInit()) {
        return {};
    }
    Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(faceName.c_str())));
    if (!pattern) {
        return {};
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        return {};
    }
    FontFile found{reinterpret_cast<const char*>(file), 0};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
    return found;
}

// Whether every byte of `text` belongs to a sequence of a lead byte and its continuation bytes.
bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The text as UTF-8, reading it as Latin-1 when it is not UTF-8 already.
std::string asUtf8(std::string_view text) {
    if (isUtf8(text)) {
        return std::string(text);
    }
    std::string converted;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            converted += static_cast<char>(0xC0 | byte >> 6);
            converted += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return converted;
}

// Steps the size down from `lineHeight` until ascent plus descent fit into it.
void fitLineHeight(TTF_Font& font, std::int32_t lineHeight) {
    for (int size = lineHeight; size > 1; --size) {
        if (TTF_SetFontSize(&font, size) == 0 && TTF_FontHeight(&font) <= lineHeight) {
            return;
        }
    }
}

}  // namespace

// TTF_Init and TTF_Quit count their calls, so every face may hold a session of its own; the
// face is closed before its session ends.
struct Font::Face {
    Face() : session(TTF_Init() == 0) {}
    ~Face() {
        font.reset();
        if (session) {
            TTF_Quit();
        }
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool session;
    std::unique_ptr<TTF_Font, FontCloser> font;
};

Result<std::unique_ptr<Font>> Font::open(const std::string& faceName, std::int32_t lineHeight) {
    const FontFile file = findFontFile(faceName);
    if (file.path.empty()) {
        return Failure{"No font for \"" + faceName + "\" is installed."};
    }
    auto face = std::make_unique<Face>();
    if (!face->session) {
        return Failure{std::string("The font library cannot start: ") + TTF_GetError()};
    }
    face->font.reset(TTF_OpenFontIndex(file.path.c_str(), lineHeight, file.index));
    if (!face->font) {
        return Failure{"The font file \"" + file.path + "\" cannot be read: " + TTF_GetError()};
    }
    fitLineHeight(*face->font, lineHeight);
    return std::make_unique<Font>(std::move(face), file.path);
}

Font::Font(std::unique_ptr<Face> face, std::string filePath)
    : face_(std::move(face)), filePath_(std::move(filePath)) {}

Font::~Font() = default;

std::int32_t Font::lineHeight() const {
    return TTF_FontHeight(face_->font.get());
}

std::int32_t Font::measure(std::string_view text) const {
    int width = 0;
    if (text.empty() || TTF_SizeUTF8(face_->font.get(), asUtf8(text).c_str(), &width, nullptr)) {
        return 0;
    }
    return width;
}

// The glyphs are rendered once in white on transparent; their alpha is the coverage with which
// `colour` goes onto the canvas.
void Font::draw(Canvas& canvas, std::int32_t x, std::int32_t y, std::string_view text,
                Colour colour) const {
    if (text.empty()) {
        return;
    }
    Surface rendered(
        TTF_RenderUTF8_Blended(face_->font.get(), asUtf8(text).c_str(), {255, 255, 255, 255}));
    if (!rendered) {
        return;
    }
    Surface glyphs(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!glyphs) {
        return;
    }
    for (int row = 0; row < glyphs->h; ++row) {
        const auto* pixels = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(glyphs->pixels) + row * glyphs->pitch);
        for (int column = 0; column < glyphs->w; ++column) {
            const auto alpha = static_cast<std::uint8_t>(pixels[column] >> 24);
            if (alpha != 0) {
                canvas.blend(x + column, y + row, colour, alpha);
            }
        }
    }
}

}  // namespace platform

// Two libraries under the window and its fonts leave a little memory unreachable once per
// process: fontconfig while it reads its configuration, D-Bus (through SDL's video part) when
// it connects. Every program with a window links this file, so LeakSanitizer, in sanitizer
// builds, learns here that these are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
