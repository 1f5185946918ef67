// Colours, the colour services and drawing on a raster.
#pragma once

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"

// $00BBGGRR for an explicit colour; a top byte of $FF names a system colour (the low byte
// is its index), clNone and clDefault are special values.
using TColor = int32_t;
PTypeInfo TypeInfoTColor();

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                 clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

constexpr TColor SystemColor(int index) { return TColor(0xFF000000u | uint32_t(index)); }
constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                 clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                 clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                 clMenuText = SystemColor(7), clWindowText = SystemColor(8),
                 clCaptionText = SystemColor(9), clActiveBorder = SystemColor(10),
                 clInactiveBorder = SystemColor(11), clAppWorkSpace = SystemColor(12),
                 clHighlight = SystemColor(13), clHighlightText = SystemColor(14),
                 clBtnFace = SystemColor(15), clBtnShadow = SystemColor(16),
                 clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                 clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                 cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22),
                 clInfoText = SystemColor(23), clInfoBk = SystemColor(24),
                 clHotLight = SystemColor(26), clGradientActiveCaption = SystemColor(27),
                 clGradientInactiveCaption = SystemColor(28), clMenuHighlight = SystemColor(29),
                 clMenuBar = SystemColor(30), clForm = SystemColor(31);
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

using TGetStrProc = std::function<void(const String& S)>;

// An explicit colour: system colours resolve through the one fixed theme (the classic
// light desktop: button face $F0F0F0, window $FFFFFF, window text 0, highlight $FF9933;
// an index without a colour gives black), clNone to white and clDefault to the window
// colour; any other value keeps its low 24 bits.
TColor ColorToRGB(TColor color);
// The platform identifiers ("clBlack" … "clWindowText", and the LCL's clForm; compared
// without regard to case).
bool IdentToColor(StringView ident, TColor& color);
bool ColorToIdent(TColor color, String& ident);
// The identifier, or "$" and eight hexadecimal digits.
String ColorToString(TColor color);
// An identifier, else StrToInt of the text (EConvertError when neither).
TColor StringToColor(StringView text);
// Calls Proc for each identifier in the platform's order (the VCL's, without the LCL's).
void GetColorValues(const TGetStrProc& Proc);

inline uint8_t GetRValue(TColor c) { return uint8_t(c); }
inline uint8_t GetGValue(TColor c) { return uint8_t(c >> 8); }
inline uint8_t GetBValue(TColor c) { return uint8_t(c >> 16); }
inline TColor RGB(int r, int g, int b) { return TColor(uint32_t(r & 255) | uint32_t(g & 255) << 8 | uint32_t(b & 255) << 16); }

enum class TPenMode { pmCopy, pmNot };
QEV_ENUM(TBrushStyle, int, bsSolid, bsClear)
QEV_ENUM(TFontStyle, int, fsBold, fsItalic, fsUnderline, fsStrikeOut)
// TFont::Style is the set of TFontStyle: bit n is the element of ordinal n.
constexpr uint32_t FontStyleBit(TFontStyle style) { return 1u << int(style); }
PTypeInfo TypeInfoTFontStyles();
QEV_ENUM(TFontPitch, uint8_t, fpDefault, fpVariable, fpFixed)
QEV_ENUM(TFontQuality, uint8_t, fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType,
         fqClearTypeNatural)
PTypeInfo TypeInfoTFontCharset();  // a byte; form files name it DEFAULT_CHARSET etc.
// The character set identifiers of form files (ANSI_CHARSET, DEFAULT_CHARSET, …).
bool IdentToCharset(StringView ident, int& charset);
bool CharsetToIdent(int charset, String& ident);

class TPen : public TPersistent {
    QEV_DECLARE_CLASS(TPen)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode value) { FMode = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value < 1 ? 1 : value; }

private:
    TColor FColor = clBlack;
    TPenMode FMode = TPenMode::pmCopy;
    int FWidth = 1;
};

