#include "vcl/FontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

constexpr int ScreenDpi = 96;
// The face used when the font's family is not installed, so that text looks the same on
// every machine that has the fonts the project installs.
constexpr const char* FallbackFamily = "DejaVu Sans";
// The slant given to a family without an italic face: about 12 degrees, as toolkits shear.
constexpr FT_Matrix ObliqueShear{0x10000, 0x0366A, 0, 0x10000};

// A glyph as it is drawn: rendered once, kept with its face.
struct TGlyph {
    FT_Pos Advance = 0;  // 26.6 pixels
    int Left = 0, Top = 0, Width = 0, Rows = 0;  // the coverage's place from the pen on the baseline
    std::vector<uint8_t> Coverage;  // Width × Rows, 0 … 255
};

struct TLoadedFace {
    FT_Face Face = nullptr;
    std::string File;
    int Ascent = 0, Descent = 0;  // whole pixels above and below the baseline
    // What the face lacks of the style asked for is synthesised: italic by shearing the
    // outlines, bold by emboldening them by this many 26.6 units.
    bool Oblique = false;
    FT_Pos Embolden = 0;
    // Hinting and rendering a glyph costs far more than drawing it, and a list draws the
    // same few dozen characters over and over.
    std::unordered_map<char32_t, TGlyph> Glyphs;
};

struct TMatch {
    std::string File;
    int Index = 0;
};

class TFaceCache {
public:
    ~TFaceCache()
    {
        for (auto& entry : FFaces) FT_Done_Face(entry.second.Face);
        if (FLibrary) FT_Done_FreeType(FLibrary);
        if (FConfig) FcConfigDestroy(FConfig);
    }

    TLoadedFace& Get(const TFont& font)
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
        bool bold = (font.Style() & FontStyleBit(TFontStyle::fsBold)) != 0;
        bool italic = (font.Style() & FontStyleBit(TFontStyle::fsItalic)) != 0;
        std::optional<TMatch> match = Match(family, bold, italic, true);
        if (!match) match = Match(FallbackFamily, bold, italic, true);
        if (!match) match = Match("sans-serif", bold, italic, false);
        if (!match) throw EInvalidGraphic(u"No font was found for \"" + font.Name() + u"\"");
        TLoadedFace loaded;
        loaded.File = match->File;
        if (FT_New_Face(FLibrary, match->File.c_str(), match->Index, &loaded.Face) != 0)
            throw EInvalidGraphic(u"The font file \"" + Utf8ToString(match->File) + u"\" could not be read");
        FT_Set_Char_Size(loaded.Face, 0, FT_F26Dot6(size) * 64, ScreenDpi, ScreenDpi);
        loaded.Ascent = int((loaded.Face->size->metrics.ascender + 63) >> 6);
        loaded.Descent = int((-loaded.Face->size->metrics.descender + 63) >> 6);
        // The face's own style, not fontconfig's answer: its rules mark a roman face
        // matched for italic as oblique and leave the shearing to the caller.
        loaded.Oblique = italic && (loaded.Face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
        if (bold && (loaded.Face->style_flags & FT_STYLE_FLAG_BOLD) == 0)
            loaded.Embolden = FT_MulFix(loaded.Face->units_per_EM, loaded.Face->size->metrics.y_scale) / 24;
        return loaded;
    }

