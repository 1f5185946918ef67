#include "vcl/FontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr int ScreenDpi = 96;
// The face used when the font's family is not installed, so that text looks the same on
// every machine that has the fonts the project installs.
constexpr const char* FallbackFamily = "DejaVu Sans";

struct TLoadedFace {
    FT_Face Face = nullptr;
    std::string File;
    int Ascent = 0, Descent = 0;  // whole pixels above and below the baseline
};

class TFaceCache {
public:
    ~TFaceCache()
    {
        for (auto& entry : FFaces) FT_Done_Face(entry.second.Face);
        if (FLibrary) FT_Done_FreeType(FLibrary);
        if (FConfig) FcConfigDestroy(FConfig);
    }

    const TLoadedFace& Get(const TFont& font)
    {
        std::string family = StringToUtf8(font.Name());
        int size = font.Size() < 1 ? 1 : font.Size();
        auto key = std::make_tuple(family, font.Style(), size);
        auto found = FFaces.find(key);
        if (found != FFaces.end()) return found->second;
        return FFaces.emplace(key, Load(font, family, size)).first->second;
    }

private:
    TLoadedFace Load(const TFont& font, const std::string& family, int size)
    {
        if (!FConfig) {
            FConfig = FcInitLoadConfigAndFonts();
            if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
        }
        if (!FConfig || !FLibrary) throw EInvalidGraphic(u"The font system could not be started");
        bool bold = (font.Style() & uint32_t(TFontStyle::fsBold)) != 0;
        bool italic = (font.Style() & uint32_t(TFontStyle::fsItalic)) != 0;
        std::string file;
        int index = 0;
        if (!Match(family, bold, italic, true, file, index) &&
            !Match(FallbackFamily, bold, italic, true, file, index) &&
            !Match("sans-serif", bold, italic, false, file, index))
            throw EInvalidGraphic(u"No font was found for \"" + font.Name() + u"\"");
        TLoadedFace loaded;
        loaded.File = file;
        if (FT_New_Face(FLibrary, file.c_str(), index, &loaded.Face) != 0)
            throw EInvalidGraphic(u"The font file \"" + Utf8ToString(file) + u"\" could not be read");
        FT_Set_Char_Size(loaded.Face, 0, FT_F26Dot6(size) * 64, ScreenDpi, ScreenDpi);
        loaded.Ascent = int((loaded.Face->size->metrics.ascender + 63) >> 6);
        loaded.Descent = int((-loaded.Face->size->metrics.descender + 63) >> 6);
        return loaded;
    }

    // The scalable face fontconfig offers for the family; with Exact only when its family
    // is the one asked for (fontconfig otherwise answers with whatever it likes best).
    bool Match(const std::string& family, bool bold, bool italic, bool exact, std::string& file, int& index)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(FConfig, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) return false;
        bool ok = !exact;
        FcChar8* name = nullptr;
        for (int i = 0; !ok && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            ok = SameText(Utf8ToString(reinterpret_cast<const char*>(name)), Utf8ToString(family));
        FcChar8* path = nullptr;
        ok = ok && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
        if (ok) {
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        }
        FcPatternDestroy(match);
        return ok;
    }

    FcConfig* FConfig = nullptr;
    FT_Library FLibrary = nullptr;
    std::map<std::tuple<std::string, uint32_t, int>, TLoadedFace> FFaces;
};

TFaceCache& Faces()
{
    static TFaceCache cache;
    return cache;
}

// The code points of UTF-16 text; a lone surrogate stands for itself.
template <class F>
void ForEachCodePoint(StringView text, F&& f)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        f(c);
    }
}

// Walks the glyphs of the text: F gets each rendered glyph slot and its pen position in
// whole pixels. Returns the advance of the whole text in 26.6 units.
template <class F>
FT_Pos LayOut(FT_Face face, StringView text, bool render, F&& f)
{
    FT_Pos pen = 0;
    ForEachCodePoint(text, [&](char32_t c) {
        FT_UInt glyph = FT_Get_Char_Index(face, c);
        if (FT_Load_Glyph(face, glyph, render ? FT_LOAD_RENDER : FT_LOAD_DEFAULT) != 0) return;
        f(face->glyph, int((pen + 32) >> 6));
        pen += face->glyph->advance.x;
    });
    return pen;
}

uint32_t Blend(uint32_t back, uint32_t fore, unsigned coverage)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned b = (back >> shift) & 255, f = (fore >> shift) & 255;
        out |= uint32_t((b * (255 - coverage) + f * coverage + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

int FontTextWidth(const TFont& font, StringView text)
{
    FT_Face face = Faces().Get(font).Face;
    return int((LayOut(face, text, false, [](FT_GlyphSlot, int) {}) + 32) >> 6);
}

int FontTextHeight(const TFont& font)
{
    const TLoadedFace& face = Faces().Get(font);
    return face.Ascent + face.Descent;
}

std::string FontFileName(const TFont& font)
{
    return Faces().Get(font).File;
}

void FontDrawText(const TFont& font, StringView text, int X, int Y, TColor color, const TRect& clip,
                  std::vector<uint32_t>& pixels, int width, int height)
{
    const TLoadedFace& loaded = Faces().Get(font);
    int left = std::max(clip.Left, 0), top = std::max(clip.Top, 0);
    int right = std::min(clip.Right, width), bottom = std::min(clip.Bottom, height);
    int baseline = Y + loaded.Ascent;
    LayOut(loaded.Face, text, true, [&](FT_GlyphSlot slot, int penX) {
        const FT_Bitmap& bitmap = slot->bitmap;
        int x0 = X + penX + slot->bitmap_left, y0 = baseline - slot->bitmap_top;
        for (int row = 0; row < int(bitmap.rows); ++row) {
            int y = y0 + row;
            if (y < top || y >= bottom) continue;
            const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
            for (int col = 0; col < int(bitmap.width); ++col) {
                int x = x0 + col;
                if (x < left || x >= right) continue;
                unsigned coverage = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                        ? ((line[col >> 3] >> (7 - (col & 7))) & 1) * 255u
                                        : line[col];
                if (coverage == 0) continue;
                uint32_t& pixel = pixels[size_t(y) * size_t(width) + size_t(x)];
                pixel = Blend(pixel, uint32_t(color), coverage);
            }
        }
    });
}

int FontAscent(const TFont& font)
{
    return Faces().Get(font).Ascent;
}
