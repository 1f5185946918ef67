#include "vcl/FontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace {

constexpr int ScreenDpi = 96;
// The slant given to a family without an italic face: about 12 degrees, as toolkits shear.
constexpr FT_Matrix ObliqueShear{0x10000, 0x0366A, 0, 0x10000};

// The fonts text is drawn with, and how the faces that forms name map onto them. Only the
// faces of the packages the install script lists are seen (the core DejaVu faces alone
// among those of their folder), so text looks the same on every machine that ran it,
// whatever else is installed. Windows faces map to free faces of the same metrics where
// there is one, else to the closest; every family ends in one fallback chain, tried
// character by character for what a face lacks: Latin, Greek and Cyrillic (Liberation),
// Arabic, Hebrew and symbols (DejaVu), Chinese, Japanese and Korean (Droid Sans Fallback),
// then the scripts of India, South-East Asia and the rest (FreeFont).
constexpr const char* FontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <dir>/usr/share/fonts/truetype/crosextra</dir>
  <dir>/usr/share/fonts/truetype/droid</dir>
  <dir>/usr/share/fonts-droid-fallback/truetype</dir>
  <dir>/usr/share/fonts/truetype/freefont</dir>
  <dir>/usr/share/wine/fonts</dir>
  <dir>/usr/share/fonts/truetype/inconsolata</dir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/truetype/dejavu/*</glob>
      <glob>/usr/share/wine/fonts/*</glob>
    </rejectfont>
    <acceptfont>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf</glob>
      <glob>/usr/share/wine/fonts/tahoma*.ttf</glob>
      <glob>/usr/share/wine/fonts/ms_sans_serif.ttf</glob>
      <glob>/usr/share/wine/fonts/marlett.ttf</glob>
      <glob>/usr/share/wine/fonts/symbol.ttf</glob>
      <glob>/usr/share/wine/fonts/webdings.ttf</glob>
      <glob>/usr/share/wine/fonts/wingding.ttf</glob>
    </acceptfont>
  </selectfont>
  <alias binding="same"><family>Arial</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Helvetica</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><prefer><family>Liberation Sans</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>Times</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>Liberation Serif</family></prefer></alias>
  <alias binding="same"><family>Courier New</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Courier</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Lucida Console</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Terminal</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Fixedsys</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>Liberation Mono</family></prefer></alias>
  <alias binding="same"><family>Consolas</family><prefer><family>Inconsolata</family></prefer></alias>
  <alias binding="same"><family>Calibri</family><prefer><family>Carlito</family></prefer></alias>
  <alias binding="same"><family>Cambria</family><prefer><family>Caladea</family></prefer></alias>
  <alias binding="same"><family>Verdana</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>MS Shell Dlg 2</family><prefer><family>Tahoma</family></prefer></alias>
  <alias binding="same"><family>MS Shell Dlg</family><prefer><family>MS Sans Serif</family></prefer></alias>
  <alias binding="same"><family>Microsoft Sans Serif</family><prefer><family>MS Sans Serif</family></prefer></alias>
  <alias binding="same"><family>Segoe UI</family><prefer><family>FreeSans</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>宋体</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>NSimSun</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>新宋体</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>黑体</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>Microsoft YaHei</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>微软雅黑</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>PMingLiU</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>MingLiU</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>MS Gothic</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>MS PGothic</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>MS UI Gothic</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>Meiryo</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>Gulim</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <alias binding="same"><family>Malgun Gothic</family><prefer><family>Droid Sans Fallback</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last" binding="strong">
      <string>Liberation Sans</string>
      <string>DejaVu Sans</string>
      <string>Droid Sans Fallback</string>
      <string>FreeSans</string>
      <string>FreeSerif</string>
    </edit>
  </match>
</fontconfig>
)";

// A glyph as it is drawn: rendered once, kept with its font.
struct TGlyph {
    FT_Pos Advance = 0;  // 26.6 pixels
    int Left = 0, Top = 0, Width = 0, Rows = 0;  // the coverage's place from the pen on the baseline
    std::vector<uint8_t> Coverage;  // Width × Rows, 0 … 255
};

// A face file set to one size, with what it lacks of the style asked for synthesised:
// italic by shearing, bold by emboldening (outlines), or by a second stroke one pixel to
// the right and rows shifted (a face of bitmaps only, as the Windows raster faces are).
struct TLoadedFace {
    FT_Face Face = nullptr;
    std::string File;
    bool Bitmaps = false;  // no outlines: the strike nearest the size was selected
    int Ascent = 0, Descent = 0;  // whole pixels above and below the baseline
    bool Oblique = false;
    FT_Pos Embolden = 0;  // 26.6 units
    // A bold face whose outlines are of the regular weight (Wine's Tahoma Bold has its
    // weight only in its bitmaps, and the advances of the bold): its outlines are
    // emboldened by this much, its advances kept.
    FT_Pos ThinBold = 0;
    hb_font_t* Shaper = nullptr;  // made when a run of a complex script is first drawn in the face
};

// A font as text draws with it: the faces fontconfig sorts for it, the first that can be
// shown at the size is the primary face (its line gives the ascent and descent) and the
// others take the characters it lacks, in order.
struct TLoadedFont {
    struct TCandidate {
        std::string File;
        int Index = 0;
        FcCharSet* Charset = nullptr;  // owned
        TLoadedFace* Face = nullptr;   // loaded on first use; null where it can't be shown
        bool Tried = false;
    };
    std::vector<TCandidate> Candidates;
    TLoadedFace* Primary = nullptr;
    int Em = 0;          // pixels
    uint32_t Style = 0;  // FontStyleBit of each
    // Hinting and rendering a glyph costs far more than drawing it, and a list draws the
    // same few dozen characters over and over.
    std::unordered_map<char32_t, TGlyph> Glyphs;
    // The glyphs that shaping chose (joined and contextual forms, marks), by face and index.
    std::map<std::pair<const TLoadedFace*, FT_UInt>, TGlyph> ShapedGlyphs;
};

// Text is drawn at most this large: a form may give any size, and each glyph drawn costs
// memory for its area (a glyph of a 20,000-point font took 650 MB).
constexpr int MaxEmPixels = 1024;

// The pixels of the em for a font size in points, as the platform rounds it.
int EmPixels(int size)
{
    return int(std::clamp((int64_t(size) * ScreenDpi + 36) / 72, int64_t(1), int64_t(MaxEmPixels)));
}

class TFontCache {
public:
    ~TFontCache()
    {
        for (auto& entry : FFonts)
            for (auto& candidate : entry.second.Candidates) FcCharSetDestroy(candidate.Charset);
        if (FBuffer) hb_buffer_destroy(FBuffer);
        for (auto& entry : FFaces) {
            if (entry.second.Shaper) hb_font_destroy(entry.second.Shaper);
            FT_Done_Face(entry.second.Face);
        }
        if (FLibrary) FT_Done_FreeType(FLibrary);
        if (FConfig) FcConfigDestroy(FConfig);
    }

    TLoadedFont& Get(const TFont& font)
    {
        std::string family = StringToUtf8(font.Name());
        int size = font.Size() < 1 ? 1 : font.Size();
        auto key = std::make_tuple(family, font.Style(), size);
        auto found = FFonts.find(key);
        if (found != FFonts.end()) return found->second;
        TLoadedFont& loaded = FFonts[key];
        try {
            Load(loaded, font, family, EmPixels(size));
        } catch (...) {
            for (auto& candidate : loaded.Candidates) FcCharSetDestroy(candidate.Charset);
            FFonts.erase(key);
            throw;
        }
        return loaded;
    }

    // The face of a candidate, loaded at the font's size on first use; null where the face
    // can't be shown at that size.
    TLoadedFace* FaceOf(TLoadedFont::TCandidate& candidate, int em, uint32_t style)
    {
        if (candidate.Tried) return candidate.Face;
        candidate.Tried = true;
        auto key = std::make_tuple(candidate.File, candidate.Index, em, style);
        auto found = FFaces.find(key);
        if (found != FFaces.end()) return candidate.Face = found->second.Face ? &found->second : nullptr;
        TLoadedFace& face = FFaces[key];
        if (FT_New_Face(FLibrary, candidate.File.c_str(), candidate.Index, &face.Face) != 0) {
            face.Face = nullptr;
            return nullptr;
        }
        face.File = candidate.File;
        // A symbol face (Marlett, Wingdings) has no Unicode map, only the symbol one.
        if (!face.Face->charmap) FT_Select_Charmap(face.Face, FT_ENCODING_MS_SYMBOL);
        if (!SetSize(face, em)) {
            FT_Done_Face(face.Face);
            face.Face = nullptr;
            return nullptr;
        }
        bool bold = (style & FontStyleBit(TFontStyle::fsBold)) != 0;
        bool italic = (style & FontStyleBit(TFontStyle::fsItalic)) != 0;
        // The face's own style, not fontconfig's answer: its rules mark a roman face
        // matched for italic as oblique and leave the shearing to the caller.
        face.Oblique = italic && (face.Face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
        FT_Pos synthesised = FT_MulFix(face.Face->units_per_EM, face.Face->size->metrics.y_scale) / 24;
        if (bold && (face.Face->style_flags & FT_STYLE_FLAG_BOLD) == 0) face.Embolden = face.Bitmaps ? 64 : synthesised;
        else if (bold && !face.Bitmaps && ThinStrokes(face.Face)) face.ThinBold = synthesised;
        return candidate.Face = &face;
    }

    // The shaper of a face, made on first use; its advances are the hinted ones the face's
    // glyphs are drawn with.
    static hb_font_t* ShaperOf(TLoadedFace& face)
    {
        if (!face.Shaper) {
            face.Shaper = hb_ft_font_create_referenced(face.Face);
            hb_ft_font_set_load_flags(face.Shaper, LoadFlags(face));
        }
        return face.Shaper;
    }

    // The one buffer runs are shaped in, emptied for each.
    hb_buffer_t* Buffer()
    {
        if (!FBuffer) FBuffer = hb_buffer_create();
        hb_buffer_clear_contents(FBuffer);
        return FBuffer;
    }

    // How the face's glyphs are loaded: a style synthesised on outlines takes no bitmaps.
    static FT_Int32 LoadFlags(const TLoadedFace& face)
    {
        bool synthesised = face.Oblique || face.Embolden != 0;
        return synthesised && !face.Bitmaps ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT;
    }

private:
    // Whether the face's "l" is no wider than a tenth of its em, as regular weights are
    // (bold ones are above an eighth).
    static bool ThinStrokes(FT_Face face)
    {
        FT_UInt index = FT_Get_Char_Index(face, 'l');
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
        return face->glyph->metrics.width * 10 <= face->units_per_EM;
    }

    void Start()
    {
        if (FConfig) return;
        if (FT_Init_FreeType(&FLibrary) != 0) FLibrary = nullptr;
        FConfig = FcConfigCreate();
        if (FConfig &&
            (!FcConfigParseAndLoadFromMemory(FConfig, reinterpret_cast<const FcChar8*>(FontConfiguration), FcTrue) ||
             !FcConfigBuildFonts(FConfig))) {
            FcConfigDestroy(FConfig);
            FConfig = nullptr;
        }
        // Without the install script's fonts, text is still drawn, with what the system has.
        if (FConfig && Empty(FConfig)) {
            FcConfigDestroy(FConfig);
            FConfig = FcInitLoadConfigAndFonts();
        }
        if (!FConfig || !FLibrary) throw EInvalidGraphic(u"The font system could not be started");
    }

    static bool Empty(FcConfig* config)
    {
        FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        return !fonts || fonts->nfont == 0;
    }

    void Load(TLoadedFont& loaded, const TFont& font, const std::string& family, int em)
    {
        Start();
        loaded.Em = em;
        loaded.Style = font.Style();
        bool bold = (font.Style() & FontStyleBit(TFontStyle::fsBold)) != 0;
        bool italic = (font.Style() & FontStyleBit(TFontStyle::fsItalic)) != 0;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, em);
        // The user's locale would otherwise reorder the faces of the fallback chain.
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("en"));
        FcConfigSubstitute(FConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcFontSet* sorted = FcFontSort(FConfig, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
        for (int i = 0; sorted && i < sorted->nfont; ++i) {
            FcChar8* path = nullptr;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) != FcResultMatch ||
                FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            TLoadedFont::TCandidate& candidate = loaded.Candidates.emplace_back();
            candidate.File = reinterpret_cast<const char*>(path);
            FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &candidate.Index);
            candidate.Charset = FcCharSetCopy(charset);
        }
        if (sorted) FcFontSetDestroy(sorted);
        for (auto& candidate : loaded.Candidates)
            if ((loaded.Primary = FaceOf(candidate, em, font.Style()))) break;
        if (!loaded.Primary) throw EInvalidGraphic(u"No font was found for \"" + font.Name() + u"\"");
    }

    // Sets the face to the em size; a face of bitmaps only takes its strike whose line is
    // nearest what the size asks for (the platform's raster faces have a line of about six
    // fifths of the em), or none when no strike is within two pixels of it.
    static bool SetSize(TLoadedFace& face, int em)
    {
        FT_Face f = face.Face;
        if (FT_IS_SCALABLE(f)) {
            if (FT_Set_Pixel_Sizes(f, 0, FT_UInt(em)) != 0) return false;
            // The platform spaces lines by the face's Windows ascent and descent.
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
            if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
                face.Ascent = int((long(os2->usWinAscent) * em * 2 + f->units_per_EM) / (2 * f->units_per_EM));
                face.Descent = int((long(os2->usWinDescent) * em * 2 + f->units_per_EM) / (2 * f->units_per_EM));
            } else {
                face.Ascent = int((f->size->metrics.ascender + 63) >> 6);
                face.Descent = int((-f->size->metrics.descender + 63) >> 6);
            }
            return true;
        }
        int best = -1, wanted10 = em * 12;  // tenths of a pixel
        for (int i = 0; i < f->num_fixed_sizes; ++i) {
            int distance = std::abs(f->available_sizes[i].height * 10 - wanted10);
            if (distance <= 20 && (best < 0 || distance < std::abs(f->available_sizes[best].height * 10 - wanted10)))
                best = i;
        }
        if (best < 0 || FT_Select_Size(f, best) != 0) return false;
        face.Bitmaps = true;
        face.Ascent = int((f->size->metrics.ascender + 32) >> 6);
        face.Descent = int((-f->size->metrics.descender + 32) >> 6);
        return true;
    }

    FcConfig* FConfig = nullptr;
    FT_Library FLibrary = nullptr;
    hb_buffer_t* FBuffer = nullptr;
    std::map<std::tuple<std::string, uint32_t, int>, TLoadedFont> FFonts;
    std::map<std::tuple<std::string, int, int, uint32_t>, TLoadedFace> FFaces;
};

TFontCache& Fonts()
{
    static TFontCache cache;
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

// The glyph index of a character in a face. A symbol face gives the characters of one byte
// at U+F020 … U+F0FF, where text in it finds them as the platform's does.
FT_UInt CharIndex(FT_Face face, char32_t c)
{
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 && c >= 0x20 && c < 0x100 && face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL)
        index = FT_Get_Char_Index(face, 0xF000 + c);
    return index;
}

// The coverage of the glyph in the face's slot, rendered.
void Render(FT_GlyphSlot slot, TGlyph& glyph)
{
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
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
            out[col] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? uint8_t(((line[col >> 3] >> (7 - (col & 7))) & 1) * 255u)
                                                               : line[col];
    }
}

// A bitmap glyph made bold and italic as the platform does for raster faces: each stroke
// drawn again one pixel to the right, one more pixel of advance; rows shifted right by a
// pixel for every four above the baseline.
void SynthesiseBitmap(const TLoadedFace& face, TGlyph& glyph)
{
    auto shift = [&](int row) {
        int above = glyph.Top - 1 - row;
        return face.Oblique ? (above >= 0 ? above / 4 : -((3 - above) / 4)) : 0;
    };
    int bold = face.Embolden != 0 ? 1 : 0;
    int least = std::min(shift(glyph.Rows - 1), 0), most = std::max(shift(0), 0);
    int width = glyph.Width + bold + most - least;
    std::vector<uint8_t> coverage(size_t(width) * size_t(glyph.Rows));
    for (int row = 0; row < glyph.Rows; ++row) {
        const uint8_t* in = glyph.Coverage.data() + size_t(row) * size_t(glyph.Width);
        uint8_t* out = coverage.data() + size_t(row) * size_t(width) + (shift(row) - least);
        for (int col = 0; col < glyph.Width; ++col)
            for (int extra = 0; extra <= bold; ++extra) out[col + extra] = std::max(out[col + extra], in[col]);
    }
    glyph.Coverage = std::move(coverage);
    glyph.Width = width;
    glyph.Left += least;
    glyph.Advance += bold * 64;
}

// The face and glyph index that draw a code point: the primary face's, else the first face
// of the chain that has it, else the primary face's sign for a missing character.
std::pair<TLoadedFace*, FT_UInt> FaceFor(TLoadedFont& font, char32_t c)
{
    TLoadedFace* face = font.Primary;
    FT_UInt index = CharIndex(face->Face, c);
    for (size_t i = 0; index == 0 && i < font.Candidates.size(); ++i) {
        TLoadedFont::TCandidate& candidate = font.Candidates[i];
        if (!FcCharSetHasChar(candidate.Charset, c)) continue;
        TLoadedFace* other = Fonts().FaceOf(candidate, font.Em, font.Style);
        FT_UInt otherIndex = other ? CharIndex(other->Face, c) : 0;
        if (otherIndex != 0) face = other, index = otherIndex;
    }
    return {face, index};
}

// A glyph of the face hinted, synthesised and rendered. A glyph that can't be loaded draws
// nothing and takes no room.
TGlyph RenderGlyph(const TLoadedFace& face, FT_UInt index)
{
    TGlyph glyph;
    FT_GlyphSlot slot = face.Face->glyph;
    if (FT_Load_Glyph(face.Face, index, TFontCache::LoadFlags(face)) == 0) {
        glyph.Advance = slot->advance.x;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (face.Embolden != 0) {
                FT_Outline_EmboldenXY(&slot->outline, face.Embolden, face.Embolden);
                glyph.Advance += face.Embolden;
            }
            if (face.ThinBold != 0) FT_Outline_EmboldenXY(&slot->outline, face.ThinBold, face.ThinBold);
            if (face.Oblique) FT_Outline_Transform(&slot->outline, &ObliqueShear);
        }
        Render(slot, glyph);
        if (face.Bitmaps && (face.Oblique || face.Embolden != 0)) SynthesiseBitmap(face, glyph);
    }
    return glyph;
}

// The glyph of a code point, rendered on first use.
const TGlyph& GlyphOf(TLoadedFont& font, char32_t c)
{
    auto found = font.Glyphs.find(c);
    if (found != font.Glyphs.end()) return found->second;
    auto [face, index] = FaceFor(font, c);
    return font.Glyphs.emplace(c, RenderGlyph(*face, index)).first->second;
}

const TGlyph& ShapedGlyphOf(TLoadedFont& font, const TLoadedFace& face, FT_UInt index)
{
    auto key = std::make_pair(&face, index);
    auto found = font.ShapedGlyphs.find(key);
    if (found != font.ShapedGlyphs.end()) return found->second;
    return font.ShapedGlyphs.emplace(key, RenderGlyph(face, index)).first->second;
}

// Latin, Greek, Cyrillic and the CJK scripts are drawn character by character with each
// glyph's own advance and no kerning or ligatures, as the platform draws them; the others
// are shaped, as the platform does for them.
bool DrawnByCharacter(hb_script_t script)
{
    switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL: return true;
    default: return false;
    }
}

// Whether a code point asks for shaping or for reordering (a right-to-left or an explicit
// direction character). Everything below Hebrew is drawn character by character.
bool NeedsComplexLayOut(char32_t c)
{
    if (c < 0x0590) return false;
    FriBidiCharType type = fribidi_get_bidi_type(c);
    return FRIBIDI_IS_RTL(type) || FRIBIDI_IS_EXPLICIT_OR_BN(type) ||
           !DrawnByCharacter(hb_unicode_script(hb_unicode_funcs_get_default(), c));
}

// A run of text in one face, at one bidirectional level and in one script.
struct TRun {
    size_t Start = 0, End = 0;  // code points
    FriBidiLevel Level = 0;
    TLoadedFace* Face = nullptr;
    hb_script_t Script = HB_SCRIPT_COMMON;
};

// The runs of the code points in logical order, each character in the face that has it.
// Characters of no script of their own (spaces, punctuation, marks) join the run they are in.
std::vector<TRun> Itemise(TLoadedFont& font, const std::u32string& chars, const std::vector<FriBidiLevel>& levels)
{
    std::vector<TRun> runs;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (size_t i = 0; i < chars.size(); ++i) {
        TLoadedFace* face = FaceFor(font, chars[i]).first;
        hb_script_t script = hb_unicode_script(unicode, chars[i]);
        bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        TRun* last = runs.empty() ? nullptr : &runs.back();
        if (last && last->Level == levels[i] && last->Face == face &&
            (neutral || last->Script == script || last->Script == HB_SCRIPT_COMMON)) {
            if (!neutral) last->Script = script;
            last->End = i + 1;
        } else {
            runs.push_back({i, i + 1, levels[i], face, neutral ? HB_SCRIPT_COMMON : script});
        }
    }
    return runs;
}

// The runs in the order they are drawn from left to right: from the highest level down to
// the lowest odd one, each sequence of runs at that level or above is reversed.
std::vector<size_t> VisualOrder(const std::vector<TRun>& runs)
{
    std::vector<size_t> order(runs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    int highest = 0, lowestOdd = FRIBIDI_BIDI_MAX_RESOLVED_LEVELS;
    for (const TRun& run : runs) {
        highest = std::max(highest, int(run.Level));
        if (run.Level % 2) lowestOdd = std::min(lowestOdd, int(run.Level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (size_t i = 0; i < order.size();) {
            if (runs[order[i]].Level < level) { ++i; continue; }
            size_t end = i;
            while (end < order.size() && runs[order[end]].Level >= level) ++end;
            std::reverse(order.begin() + ptrdiff_t(i), order.begin() + ptrdiff_t(end));
            i = end;
        }
    return order;
}

// Walks the glyphs of the text from left to right: F gets each glyph, its pen position in
// whole pixels and how far it is raised above the baseline. Text of complex scripts is
// shaped (Arabic joins, marks find their places) and put in display order, left to right
// within a line; the rest is drawn character by character. Returns the advance of the whole
// text in 26.6 units.
template <class F>
FT_Pos LayOut(TLoadedFont& font, StringView text, F&& f)
{
    FT_Pos pen = 0;
    bool complex = false;
    for (char16_t unit : text) complex = complex || unit >= 0x0590;
    if (complex) {
        complex = false;
        ForEachCodePoint(text, [&](char32_t c) { complex = complex || NeedsComplexLayOut(c); });
    }
    if (!complex) {
        ForEachCodePoint(text, [&](char32_t c) {
            const TGlyph& glyph = GlyphOf(font, c);
            f(glyph, int((pen + 32) >> 6), 0);
            pen += glyph.Advance;
        });
        return pen;
    }
    std::u32string chars;
    ForEachCodePoint(text, [&](char32_t c) { chars.push_back(c); });
    auto length = FriBidiStrIndex(chars.size());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    const auto* codes = reinterpret_cast<const FriBidiChar*>(chars.data());
    fribidi_get_bidi_types(codes, length, types.data());
    fribidi_get_bracket_types(codes, length, types.data(), brackets.data());
    // The platform's controls read left to right, and put right-to-left runs in that order.
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()) == 0)
        std::fill(levels.begin(), levels.end(), FriBidiLevel(0));
    std::vector<TRun> runs = Itemise(font, chars, levels);
    for (size_t r : VisualOrder(runs)) {
        const TRun& run = runs[r];
        bool rightToLeft = run.Level % 2 != 0;
        // A face of bitmaps only has no outlines to shape; its characters are drawn as they are.
        if ((DrawnByCharacter(run.Script) && !rightToLeft) || run.Face->Bitmaps) {
            for (size_t k = 0; k < run.End - run.Start; ++k) {
                const TGlyph& glyph = GlyphOf(font, chars[rightToLeft ? run.End - 1 - k : run.Start + k]);
                f(glyph, int((pen + 32) >> 6), 0);
                pen += glyph.Advance;
            }
            continue;
        }
        hb_buffer_t* buffer = Fonts().Buffer();
        // The whole text goes in as context, so that a letter joins across a change of face.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(chars.data()), int(chars.size()),
                            unsigned(run.Start), int(run.End - run.Start));
        hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.Script);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(TFontCache::ShaperOf(*run.Face), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            const TGlyph& glyph = ShapedGlyphOf(font, *run.Face, infos[g].codepoint);
            f(glyph, int((pen + positions[g].x_offset + 32) >> 6), int((positions[g].y_offset + 32) >> 6));
            pen += positions[g].x_advance + (positions[g].x_advance != 0 ? run.Face->Embolden : 0);
        }
    }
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
    return int((LayOut(Fonts().Get(font), text, [](const TGlyph&, int, int) {}) + 32) >> 6);
}

int FontTextHeight(const TFont& font)
{
    const TLoadedFace& face = *Fonts().Get(font).Primary;
    return face.Ascent + face.Descent;
}

std::string FontFileName(const TFont& font, char32_t character)
{
    TLoadedFont& loaded = Fonts().Get(font);
    if (character == 0 || CharIndex(loaded.Primary->Face, character) != 0) return loaded.Primary->File;
    for (auto& candidate : loaded.Candidates) {
        if (!FcCharSetHasChar(candidate.Charset, character)) continue;
        TLoadedFace* face = Fonts().FaceOf(candidate, loaded.Em, loaded.Style);
        if (face && CharIndex(face->Face, character) != 0) return face->File;
    }
    return {};
}

TRect FontDrawText(const TFont& font, StringView text, int X, int Y, TColor color, const TRect& clip,
                   std::vector<uint32_t>& pixels, int width, int height)
{
    TRect touched{MaxInt, MaxInt, MinInt, MinInt};
    TLoadedFont& loaded = Fonts().Get(font);
    int left = std::max(clip.Left, 0), top = std::max(clip.Top, 0);
    int right = std::min(clip.Right, width), bottom = std::min(clip.Bottom, height);
    int baseline = Y + loaded.Primary->Ascent;
    LayOut(loaded, text, [&](const TGlyph& glyph, int penX, int raised) {
        int x0 = X + penX + glyph.Left, y0 = baseline - raised - glyph.Top;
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
    return Fonts().Get(font).Primary->Ascent;
}