    // The scalable face fontconfig offers for the family; with Exact only when its family
    // is the one asked for (fontconfig otherwise answers with whatever it likes best).
    std::optional<TMatch> Match(const std::string& family, bool bold, bool italic, bool exact)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* found = FcFontMatch(FConfig, pattern, &result);
        FcPatternDestroy(pattern);
        if (!found) return std::nullopt;
        bool ok = !exact;
        FcChar8* name = nullptr;
        for (int i = 0; !ok && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            ok = SameText(Utf8ToString(reinterpret_cast<const char*>(name)), Utf8ToString(family));
        FcChar8* path = nullptr;
        ok = ok && FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch;
        std::optional<TMatch> match;
        if (ok) {
            match.emplace();
            match->File = reinterpret_cast<const char*>(path);
            FcPatternGetInteger(found, FC_INDEX, 0, &match->Index);
        }
        FcPatternDestroy(found);
        return match;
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

// The glyph of a code point, hinted, synthesised and rendered on first use. A glyph that
// can't be loaded draws nothing and takes no room.
const TGlyph& GlyphOf(TLoadedFace& face, char32_t c)
{
    auto found = face.Glyphs.find(c);
    if (found != face.Glyphs.end()) return found->second;
    TGlyph glyph;
    bool synthesised = face.Oblique || face.Embolden != 0;
    FT_GlyphSlot slot = face.Face->glyph;
    if (FT_Load_Glyph(face.Face, FT_Get_Char_Index(face.Face, c), synthesised ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) == 0) {
        glyph.Advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (face.Embolden != 0) {
                FT_Outline_EmboldenXY(&slot->outline, face.Embolden, face.Embolden);
                glyph.Advance += face.Embolden;
            }
            if (face.Oblique) FT_Outline_Transform(&slot->outline, &ObliqueShear);
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bitmap = slot->bitmap;
            glyph.Left = slot->bitmap_left;
            glyph.Top = slot->bitmap_top;
            glyph.Width = int(bitmap.width);
            glyph.Rows = int(bitmap.rows);
            glyph.Coverage.resize(size_t(glyph.Width) * size_t(glyph.Rows));
            for (int row = 0; row < glyph.Rows; ++row) {
                const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
                uint8_t* out = glyph.Coverage.data() + size_t(row) * size_t(glyph.Width);
                for (int col = 0; col < glyph.Width; ++col)
                    out[col] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? uint8_t(((line[col >> 3] >> (7 - (col & 7))) & 1) * 255u)
                                   : line[col];
            }
        }
    }
    return face.Glyphs.emplace(c, std::move(glyph)).first->second;
}

// Walks the glyphs of the text: F gets each glyph and its pen position in whole pixels.
// Returns the advance of the whole text in 26.6 units.
template <class F>
FT_Pos LayOut(TLoadedFace& face, StringView text, F&& f)
{
    FT_Pos pen = 0;
    ForEachCodePoint(text, [&](char32_t c) {
        const TGlyph& glyph = GlyphOf(face, c);
        f(glyph, int((pen + 32) >> 6));
        pen += glyph.Advance;
    });
    return pen;
}

uint32_t Blend(uint32_t back, uint32_t fore, unsigned coverage)
{
    if (coverage == 255) return fore;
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
    return int((LayOut(Faces().Get(font), text, [](const TGlyph&, int) {}) + 32) >> 6);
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

TRect FontDrawText(const TFont& font, StringView text, int X, int Y, TColor color, const TRect& clip,
                   std::vector<uint32_t>& pixels, int width, int height)
{
    TRect touched{MaxInt, MaxInt, MinInt, MinInt};
    TLoadedFace& loaded = Faces().Get(font);
    int left = std::max(clip.Left, 0), top = std::max(clip.Top, 0);
    int right = std::min(clip.Right, width), bottom = std::min(clip.Bottom, height);
    int baseline = Y + loaded.Ascent;
    LayOut(loaded, text, [&](const TGlyph& glyph, int penX) {
        int x0 = X + penX + glyph.Left, y0 = baseline - glyph.Top;
        // The glyph's rows and columns that lie inside the clip.
        int firstRow = std::max(0, top - y0), lastRow = std::min(glyph.Rows, bottom - y0);
        int firstCol = std::max(0, left - x0), lastCol = std::min(glyph.Width, right - x0);
        if (firstRow < lastRow && firstCol < lastCol)
            touched = {std::min(touched.Left, x0 + firstCol), std::min(touched.Top, y0 + firstRow),
                       std::max(touched.Right, x0 + lastCol), std::max(touched.Bottom, y0 + lastRow)};
        for (int row = firstRow; row < lastRow; ++row) {
            const uint8_t* coverage = glyph.Coverage.data() + size_t(row) * size_t(glyph.Width);
            uint32_t* line = pixels.data() + size_t(y0 + row) * size_t(width);
            for (int col = firstCol; col < lastCol; ++col)
                if (coverage[col] != 0) line[x0 + col] = Blend(line[x0 + col], uint32_t(color), coverage[col]);
        }
    });
    return touched.Left < touched.Right ? touched : TRect{};
}

int FontAscent(const TFont& font)
{
    return Faces().Get(font).Ascent;
}