class TBrush : public TPersistent {
    QEV_DECLARE_CLASS(TBrush)
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value) { FStyle = value; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

class TFont : public TPersistent {
    QEV_DECLARE_CLASS(TFont)
public:
    TFont();
    ~TFont() override;
    const String& Name() const { return FData->Name; }
    void SetName(const String& value) { Change(&TData::Name, value); }
    int Size() const { return FData->Size; }  // points at 96 pixels per inch
    void SetSize(int value) { Change(&TData::Size, value); }
    // Form files give the size as a height: negative is the character height in pixels.
    int Height() const;
    void SetHeight(int value);
    int Charset() const { return FData->Charset; }
    void SetCharset(int value) { Change(&TData::Charset, value); }
    TColor Color() const { return FData->Color; }
    void SetColor(TColor value) { Change(&TData::Color, value); }
    uint32_t Style() const { return FData->Style; }  // FontStyleBit of each
    void SetStyle(uint32_t value) { Change(&TData::Style, value); }
    // Tenths of a degree counterclockwise, and what the font system is asked for.
    int Orientation() const { return FData->Orientation; }
    void SetOrientation(int value) { Change(&TData::Orientation, value); }
    TFontPitch Pitch() const { return FData->Pitch; }
    void SetPitch(TFontPitch value) { Change(&TData::Pitch, value); }
    TFontQuality Quality() const { return FData->Quality; }
    void SetQuality(TFontQuality value) { Change(&TData::Quality, value); }
    void Assign(TPersistent* Source) override;

protected:
    // After a field was set to a new value (not after Assign).
    virtual void Changed() {}

private:
    struct TData {
        int Users = 1;  // the fonts that share it
        String Name = u"Tahoma";
        int Size = 8;
        int Charset = 1;  // DEFAULT_CHARSET
        TColor Color = clWindowText;
        uint32_t Style = 0;
        int Orientation = 0;
        TFontPitch Pitch = TFontPitch::fpDefault;
        TFontQuality Quality = TFontQuality::fqDefault;
    };
    // Fonts assigned from one another share their data until one of them changes: the
    // controls of a form take their parent's font, and most never change it.
    template <class V>
    void Change(V TData::*field, const V& value)
    {
        if (FData->*field == value) return;
        if (FData->Users > 1) {
            --FData->Users;
            FData = new TData(*FData);
            FData->Users = 1;
        }
        FData->*field = value;
        Changed();
    }
    TData* FData;
};

class TBitmap;

// Draws on a raster of 32-bit colour numbers ($00BBGGRR) with the platform's rules:
// LineTo leaves out its end point; FillRect leaves out the right and bottom edges;
// Rectangle(X1, Y1, X2, Y2) outlines X1 … X2 − 1, Y1 … Y2 − 1 with the pen and fills the
// inside with the brush; pen mode pmNot inverts every pixel it covers. Drawing outside the
// raster is clipped; colours are resolved through ColorToRGB when drawn. A rectangle whose
// right or bottom lies before its left or top covers nothing. A canvas without a target
// draws nothing. The drawing operations are virtual so that a canvas can also
// record or forward what is drawn on it.
class TCanvas : public TPersistent {
    QEV_DECLARE_CLASS(TCanvas)
public:
    explicit TCanvas(TBitmap* target = nullptr);
    TBitmap* Target() const { return FTarget; }
    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    TPoint PenPos() const { return FPenPos; }

    virtual void MoveTo(int X, int Y);
    virtual void LineTo(int X, int Y);
    TColor Pixels(int X, int Y) const;  // −1 outside the raster
    virtual void SetPixels(int X, int Y, TColor color);
    virtual void FillRect(const TRect& rect);  // nothing with a bsClear brush
    // A one-pixel frame just inside the rectangle, in the brush colour.
    virtual void FrameRect(const TRect& rect);
    virtual void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // Text in the font's colour with its top left corner at (X, Y); the background of the
    // text cell is the brush unless its style is bsClear. The pen moves to the text's end.
    virtual void TextOut(int X, int Y, const String& text);
    // As TextOut, clipped to Rect, whose background is filled first with the brush.
    virtual void TextRect(const TRect& rect, int X, int Y, const String& text);
    virtual int TextWidth(const String& text);
    virtual int TextHeight(const String& text);
    // Copies a bitmap to the rectangle, scaling it (nearest pixel).
    virtual void StretchDraw(const TRect& rect, const TBitmap& bitmap);
    virtual void Draw(int X, int Y, const TBitmap& bitmap);

private:
    void DrawText(const TRect& clip, int X, int Y, const String& text);
    TBitmap* FTarget;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FPenPos;
};

// A raster with its canvas.
class TBitmap : public TPersistent {
    QEV_DECLARE_CLASS(TBitmap)
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Resizes; the new pixels are white.
    void SetSize(int width, int height);
    TCanvas* Canvas() { return FCanvas; }
    // The pixels, row by row, each an explicit colour number $00BBGGRR.
    const std::vector<uint32_t>& Pixels() const { return FPixels; }
    std::vector<uint32_t>& Pixels() { return FPixels; }
    // Writes the raster as an 8-bit RGB PNG; EFCreateError when the file can't be written.
    void SaveToPNG(const std::string& fileName) const;
    void Assign(TPersistent* Source) override;
    // The bitmap as a form file stores it (a glyph, a menu item's bitmap): its size as 32
    // bits, then a bitmap file. Setting it gives the raster the file's pixels, or raises
    // EInvalidGraphic; the bytes are kept as read.
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& Value);

    // What changed since TakeChanges was last called, as a few rectangles on the raster, so
    // that a view shows just those. The canvas records everything it draws; code that
    // writes Pixels() directly records what it wrote with Changed. Overlapping rectangles
    // merge, and many become their bounding box.
    void Changed(const TRect& rect);
    std::vector<TRect> TakeChanges();

private:
    int FWidth = 0, FHeight = 0;
    std::vector<uint32_t> FPixels;
    TCanvas* FCanvas;
    std::vector<TRect> FChanges;
    TBytes FData;
};

QEV_EXCEPTION(EInvalidGraphic, Exception)
