#include "vcl/ControlDrawing.h"

#include "formfile/FormEncoding.h"

#include "vcl/Buttons.h"
#include "vcl/ComCtrls.h"
#include "vcl/Containers.h"
#include "vcl/EditControls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/GraphicControls.h"
#include "vcl/Grids.h"
#include "vcl/ImgList.h"
#include "vcl/ItemViews.h"
#include "vcl/ListControls.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "vcl/ToolBars.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

constexpr int CheckSize = 13;  // the box of a check box, the circle of a radio button

// The raster's size: a control may be far larger than the part of it being drawn.
int RasterWidth(const TCanvas& canvas)
{
    // Without a target the size is 0, so lines along an axis are dropped, Showing is false and
    // loops bounded by the raster don't run.
    return canvas.Target() ? canvas.Target()->Width() : 0;
}

int RasterHeight(const TCanvas& canvas)
{
    return canvas.Target() ? canvas.Target()->Height() : 0;
}

// A line as LineTo draws it (without its end point). Lines along an axis are cut to the
// raster first, so that a border of a huge control costs what shows of it.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color)
{
    // False when nothing of From … To (To left out) lies within 0 … Size − 1.
    auto cut = [](int& from, int& to, int size) {
        // Left to right or downwards: on a raster 200 wide, 10 … 1000 becomes 10 … 200, whose last
        // pixel is 199.
        if (from <= to) {
            if (to <= 0 || from >= size) return false;
            from = std::max(from, 0);
            to = std::min(to, size);
        } else {
            // Backwards, the last pixel drawn is To + 1, so To may be cut no further than −1 or
            // pixel 0 would be lost: 300 … −50 on a raster of 200 becomes 199 … −1.
            if (from < 0 || to >= size - 1) return false;
            from = std::min(from, size - 1);
            to = std::max(to, -1);
        }
        return true;
    };
    // The cut changes the coordinates in place. A slanted line goes to the canvas whole.
    if (y1 == y2) {
        if (y1 < 0 || y1 >= RasterHeight(canvas) || !cut(x1, x2, RasterWidth(canvas))) return;
    } else if (x1 == x2) {
        if (x1 < 0 || x1 >= RasterWidth(canvas) || !cut(y1, y2, RasterHeight(canvas))) return;
    }
    // Sets the pen's colour alone; its width and style stay as the canvas came with them.
    canvas.Pen()->SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// Leaves the brush solid. The callers of FrameRect here set just a colour, so they count on a Fill
// before them; after text the brush would still be clear.
void Fill(TCanvas& canvas, const TRect& rect, TColor color)
{
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(rect);
}

// Has no lower limit: a D of more than half a side gives a rectangle turned inside out, with a
// negative width or height. Showing and DrawFrame3D take such a rectangle as empty, and InsetUpTo
// avoids making one.
TRect Inset(const TRect& r, int d)
{
    return Rect(r.Left + d, r.Top + d, r.Right - d, r.Bottom - d);
}

// Inset by D, or to nothing when D is more than half of the rectangle.
TRect InsetUpTo(const TRect& r, int d)
{
    // The shorter side sets the limit: 10 by 6 with D = 5 is inset by 3 and ends with no height,
    // while a side of 7 keeps a strip of one pixel. A rectangle already inside out comes back
    // unchanged.
    return Inset(r, std::min(d, std::max(0, std::min(r.Width(), r.Height()) / 2)));
}

// Whether some of the rectangle lies on the raster.
bool Showing(const TCanvas& canvas, const TRect& r)
{
    // An empty or inside-out rectangle fails the first two tests, which is what ends the loops
    // that draw one frame inside another.
    return r.Right > std::max(r.Left, 0) && r.Bottom > std::max(r.Top, 0) && r.Left < RasterWidth(canvas) &&
           r.Top < RasterHeight(canvas);
}

// The canvas font is the control's; disabled controls write in grey.
void UseFont(TCanvas& canvas, const TControl& control)
{
    // The grey goes on the canvas's font, so the control's own keeps its colour. Call this before
    // measuring, as TextWidth and TextHeight go by the canvas font.
    canvas.Font()->Assign(control.Font());
    if (!control.Enabled()) canvas.Font()->SetColor(clGrayText);
}

// A line of text starting at X, centred down Rect and clipped to it.
void TextAt(TCanvas& canvas, const TRect& rect, int x, const String& text)
{
    // A clear brush keeps what is already painted behind the text. Text of height 13 in a
    // rectangle of 20 starts 3 down; a text taller than the rectangle starts above it and is
    // clipped.
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(rect, x, rect.Top + (rect.Height() - canvas.TextHeight(text)) / 2, text);
}

// Lines of text from the top of Rect, each Step high, clipped to it.
void TextLines(TCanvas& canvas, const TRect& rect, const TStringList& lines, int step)
{
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    int y = rect.Top;
    for (const String& line : lines) {
        // Ends at the first line below the rectangle, so a list of many lines costs what fits.
        // Step must be above 0 for that; callers pass at least 1 or the height of a line.
        if (y >= rect.Bottom) break;
        canvas.TextRect(rect, rect.Left, y, line);
        y += step;
    }
}

// A downward triangle centred on (cx, cy), five pixels wide.
void DownArrow(TCanvas& canvas, int cx, int cy, TColor color)
{
    // The rows are 5, 3 and 1 pixels long: the first runs from cx − 2 to cx + 2, since Line leaves
    // its end point out.
    for (int row = 0; row < 3; ++row) Line(canvas, cx - 2 + row, cy - 1 + row, cx + 3 - row, cy - 1 + row, color);
}

// A filled disc (or ring, when Fill is clNone) fitted in Rect.
void Ellipse(TCanvas& canvas, const TRect& rect, TColor outline, TColor fill)
{
    double rx = rect.Width() / 2.0, ry = rect.Height() / 2.0;
    if (rx <= 0 || ry <= 0) return;
    double cx = rect.Left + rx, cy = rect.Top + ry;
    // Goes row by row through the pixel centres. In a circle of 13 the top row has dy = −6 / 6.5
    // and a half width of 2.5, so it covers the pixels 4 to 8. The test of dy keeps the square
    // root from a negative number.
    for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, RasterHeight(canvas)); ++y) {
        double dy = (y + 0.5 - cy) / ry;
        if (std::abs(dy) > 1) continue;
        double half = rx * std::sqrt(1 - dy * dy);
        int x1 = int(std::lround(cx - half)), x2 = int(std::lround(cx + half));
        if (x2 <= x1) continue;
        if (fill != clNone) Line(canvas, x1, y, x2, y, fill);
        canvas.SetPixels(x1, y, outline);
        canvas.SetPixels(x2 - 1, y, outline);
    }
    // A second pass, by columns, closes the outline where it is nearly flat. In that circle the
    // rows set just pixels 4 and 8 of the top line, and the columns add 5 to 7. It comes after the
    // filling, which would otherwise paint over those pixels.
    for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, RasterWidth(canvas)); ++x) {
        double dx = (x + 0.5 - cx) / rx;
        if (std::abs(dx) > 1) continue;
        double half = ry * std::sqrt(1 - dx * dx);
        int y1 = int(std::lround(cy - half)), y2 = int(std::lround(cy + half));
        if (y2 <= y1) continue;
        canvas.SetPixels(x, y1, outline);
        canvas.SetPixels(x, y2 - 1, outline);
    }
}

// The caption beside a check box or radio button, which sits on the other side.
TRect MarkAndCaption(TCanvas& canvas, const TControl& control, TAlignment alignment, TRect& caption)
{
    // Sets the font as well, so callers can write the caption straight away. In a control of 97 by
    // 17 the mark is at 0 … 13, two pixels down, and the caption starts at 17; on the other side
    // the mark is at 84 … 97 and the caption ends at 80.
    TRect r = control.ClientRect();
    int top = (r.Height() - CheckSize) / 2;
    // The alignment is the caption's: text on the right means the mark is on the left.
    bool markLeft = alignment == TAlignment::taRightJustify;
    int left = markLeft ? 0 : r.Width() - CheckSize;
    caption = markLeft ? Rect(CheckSize + 4, 0, r.Right, r.Bottom) : Rect(0, 0, r.Right - CheckSize - 4, r.Bottom);
    UseFont(canvas, control);
    return Rect(left, top, left + CheckSize, top + CheckSize);
}

void DrawCheckMark(TCanvas& canvas, const TRect& box, TColor color)
{
    // A tick of three-pixel-thick strokes: down to the right, then up to the right.
    int x = box.Left + 3, y = box.Top + 5;
    for (int i = 0; i < 7; ++i) {
        // The offsets run 0, 1, 2, 1, 0, −1, −2, so the stroke turns at the third column. In a box
        // of 13 the tick covers 3 to 9 both ways, which keeps it off the border.
        int dy = i < 3 ? i : 4 - i;
        Line(canvas, x + i, y + dy, x + i, y + dy + 3, color);
    }
}

void DrawCheckBox(const TCheckBox& box, TCanvas& canvas)
{
    Fill(canvas, box.ClientRect(), box.Color());
    TRect caption;
    TRect mark = MarkAndCaption(canvas, box, box.Alignment(), caption);
    TRect inside = DrawSunkenBorder(canvas, mark);
    bool grayed = box.State() == TCheckBoxState::cbGrayed;
    Fill(canvas, inside, grayed || !box.Enabled() ? clBtnFace : clWindow);
    if (box.State() != TCheckBoxState::cbUnchecked) DrawCheckMark(canvas, mark, grayed ? clBtnShadow : clWindowText);
    TextAt(canvas, caption, caption.Left, ShownCaption(box.Caption()));
}

// Shared by the single radio button and the radio group, which both pass a square of CheckSize.
// The dot is inset by 4, so it is 5 pixels wide in a circle of 13.
void DrawRadioButton(TCanvas& canvas, const TRect& mark, bool checked, bool enabled)
{
    Ellipse(canvas, mark, clBtnShadow, enabled ? clWindow : clBtnFace);
    if (checked) Ellipse(canvas, Inset(mark, 4), clWindowText, clWindowText);
}

void DrawRadio(const TRadioButton& radio, TCanvas& canvas)
{
    Fill(canvas, radio.ClientRect(), radio.Color());
    TRect caption;
    TRect mark = MarkAndCaption(canvas, radio, radio.Alignment(), caption);
    DrawRadioButton(canvas, mark, radio.Checked(), radio.Enabled());
    TextAt(canvas, caption, caption.Left, ShownCaption(radio.Caption()));
}

// A button's face and border; the rectangle inside the border, in the control's font.
TRect DrawButtonFrame(TCanvas& canvas, const TControl& control, bool down, bool flat, bool isDefault)
{
    TRect r = control.ClientRect();
    Fill(canvas, r, clBtnFace);
    if (isDefault) {
        canvas.Brush()->SetColor(clWindowFrame);
        canvas.FrameRect(r);
        r = Inset(r, 1);
    }
    if (down) r = DrawFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
    else if (!flat) r = DrawRaisedBorder(canvas, r);
    UseFont(canvas, control);
    return r;
}

// A published value that most objects of the class never set (kept among its rare values).
int64_t OrdinalOf(const TControl& control, StringView name)
{
    const TPropInfo* prop = GetPropInfo(control.ClassType(), name);
    return prop ? GetOrdProp(&control, prop) : 0;
}

const TStringList* StringsOf(const TControl& control, StringView name)
{
    const TPropInfo* prop = GetPropInfo(control.ClassType(), name);
    return prop ? dynamic_cast<const TStringList*>(GetObjectProp(&control, prop)) : nullptr;
}

// The image list a control's published Images names (kept among its rare values).
const TCustomImageList* ImagesOf(const TControl& control)
{
    const TPropInfo* prop = GetPropInfo(control.ClassType(), u"Images");
    return prop ? dynamic_cast<const TCustomImageList*>(GetObjectProp(&control, prop)) : nullptr;
}

// The image list a page control's tab shows its sheet's picture from, or null when it shows none.
const TCustomImageList* SheetImages(const TPageControl& pages, const TTabSheet& sheet)
{
    const TCustomImageList* images = ImagesOf(pages);
    return images && sheet.ImageIndex() >= 0 && sheet.ImageIndex() < images->Count() ? images : nullptr;
}

// The picture a button shows beside its caption: image Index of an image list, or a piece
// of a glyph, a strip of NumGlyphs pictures for the states up, disabled, down and held
// down, whose bottom-left pixel's colour is see-through.
struct TButtonPicture {
    const TCustomImageList* Images = nullptr;
    int Index = -1;
    const TBitmap* Glyph = nullptr;
    int Pieces = 1, Piece = 0;

    explicit operator bool() const { return Images || Glyph; }
    int Width() const { return Images ? Images->Width() : Glyph ? Glyph->Width() / Pieces : 0; }
    int Height() const { return Images ? Images->Height() : Glyph ? Glyph->Height() : 0; }

    void Draw(TCanvas& canvas, int x, int y, bool enabled) const
    {
        if (Images) return Images->Draw(&canvas, x, y, Index, enabled);
        const std::vector<uint32_t>& pixels = Glyph->Pixels();
        int width = Width(), height = Height(), stride = Glyph->Width();
        uint32_t clear = pixels[size_t(height - 1) * size_t(stride)];
        // Without a picture of its own for the disabled state, the glyph's shape in grey.
        bool grey = !enabled && Piece != 1;
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                uint32_t pixel = pixels[size_t(row) * size_t(stride) + size_t(Piece * width + col)];
                if (pixel != clear) canvas.SetPixels(x + col, y + row, grey ? clBtnShadow : TColor(pixel));
            }
    }
};

TButtonPicture PictureOf(const TCustomImageList* images, int index, const TBitmap* glyph, int numGlyphs, bool enabled,
                         bool down)
{
    TButtonPicture picture;
    if (images && index >= 0 && index < images->Count()) {
        picture.Images = images;
        picture.Index = index;
    } else if (glyph && glyph->Width() > 0 && glyph->Height() > 0) {
        picture.Glyph = glyph;
        picture.Pieces = std::clamp(numGlyphs, 1, std::max(1, glyph->Width()));
        if (!enabled && picture.Pieces > 1) picture.Piece = 1;
        else if (down && picture.Pieces > 3) picture.Piece = 3;
        else if (down && picture.Pieces > 2) picture.Piece = 2;
    }
    return picture;
}

// A picture W × H and a caption centred together on Rect, Spacing apart, the picture on the
// side that Layout names; Picture draws it with its top left corner at the point given.
void PictureAndCaption(TCanvas& canvas, const TRect& r, int w, int h, const String& caption, TButtonLayout layout,
                       int spacing, const std::function<void(int, int)>& picture)
{
    int textWidth = caption.empty() ? 0 : canvas.TextWidth(caption), textHeight = canvas.TextHeight(u"Ag");
    int gap = caption.empty() ? 0 : spacing;
    bool across = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
    int totalWidth = across ? w + gap + textWidth : std::max(w, textWidth);
    int totalHeight = across ? std::max(h, textHeight) : h + gap + (caption.empty() ? 0 : textHeight);
    int left = r.Left + (r.Width() - totalWidth) / 2, top = r.Top + (r.Height() - totalHeight) / 2;
    int pictureX = left, pictureY = top, textX = left, textY = top;
    switch (layout) {
    case TButtonLayout::blGlyphLeft: pictureY = r.Top + (r.Height() - h) / 2, textX = left + w + gap; break;
    case TButtonLayout::blGlyphRight: pictureX = left + textWidth + gap, pictureY = r.Top + (r.Height() - h) / 2; break;
    case TButtonLayout::blGlyphTop: pictureX = r.Left + (r.Width() - w) / 2, textY = top + h + gap; break;
    case TButtonLayout::blGlyphBottom: pictureX = r.Left + (r.Width() - w) / 2, pictureY = top + textHeight + gap; break;
    }
    if (across) textY = r.Top + (r.Height() - textHeight) / 2;
    else textX = r.Left + (r.Width() - textWidth) / 2;
    picture(pictureX, pictureY);
    if (!caption.empty()) {
        canvas.Brush()->SetStyle(TBrushStyle::bsClear);
        canvas.TextRect(r, textX, textY, caption);
    }
}

// A button's face: its picture (if any) and caption centred together, as Layout and
// Spacing place them; one step right and down while pressed.
void DrawButtonFace(TCanvas& canvas, const TControl& control, bool down, bool flat, bool isDefault,
                    const TButtonPicture& picture = {})
{
    TRect r = DrawButtonFrame(canvas, control, down, flat, isDefault);
    if (down) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    String caption = ShownCaption(control.Caption());
    if (!picture) return DrawTextIn(canvas, r, caption, TAlignment::taCenter);
    auto layout = TButtonLayout(OrdinalOf(control, u"Layout"));
    int spacing = GetPropInfo(control.ClassType(), u"Spacing") ? int(OrdinalOf(control, u"Spacing")) : 4;
    PictureAndCaption(canvas, r, picture.Width(), picture.Height(), caption, layout, spacing,
                      [&](int x, int y) { picture.Draw(canvas, x, y, control.Enabled()); });
}

// A bit button's face: the picture of its image list or its glyph, else the glyph of its
// kind, beside its caption. The kinds' glyphs are signs of a fixed face in the kind's colour.
void DrawBitBtn(TCanvas& canvas, const TBitBtn& button)
{
    constexpr int GlyphSide = 16;
    static const struct {
        const char16_t* Sign;
        TColor Color;
    } glyphs[] = {{u"", clNone},           {u"\u2713", clGreen},  {u"\u2717", clRed},   {u"?", clNavy},
                  {u"\u2713", clGreen},    {u"\u2298", clRed},    {u"\u25AF", clMaroon}, {u"\u2716", clRed},
                  {u"\u21BB", clGreen},    {u"\u21B7", clTeal},   {u"\u2713\u2713", clGreen}};
    TButtonPicture picture = PictureOf(button.Images(), button.ImageIndex(), button.Glyph(), button.NumGlyphs(), button.Enabled(), false);
    if (picture || button.Kind() == TBitBtnKind::bkCustom)
        return DrawButtonFace(canvas, button, false, false, button.Default(), picture);
    TRect r = DrawButtonFrame(canvas, button, false, false, button.Default());
    const auto& glyph = glyphs[size_t(button.Kind())];
    PictureAndCaption(canvas, r, GlyphSide, GlyphSide, ShownCaption(button.Caption()), TButtonLayout(OrdinalOf(button, u"Layout")),
                      int(OrdinalOf(button, u"Spacing")), [&](int x, int y) {
                          TFont text;
                          text.Assign(canvas.Font());
                          canvas.Font()->SetName(u"DejaVu Sans");
                          canvas.Font()->SetSize(11);
                          canvas.Font()->SetStyle(FontStyleBit(TFontStyle::fsBold));
                          canvas.Font()->SetColor(button.Enabled() ? glyph.Color : clGrayText);
                          DrawTextIn(canvas, Rect(x - 2, y, x + GlyphSide + 2, y + GlyphSide), glyph.Sign, TAlignment::taCenter);
                          canvas.Font()->Assign(&text);
                      });
}

// Up and down arrow buttons, one above the other, filling Arrows.
void DrawSpinButtons(TCanvas& canvas, const TRect& arrows)
{
    // The halves share an edge, and an odd pixel goes to the lower one: a height of 21 gives 10
    // and 11.
    TRect up = Rect(arrows.Left, arrows.Top, arrows.Right, arrows.Top + arrows.Height() / 2);
    TRect down = Rect(arrows.Left, up.Bottom, arrows.Right, arrows.Bottom);
    for (const TRect& r : {up, down}) {
        Fill(canvas, r, clBtnFace);
        DrawRaisedBorder(canvas, r);
    }
    int cx = arrows.Left + arrows.Width() / 2;
    // The mirror of DownArrow: rows of 1, 3 and 5 pixels, widest at the bottom.
    for (int row = 0; row < 3; ++row) Line(canvas, cx - row, up.Top + up.Height() / 2 - 1 + row, cx + row + 1, up.Top + up.Height() / 2 - 1 + row, clBtnText);
    DownArrow(canvas, cx, down.Top + down.Height() / 2, clBtnText);
}

// A combo box's drop-down button at the right end of Inside, which loses that part.
void DrawDropDownButton(TCanvas& canvas, TRect& inside)
{
    // A box narrower than 17 is all button, and the text then gets an empty rectangle.
    int buttonWidth = std::min(17, inside.Width());
    TRect button = Rect(inside.Right - buttonWidth, inside.Top, inside.Right, inside.Bottom);
    Fill(canvas, button, clBtnFace);
    DrawRaisedBorder(canvas, button);
    DownArrow(canvas, button.Left + button.Width() / 2, button.Top + button.Height() / 2, clBtnText);
    inside.Right = button.Left;
}

// A white area in a sunken border; returns the area inside it.
TRect DrawField(TCanvas& canvas, const TControl& control)
{
    // Edits, combo boxes, lists, memos, grids, trees and pickers start here. The canvas is left
    // with the control's font, so callers measure and write without setting it again. The border
    // is drawn first, because it tells which area is left to fill.
    TRect inside = DrawSunkenBorder(canvas, control.ClientRect());
    Fill(canvas, inside, control.Enabled() ? control.Color() : clBtnFace);
    UseFont(canvas, control);
    return inside;
}

// An edit's text, or its hint in grey while it has none; a buttoned edit's visible
// buttons and a spin edit's arrows take their ends.
void DrawEdit(const TEdit& edit, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, edit);
    auto button = [&](bool right) {
        int width = std::min(inside.Height(), inside.Width());
        TRect place = right ? Rect(inside.Right - width, inside.Top, inside.Right, inside.Bottom)
                            : Rect(inside.Left, inside.Top, inside.Left + width, inside.Bottom);
        if (right) inside.Right = place.Left;
        else inside.Left = place.Right;
        return place;
    };
    if (auto* buttoned = dynamic_cast<const TButtonedEdit*>(&edit)) {
        for (bool right : {false, true}) {
            TEditButton* which = right ? buttoned->RightButton() : buttoned->LeftButton();
            if (!which->Visible()) continue;
            TRect place = button(right);
            // No image list here: the button's place, marked as a form designer marks it.
            DrawFrame3D(canvas, Inset(place, 2), clBtnShadow, clBtnShadow);
        }
    } else if (dynamic_cast<const TSpinEdit*>(&edit) || dynamic_cast<const TFloatSpinEdit*>(&edit)) {
        DrawSpinButtons(canvas, button(true));
    } else if (dynamic_cast<const TFileNameEdit*>(&edit) || dynamic_cast<const TDirectoryEdit*>(&edit) ||
               dynamic_cast<const TDateEdit*>(&edit) || dynamic_cast<const TTimeEdit*>(&edit) ||
               dynamic_cast<const TCalcEdit*>(&edit)) {
        // The button beside the field that opens the edit's dialog.
        TRect place = button(true);
        Fill(canvas, place, clBtnFace);
        DrawRaisedBorder(canvas, place);
        for (int dot = -1; dot <= 1; ++dot)
            Fill(canvas, Rect(place.Left + place.Width() / 2 + dot * 3 - 1, place.Bottom - 6, place.Left + place.Width() / 2 + dot * 3 + 1, place.Bottom - 4), clBtnText);
    }
    if (edit.Text().empty() && !edit.TextHint().empty()) canvas.Font()->SetColor(clGrayText);
    TextAt(canvas, inside, inside.Left + 1, edit.Text().empty() ? edit.TextHint() : edit.Text());
}

void DrawComboBox(const TComboBox& combo, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, combo);
    DrawDropDownButton(canvas, inside);
    if (auto* colours = dynamic_cast<const TColorBox*>(&combo)) {
        // The selected colour's swatch and name.
        int height = std::max(0, inside.Height() - 4);
        // About three wide to two high, halved first in whole numbers: a height of 17 gives 17 / 2
        // * 3 = 24. Half the field's width limits it, so a narrow box keeps some room for the
        // name.
        TRect swatch = Rect(inside.Left + 2, inside.Top + 2, inside.Left + 2 + std::min(height, inside.Width() / 2) / 2 * 3, inside.Bottom - 2);
        Fill(canvas, swatch, colours->Selected());
        canvas.Brush()->SetColor(clWindowText);
        canvas.FrameRect(swatch);
        TextAt(canvas, Rect(swatch.Right + 4, inside.Top, inside.Right, inside.Bottom), swatch.Right + 4, ColorToString(colours->Selected()));
        return;
    }
    String text = combo.Text();
    // A pure list shows the item selected, not Text. An index outside of the items, −1 among them,
    // shows as empty.
    if (combo.Style() == TComboBoxStyle::csDropDownList)
        text = combo.ItemIndex() >= 0 && combo.ItemIndex() < combo.Items()->Count() ? combo.Items()->Strings(combo.ItemIndex())
                                                                                   : String();
    TextAt(canvas, Rect(inside.Left + 2, inside.Top, inside.Right, inside.Bottom), inside.Left + 2, text);
}

// The scroll bars a memo shows along its right and bottom edges; returns what is left.
TRect DrawScrollBars(TCanvas& canvas, TRect inside, TScrollStyle bars)
{
    constexpr int Thick = 17;
    bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
    bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
    // The vertical bar goes first and takes the full height. The horizontal one then ends where
    // the vertical begins, so the corner belongs to the vertical bar. With neither, the area comes
    // back as it was.
    if (vertical) {
        Fill(canvas, Rect(inside.Right - Thick, inside.Top, inside.Right, inside.Bottom), clScrollBar);
        inside.Right -= Thick;
    }
    if (horizontal) {
        Fill(canvas, Rect(inside.Left, inside.Bottom - Thick, inside.Right, inside.Bottom), clScrollBar);
        inside.Bottom -= Thick;
    }
    return inside;
}

void DrawPanel(const TPanel& panel, TCanvas& canvas)
{
    TRect r = panel.ClientRect();
    Fill(canvas, r, panel.Color());
    if (panel.BorderStyle() == TBorderStyle::bsSingle) r = DrawSunkenBorder(canvas, r);
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone) return;
        int i = 0;
        // Frames one inside the other: once one lies off the raster, so do the rest.
        for (; i < panel.BevelWidth() && Showing(canvas, r); ++i) {
            if (cut == TBevelCut::bvRaised) r = DrawFrame3D(canvas, r, clBtnHighlight, clBtnShadow);
            else if (cut == TBevelCut::bvLowered) r = DrawFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
            else r = Inset(r, 1);
        }
        r = InsetUpTo(r, panel.BevelWidth() - i);
    };
    bevel(panel.BevelOuter());
    r = InsetUpTo(r, panel.BorderWidth());
    bevel(panel.BevelInner());
    UseFont(canvas, panel);
    DrawTextIn(canvas, r, ShownCaption(panel.Caption()), panel.Alignment());
}

// An etched frame from the middle of the caption's height down, the caption over its top
// edge; returns the area inside.
TRect DrawGroupFrame(const TControl& group, TCanvas& canvas)
{
    TRect r = group.ClientRect();
    Fill(canvas, r, group.Color());
    UseFont(canvas, group);
    int textHeight = canvas.TextHeight(u"Ag");
    TRect frame = Rect(0, textHeight / 2, r.Right, r.Bottom);
    DrawFrame3D(canvas, Rect(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom), clBtnHighlight, clBtnHighlight);
    DrawFrame3D(canvas, Rect(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1), clBtnShadow, clBtnShadow);
    if (String caption = ShownCaption(group.Caption()); !caption.empty()) {
        int width = canvas.TextWidth(caption);
        TRect place = Rect(8, 0, std::min(8 + width + 2, r.Right), textHeight);
        Fill(canvas, place, group.Color());
        TextAt(canvas, place, place.Left + 1, caption);
    }
    return Rect(2, textHeight, r.Right - 2, r.Bottom - 2);
}

void DrawRadioGroup(const TRadioGroup& group, TCanvas& canvas)
{
    TRect inside = DrawGroupFrame(group, canvas);
    int count = group.Items()->Count();
    if (count == 0) return;
    int columns = std::min(group.Columns(), count);
    int rows = (count + columns - 1) / columns;
    int columnWidth = (inside.Width() - 6) / columns;
    int rowHeight = std::max(1, (inside.Height() - 2) / rows);
    for (int i = 0; i < count; ++i) {
        int left = inside.Left + 6 + (i / rows) * columnWidth, top = inside.Top + (i % rows) * rowHeight;
        TRect cell = Rect(left, top, left + columnWidth, top + rowHeight);
        int markTop = cell.Top + (cell.Height() - CheckSize) / 2;
        DrawRadioButton(canvas, Rect(cell.Left, markTop, cell.Left + CheckSize, markTop + CheckSize), i == group.ItemIndex(),
                        group.Enabled());
        TextAt(canvas, Rect(cell.Left + CheckSize + 4, cell.Top, cell.Right, cell.Bottom), cell.Left + CheckSize + 4,
               ShownCaption(group.Items()->Strings(i)));
    }
}

void DrawBevel(const TBevel& bevel, TCanvas& canvas)
{
    TRect r = bevel.ClientRect();
    bool lowered = bevel.Style() == TBevelStyle::bsLowered;
    // The style just swaps the two colours; the shapes below use them in the same way for both
    // styles.
    TColor first = lowered ? clBtnShadow : clBtnHighlight, second = lowered ? clBtnHighlight : clBtnShadow;
    switch (bevel.Shape()) {
    case TBevelShape::bsBox: DrawFrame3D(canvas, r, first, second); break;
    case TBevelShape::bsFrame:
        // Etched as a group box's frame is: the second colour one pixel down and right, then the
        // first over it.
        DrawFrame3D(canvas, Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), second, second);
        DrawFrame3D(canvas, Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), first, first);
        break;
    case TBevelShape::bsTopLine:
        // Two lines side by side make a groove or a ridge. Along the bottom and right they are the
        // last two pixels inside the control.
        Line(canvas, r.Left, r.Top, r.Right, r.Top, first);
        Line(canvas, r.Left, r.Top + 1, r.Right, r.Top + 1, second);
        break;
    case TBevelShape::bsBottomLine:
        Line(canvas, r.Left, r.Bottom - 2, r.Right, r.Bottom - 2, first);
        Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, second);
        break;
    case TBevelShape::bsLeftLine:
        Line(canvas, r.Left, r.Top, r.Left, r.Bottom, first);
        Line(canvas, r.Left + 1, r.Top, r.Left + 1, r.Bottom, second);
        break;
    case TBevelShape::bsRightLine:
        Line(canvas, r.Right - 2, r.Top, r.Right - 2, r.Bottom, first);
        Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom, second);
        break;
    case TBevelShape::bsSpacer: break;
    }
}

void DrawShape(const TShape& shape, TCanvas& canvas)
{
    TRect r = shape.ClientRect();
    TShapeType kind = shape.Shape();
    // These kinds keep equal sides, the shorter one, in the middle of the control: 120 by 50 gives
    // a square of 50 starting at 35.
    if (kind == TShapeType::stSquare || kind == TShapeType::stRoundSquare || kind == TShapeType::stCircle) {
        int side = std::min(r.Width(), r.Height());
        int left = (r.Width() - side) / 2, top = (r.Height() - side) / 2;
        r = Rect(left, top, left + side, top + side);
    }
    TColor fill = shape.Brush()->Style() == TBrushStyle::bsClear ? clNone : shape.Brush()->Color();
    TColor pen = shape.Pen()->Color();
    int penWidth = shape.Pen()->Width();
    if (kind == TShapeType::stEllipse || kind == TShapeType::stCircle) {
        Ellipse(canvas, r, pen, fill);
        // A thick pen is drawn as rings going inwards. The first ellipse brought the fill, so the
        // others start at 1 and pass clNone to leave it alone. Showing ends the loop when a pen is
        // wider than the shape or its rings have left the raster.
        for (int i = 1; i < penWidth && Showing(canvas, Inset(r, i)); ++i) Ellipse(canvas, Inset(r, i), pen, clNone);
        return;
    }
    // The fill comes before the frames, as it covers the whole rectangle, edges included.
    if (fill != clNone) Fill(canvas, r, fill);
    for (int i = 0; i < penWidth && Showing(canvas, Inset(r, i)); ++i) DrawFrame3D(canvas, Inset(r, i), pen, pen);
    if (kind == TShapeType::stRoundRect || kind == TShapeType::stRoundSquare) {
        // Rounded corners: the corner pixels take the parent's colour back.
        TColor back = shape.Parent() ? shape.Parent()->Color() : clBtnFace;
        for (TPoint p : {TPoint{r.Left, r.Top}, TPoint{r.Right - 1, r.Top}, TPoint{r.Left, r.Bottom - 1},
                         TPoint{r.Right - 1, r.Bottom - 1}})
            canvas.SetPixels(p.X, p.Y, back);
    }
}

// What a design surface shows for controls that draw nothing of their own: a dashed frame.
void DrawDashedFrame(TCanvas& canvas, const TRect& r)
{
    // Every second pixel is set on opposite edges at once, and the loop ends at the raster's edge.
    for (int x = r.Left; x < std::min(r.Right, RasterWidth(canvas)); x += 2) {
        canvas.SetPixels(x, r.Top, clBlack);
        canvas.SetPixels(x, r.Bottom - 1, clBlack);
    }
    for (int y = r.Top; y < std::min(r.Bottom, RasterHeight(canvas)); y += 2) {
        canvas.SetPixels(r.Left, y, clBlack);
        canvas.SetPixels(r.Right - 1, y, clBlack);
    }
}

void DrawTrackBar(const TTrackBar& bar, TCanvas& canvas)
{
    TRect r = bar.ClientRect();
    Fill(canvas, r, bar.Color());
    bool horizontal = bar.Orientation() == TTrackBarOrientation::trHorizontal;
    // Twelve pixels are left free at each end for the thumb. A bar 150 wide has 126 to move along,
    // so Position 5 of 0 … 10 puts the thumb at 12 + 5 * 126 / 10 = 75.
    int64_t length = (horizontal ? r.Width() : r.Height()) - 24;
    if (length <= 0) return;
    // In 64 bits, since Max − Min may not fit an int, and at least 1, since it divides below when
    // Min equals Max.
    int64_t span = std::max<int64_t>(1, int64_t(bar.Max()) - bar.Min());
    int at = int(12 + (int64_t(std::clamp(bar.Position(), bar.Min(), bar.Max())) - bar.Min()) * length / span);
    if (horizontal) {
        DrawSunkenBorder(canvas, Rect(8, 8, r.Right - 8, 12));
        DrawRaisedBorder(canvas, Rect(at - 5, 2, at + 6, 22));
        Fill(canvas, Rect(at - 3, 4, at + 4, 20), clBtnFace);
        // The counter is wider than int, so stepping past a Max near the top of the range doesn't
        // wrap. A Frequency of 0 or less draws no ticks, as it would not move on. Ticks are drawn
        // for a horizontal bar alone.
        for (int64_t v = bar.Min(); bar.Frequency() > 0 && v <= bar.Max(); v += bar.Frequency()) {
            int64_t x = 12 + (v - bar.Min()) * length / span;
            if (x >= RasterWidth(canvas)) break;
            Line(canvas, int(x), 25, int(x), 28, clWindowText);
        }
    } else {
        DrawSunkenBorder(canvas, Rect(8, 8, 12, r.Bottom - 8));
        DrawRaisedBorder(canvas, Rect(2, at - 5, 22, at + 6));
        Fill(canvas, Rect(4, at - 3, 20, at + 4), clBtnFace);
    }
}

// An edit box with the picker's text and its drop-down button (a time's: up and down arrows).
void DrawDateTimePicker(const TDateTimePicker& picker, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, picker);
    if (picker.Kind() == TDateTimeKind::dtkTime) {
        int width = std::min(inside.Height(), inside.Width());
        DrawSpinButtons(canvas, Rect(inside.Right - width, inside.Top, inside.Right, inside.Bottom));
        // DrawSpinButtons leaves its rectangle as it is, so the room is taken off here;
        // DrawDropDownButton takes it off itself.
        inside.Right -= width;
    } else {
        DrawDropDownButton(canvas, inside);
    }
    TextAt(canvas, Rect(inside.Left + 2, inside.Top, inside.Right, inside.Bottom), inside.Left + 2, picker.Text());
}

// A sunken frame filled from its start to Position between Min and Max: in blocks two
// thirds as long as the bar is thick with gaps of two pixels between, or in one piece
// when Smooth.
void DrawProgressBar(const TProgressBar& bar, TCanvas& canvas)
{
    TRect r = bar.ClientRect();
    Fill(canvas, r, clBtnFace);
    TRect inside = InsetUpTo(DrawFrame3D(canvas, r, clBtnShadow, clBtnHighlight), 1);
    TProgressBarOrientation orientation = bar.Orientation();
    bool vertical = orientation == TProgressBarOrientation::pbVertical || orientation == TProgressBarOrientation::pbTopDown;
    // Along the bar from where it fills: the left, the bottom, the right or the top.
    bool fromEnd = orientation == TProgressBarOrientation::pbVertical || orientation == TProgressBarOrientation::pbRightToLeft;
    int64_t length = vertical ? inside.Height() : inside.Width(), thick = vertical ? inside.Width() : inside.Height();
    int64_t span = int64_t(bar.Max()) - bar.Min();
    // Nothing to fill in a bar without room or without a range; a span of 0 would also be a
    // divisor of 0 in the next step.
    if (length <= 0 || thick <= 0 || span <= 0) return;
    // A bar of 150 by 17 has 146 by 13 inside, so Position 50 of 0 … 100 fills 73 pixels. Blocks
    // are then 13 * 2 / 3 = 8 long and start at 0, 10 … 70, the last cut to 3 pixels.
    int64_t filled = (std::clamp<int64_t>(bar.Position(), bar.Min(), bar.Max()) - bar.Min()) * length / span;
    int64_t start = vertical ? inside.Top : inside.Left, raster = vertical ? RasterHeight(canvas) : RasterWidth(canvas);
    auto piece = [&](int64_t from, int64_t to) {  // from … to along the bar
        // Mirrors the piece when the bar fills from its far end: 0 … 8 of a length of 146 becomes
        // 138 … 146. The clamps after this bring the ends just outside the raster at most, so they
        // fit an int and the fill stays small.
        int64_t a = start + (fromEnd ? length - to : from), b = start + (fromEnd ? length - from : to);
        a = std::clamp<int64_t>(a, -1, raster + 1);
        b = std::clamp<int64_t>(b, -1, raster + 1);
        Fill(canvas, vertical ? Rect(inside.Left, int(a), inside.Right, int(b)) : Rect(int(a), inside.Top, int(b), inside.Bottom),
             clHighlight);
    };
    if (bar.Smooth()) return piece(0, filled);
    // Only the blocks on the raster: the part of the bar from Visible to Last shows.
    int64_t block = std::max<int64_t>(1, thick * 2 / 3), visible = fromEnd ? length + start - raster : -start;
    int64_t last = std::min(filled, fromEnd ? length + start : raster - start);
    // Starts at the first visible position rounded down to a whole block and gap, so the blocks
    // keep their places however much of the bar is off the raster.
    for (int64_t at = std::max<int64_t>(0, visible / (block + 2) * (block + 2)); at < last; at += block + 2)
        piece(at, std::min(at + block, filled));
}

void DrawPageControl(const TPageControl& pages, TCanvas& canvas)
{
    TRect r = pages.ClientRect();
    Fill(canvas, r, pages.Parent() ? pages.Parent()->Color() : clBtnFace);
    constexpr int Tab = TPageControl::TabHeight;
    TRect page = Rect(0, Tab - 2, r.Right, r.Bottom);
    Fill(canvas, page, clBtnFace);
    DrawRaisedBorder(canvas, page);
    UseFont(canvas, pages);
    for (int i = 0; i < pages.PageCount(); ++i) {
        const TTabSheet* sheet = pages.Pages(i);
        TRect tab = PageControlTabRect(pages, i);
        const TCustomImageList* images = SheetImages(pages, *sheet);
        int pictureWidth = images ? images->Width() + 3 : 0;
        Fill(canvas, tab, clBtnFace);
        Line(canvas, tab.Left, tab.Bottom, tab.Left, tab.Top, clBtnHighlight);
        Line(canvas, tab.Left, tab.Top, tab.Right - 1, tab.Top, clBtnHighlight);
        Line(canvas, tab.Right - 1, tab.Top, tab.Right - 1, tab.Bottom, cl3DDkShadow);
        if (images) images->Draw(&canvas, tab.Left + 6, tab.Top + (tab.Height() - images->Height()) / 2, sheet->ImageIndex(), sheet->Enabled());
        DrawTextIn(canvas, Rect(tab.Left + pictureWidth, tab.Top, tab.Right, tab.Bottom), ShownCaption(sheet->Caption()), TAlignment::taCenter);
    }
}

void DrawStatusBar(const TStatusBar& bar, TCanvas& canvas)
{
    TRect r = bar.ClientRect();
    Fill(canvas, r, clBtnFace);
    UseFont(canvas, bar);
    // A simple bar is one field with its own text, and the panels aren't looked at.
    if (bar.SimplePanel()) {
        TRect inside = DrawFrame3D(canvas, Rect(0, 2, r.Right, r.Bottom), clBtnShadow, clBtnHighlight);
        TextAt(canvas, inside, inside.Left + 2, bar.SimpleText());
        return;
    }
    int x = 0;
    for (int i = 0; i < bar.Panels()->Count() && x < r.Right; ++i) {
        const TStatusPanel* panel = bar.Panels()->Items(i);
        // The last panel takes the rest of the bar whatever its Width. Three panels of 50 on a bar
        // of 300 give fields of 0 … 48, 50 … 98 and 100 … 298, with the two pixels between them
        // left as gaps.
        int right = i + 1 == bar.Panels()->Count() ? r.Right : std::min(r.Right, x + panel->Width());
        TRect inside = DrawFrame3D(canvas, Rect(x, 2, right - 2, r.Bottom), clBtnShadow, clBtnHighlight);
        TextAt(canvas, inside, inside.Left + 2, panel->Text());
        x = right;
    }
}

void DrawGrid(const TDrawGrid& grid, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, grid);
    // Cuts the area to the raster before the loops, so a grid of a million rows ends where the
    // picture does.
    inside.Right = std::min(inside.Right, RasterWidth(canvas));
    inside.Bottom = std::min(inside.Bottom, RasterHeight(canvas));
    // A cell larger than the raster shows only as far as the raster goes.
    int colWidth = std::min(grid.DefaultColWidth(), RasterWidth(canvas));
    int rowHeight = std::min(grid.DefaultRowHeight(), RasterHeight(canvas));
    int lineWidth = std::min(grid.GridLineWidth(), RasterWidth(canvas));
    // Cells and lines that together have no size would not move X or Y on, and the loops would run
    // through all the rows and columns in one place.
    if (colWidth + lineWidth <= 0 || rowHeight + lineWidth <= 0) return;
    int y = inside.Top;
    for (int row = 0; row < grid.RowCount() && y < inside.Bottom; ++row) {
        int x = inside.Left;
        for (int col = 0; col < grid.ColCount() && x < inside.Right; ++col) {
            TRect cell = Rect(x, y, std::min(x + colWidth, inside.Right), std::min(y + rowHeight, inside.Bottom));
            // Fixed cells are the first rows and the first columns, filled and raised; the others
            // keep the field's ground.
            if (row < grid.FixedRows() || col < grid.FixedCols()) {
                Fill(canvas, cell, grid.FixedColor());
                DrawFrame3D(canvas, cell, clBtnHighlight, clBtnShadow);
            }
            x += colWidth;
            Line(canvas, x, y, x, y + rowHeight, clBtnFace);
            x += lineWidth;
        }
        y += rowHeight;
        // Runs to the X where the columns ended, so a grid with few columns has no lines in the
        // empty part on its right.
        Line(canvas, inside.Left, y, x, y, clBtnFace);
        y += lineWidth;
    }
}

void DrawToolButton(const TToolButton& button, TCanvas& canvas)
{
    TRect r = button.ClientRect();
    Fill(canvas, r, button.Color());
    if (button.Style() == TToolButtonStyle::tbsDivider) {
        Line(canvas, r.Width() / 2 - 1, 1, r.Width() / 2 - 1, r.Bottom - 1, clBtnShadow);
        Line(canvas, r.Width() / 2, 1, r.Width() / 2, r.Bottom - 1, clBtnHighlight);
    }
    if (button.IsSeparator()) return;
    const TToolBar* bar = button.ToolBar();
    if (button.Down()) r = DrawFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
    else if (bar && !bar->Flat()) r = DrawRaisedBorder(canvas, r);
    else DrawFrame3D(canvas, r, cl3DLight, cl3DLight);  // a flat button's place, faint at design time
    bool dropDown = button.Style() == TToolButtonStyle::tbsDropDown;
    if (dropDown) {
        r.Right -= 11;
        DownArrow(canvas, r.Right + 5, r.Top + r.Height() / 2, clBtnText);
    }
    UseFont(canvas, button);
    // The bar's picture of the button: centred, above the caption, or left of it in a list.
    const TCustomImageList* images = bar ? bar->Images() : nullptr;
    bool glyph = images && button.ImageIndex() >= 0 && button.ImageIndex() < images->Count();
    bool captions = bar && bar->ShowCaptions();
    String caption = captions ? ShownCaption(button.Caption()) : String();
    if (!glyph) {
        if (captions) DrawTextIn(canvas, r, caption, TAlignment::taCenter);
        return;
    }
    int w = images->Width(), h = images->Height(), lineHeight = caption.empty() ? 0 : canvas.TextHeight(caption);
    if (captions && bar->List()) {
        int y = r.Top + (r.Height() - h) / 2;
        images->Draw(&canvas, r.Left + 3, y, button.ImageIndex(), button.Enabled());
        TextAt(canvas, Rect(r.Left + 3 + w + 3, r.Top, r.Right, r.Bottom), r.Left + 3 + w + 3, caption);
        return;
    }
    int top = r.Top + (r.Height() - h - (lineHeight > 0 ? lineHeight + 1 : 0)) / 2;
    images->Draw(&canvas, r.Left + (r.Width() - w) / 2, top, button.ImageIndex(), button.Enabled());
    if (lineHeight > 0) DrawTextIn(canvas, Rect(r.Left, top + h + 1, r.Right, top + h + 1 + lineHeight), caption, TAlignment::taCenter);
}

// Two arrow buttons, one above the other (side by side when horizontal).
void DrawUpDown(const TUpDown& updown, TCanvas& canvas)
{
    TRect r = updown.ClientRect();
    bool vertical = updown.Orientation() == TUDOrientation::udVertical;
    // The first button is the upper or the left one, and an odd pixel goes to the second.
    TRect first = vertical ? Rect(0, 0, r.Right, r.Bottom / 2) : Rect(0, 0, r.Right / 2, r.Bottom);
    TRect second = vertical ? Rect(0, r.Bottom / 2, r.Right, r.Bottom) : Rect(r.Right / 2, 0, r.Right, r.Bottom);
    for (const TRect& button : {first, second}) {
        Fill(canvas, button, clBtnFace);
        DrawRaisedBorder(canvas, button);
    }
    int cx1 = first.Left + first.Width() / 2, cy1 = first.Top + first.Height() / 2;
    int cx2 = second.Left + second.Width() / 2, cy2 = second.Top + second.Height() / 2;
    if (vertical) {
        for (int row = 0; row < 3; ++row) Line(canvas, cx1 - row, cy1 - 1 + row, cx1 + row + 1, cy1 - 1 + row, clBtnText);
        DownArrow(canvas, cx2, cy2, clBtnText);
    } else {
        // Columns of 1, 3 and 5 pixels growing to the right make an arrow that points left; the
        // next loop counts its columns the other way and points right.
        for (int col = 0; col < 3; ++col) Line(canvas, cx1 - 1 + col, cy1 - col, cx1 - 1 + col, cy1 + col + 1, clBtnText);
        for (int col = 0; col < 3; ++col) Line(canvas, cx2 + 1 - col, cy2 - col, cx2 + 1 - col, cy2 + col + 1, clBtnText);
    }
}

void DrawCheckList(const TCheckListBox& list, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, list);
    // A step of at least 1 moves each item down even when ItemHeight is 0. The box is centred in
    // its row: 13 in a row of 17 starts two pixels down.
    int step = std::max(1, list.ItemHeight()), y = inside.Top;
    for (const String& item : *list.Items()) {
        if (y >= inside.Bottom) break;
        int top = y + (step - CheckSize) / 2;
        TRect box = Rect(inside.Left + 2, top, inside.Left + 2 + CheckSize, top + CheckSize);
        Fill(canvas, Inset(box, 2), clWindow);
        DrawSunkenBorder(canvas, box);
        TextAt(canvas, Rect(box.Right + 4, y, inside.Right, std::min(y + step, inside.Bottom)), box.Right + 4, item);
        y += step;
    }
}

// In the report style, a row of column headers across the top.
void DrawListView(const TListView& view, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, view);
    // Other styles show just the empty field.
    if (view.ViewStyle() != TViewStyle::vsReport) return;
    int height = canvas.TextHeight(u"Ag") + 6, x = inside.Left;
    for (int i = 0; i < view.Columns()->Count() && x < inside.Right; ++i) {
        const TListColumn* column = view.Columns()->Items(i);
        bool last = i + 1 == view.Columns()->Count();
        // The last column and a column that sizes itself reach to the right edge, which also ends
        // the loop, as X is then no longer inside.
        TRect header = Rect(x, inside.Top, last || column->AutoSize() ? inside.Right : std::min(x + column->Width(), inside.Right),
                            inside.Top + height);
        Fill(canvas, header, clBtnFace);
        TRect text = DrawFrame3D(canvas, header, clBtnHighlight, clBtnShadow);
        TextAt(canvas, text, text.Left + 4, column->Caption());
        x = header.Right;
    }
}

// A root node of a tree view: its text and image, and whether it has children.
struct TTreeLine {
    String Text;
    int ImageIndex = -1;
    bool HasChildren = false;
};

// The root nodes that the VCL's Items.Data holds: their count, then each node as the size
// of its record, its image, selected, state and overlay indexes, a pointer's room, the
// count of its children and its text (a length byte and the bytes of the file's code page),
// its children after it. What doesn't follow that layout ends the list.
std::vector<TTreeLine> TreeRoots(const TBytes& data)
{
    std::vector<TTreeLine> roots;
    size_t at = 0;
    auto int32 = [&](int32_t& value) {
        if (data.size() - at < 4) return false;
        value = int32_t(uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24);
        at += 4;
        return true;
    };
    constexpr size_t Fixed = 4 * 6 + 1;  // the record after its size: six fields and the text's length
    // One node and its children; depth bounds what a file can make this do.
    auto node = [&](auto& self, int depth, TTreeLine* line) -> bool {
        size_t start = at;
        int32_t size = 0, image = 0, ignored = 0, children = 0;
        if (depth > 64 || !int32(size) || !int32(image) || !int32(ignored) || !int32(ignored) || !int32(ignored) ||
            !int32(ignored) || !int32(children) || at >= data.size())
            return false;
        size_t length = data[at++];
        if (size_t(size) != Fixed + length || data.size() - at < length || children < 0) return false;
        if (line) {
            line->Text = DecodeFormBytes(std::string_view(reinterpret_cast<const char*>(data.data() + at), length), TFormEncoding::Cp1252);
            line->ImageIndex = image;
            line->HasChildren = children > 0;
        }
        at = start + 4 + size_t(size);
        for (int32_t i = 0; i < children; ++i)
            if (!self(self, depth + 1, nullptr)) return false;
        return true;
    };
    int32_t count = 0;
    if (!int32(count)) return roots;
    for (int32_t i = 0; i < count && at < data.size(); ++i) {
        TTreeLine line;
        if (!node(node, 0, &line)) break;
        roots.push_back(std::move(line));
    }
    return roots;
}

// A tree view's root nodes, collapsed as a form designer shows them: each with its button
// (when it has children and the view shows buttons), its image of Images and its text.
void DrawTreeView(const TTreeView& tree, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, tree);
    if (!tree.Items()) return;
    const TCustomImageList* images = ImagesOf(tree);
    int textHeight = canvas.TextHeight(u"Ag");
    int step = std::max(textHeight + 3, images ? images->Height() + 1 : 0);
    int y = inside.Top + 1;
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    for (const TTreeLine& line : TreeRoots(tree.Items()->Data())) {
        if (y >= inside.Bottom) break;
        int x = inside.Left + 2;
        if (tree.ShowRoot()) {
            int cx = inside.Left + tree.Indent() / 2, cy = y + step / 2;
            if (line.HasChildren && tree.ShowButtons()) {
                TRect box = Rect(cx - 4, cy - 4, cx + 5, cy + 5);
                canvas.Brush()->SetColor(clBtnShadow);
                canvas.FrameRect(box);
                Line(canvas, cx - 2, cy, cx + 3, cy, clWindowText);
                Line(canvas, cx, cy - 2, cx, cy + 3, clWindowText);
                canvas.Brush()->SetStyle(TBrushStyle::bsClear);
            }
            x = inside.Left + tree.Indent();
        }
        if (images && line.ImageIndex >= 0 && line.ImageIndex < images->Count()) {
            images->Draw(&canvas, x, y + (step - images->Height()) / 2, line.ImageIndex, tree.Enabled());
            x += images->Width() + 2;
        }
        canvas.TextRect(inside, x + 1, y + (step - textHeight) / 2, line.Text);
        y += step;
    }
}

void DrawLabel(const TLabel& label, TCanvas& canvas)
{
    TRect r = label.ClientRect();
    if (!label.Transparent()) Fill(canvas, r, label.Color());
    UseFont(canvas, label);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    std::vector<String> lines = CaptionLines(canvas, ShownCaption(label.Caption()), label.WordWrap(), r.Width());
    int lineHeight = canvas.TextHeight(u"Ag"), height = lineHeight * int(lines.size());
    int y = label.Layout() == TTextLayout::tlTop ? 0 : label.Layout() == TTextLayout::tlCenter ? (r.Height() - height) / 2 : r.Height() - height;
    for (const String& line : lines) {
        int width = canvas.TextWidth(line);
        int x = label.Alignment() == TAlignment::taLeftJustify ? 0
              : label.Alignment() == TAlignment::taRightJustify ? r.Width() - width
                                                                : (r.Width() - width) / 2;
        canvas.TextRect(r, x, y, line);
        y += lineHeight;
    }
}

// A static text's caption at the top, aligned across it, in its border.
void DrawStaticText(const TStaticText& text, TCanvas& canvas)
{
    TRect r = text.ClientRect();
    if (!OrdinalOf(text, u"Transparent")) Fill(canvas, r, text.Color());
    auto border = TStaticBorderStyle(OrdinalOf(text, u"BorderStyle"));
    if (border == TStaticBorderStyle::sbsSingle) r = DrawFrame3D(canvas, r, clWindowFrame, clWindowFrame);
    else if (border == TStaticBorderStyle::sbsSunken) r = DrawFrame3D(canvas, r, clBtnShadow, clBtnHighlight);
    UseFont(canvas, text);
    String caption = OrdinalOf(text, u"ShowAccelChar") ? ShownCaption(text.Caption()) : text.Caption();
    auto alignment = TAlignment(OrdinalOf(text, u"Alignment"));
    int width = canvas.TextWidth(caption);
    int x = alignment == TAlignment::taLeftJustify ? r.Left : alignment == TAlignment::taRightJustify ? r.Right - width : r.Left + (r.Width() - width) / 2;
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(r, x, r.Top, caption);
}

// A triangle pointing left, right, up or down (Dx, Dy), centred on (cx, cy).
void Arrow(TCanvas& canvas, int cx, int cy, int dx, int dy, TColor color)
{
    for (int i = 0; i < 4; ++i) {
        int along = (dx + dy) * (i - 1);  // from the base to the tip
        if (dx != 0) Line(canvas, cx + along, cy - 3 + i, cx + along, cy + 4 - i, color);
        else Line(canvas, cx - 3 + i, cy + along, cx + 4 - i, cy + along, color);
    }
}

// A scroll bar: an arrow button at each end and the thumb on the track where Position lies
// between Min and Max, as long as PageSize makes it.
void DrawScrollBar(const TScrollBar& bar, TCanvas& canvas)
{
    TRect r = bar.ClientRect();
    bool vertical = TScrollBarKind(OrdinalOf(bar, u"Kind")) == TScrollBarKind::sbVertical;
    int length = vertical ? r.Height() : r.Width(), thick = vertical ? r.Width() : r.Height();
    int button = std::min(thick, length / 2);
    Fill(canvas, r, clScrollBar);
    auto part = [&](int from, int to) { return vertical ? Rect(0, from, r.Right, to) : Rect(from, 0, to, r.Bottom); };
    for (int end : {0, 1}) {
        TRect place = end ? part(length - button, length) : part(0, button);
        Fill(canvas, place, clBtnFace);
        DrawRaisedBorder(canvas, place);
        int cx = place.Left + place.Width() / 2, cy = place.Top + place.Height() / 2, step = end ? 1 : -1;
        Arrow(canvas, cx, cy, vertical ? 0 : step, vertical ? step : 0, bar.Enabled() ? clBtnText : clGrayText);
    }
    int64_t low = OrdinalOf(bar, u"Min"), high = OrdinalOf(bar, u"Max"), page = OrdinalOf(bar, u"PageSize");
    int track = length - 2 * button;
    if (high <= low || track < 8) return;
    int64_t range = high - low + 1;
    int thumb = int(std::clamp<int64_t>(page > 0 ? track * std::min(page, range) / range : thick, 8, track));
    int64_t position = std::clamp(OrdinalOf(bar, u"Position"), low, high - std::max<int64_t>(page - 1, 0));
    int64_t span = std::max<int64_t>(1, high - low - std::max<int64_t>(page - 1, 0));
    int at = button + int((track - thumb) * (position - low) / span);
    TRect place = part(at, at + thumb);
    Fill(canvas, place, clBtnFace);
    DrawRaisedBorder(canvas, place);
}

// A link label's caption: the text of its links (<a href="…">text</a>) blue and
// underlined, the tags themselves not shown.
void DrawLinkLabel(const TLinkLabel& label, TCanvas& canvas)
{
    TRect r = label.ClientRect();
    Fill(canvas, r, label.Color());
    UseFont(canvas, label);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    const String& caption = label.Caption();
    int x = 0, y = (r.Height() - canvas.TextHeight(u"Ag")) / 2;
    bool link = false;
    TFont plain;
    plain.Assign(canvas.Font());
    for (size_t at = 0; at < caption.size();) {
        size_t tag = caption.find(u'<', at);
        String text = caption.substr(at, tag == String::npos ? String::npos : tag - at);
        canvas.Font()->Assign(&plain);
        if (link) {
            canvas.Font()->SetColor(label.Enabled() ? clHotLight : clGrayText);
            canvas.Font()->SetStyle(plain.Style() | FontStyleBit(TFontStyle::fsUnderline));
        }
        canvas.TextRect(r, x, y, text);
        x += canvas.TextWidth(text);
        if (tag == String::npos) break;
        size_t close = caption.find(u'>', tag);
        if (close == String::npos) {  // a lone '<' is text
            canvas.TextRect(r, x, y, caption.substr(tag));
            break;
        }
        String name = caption.substr(tag + 1, std::min<size_t>(2, close - tag - 1));
        if (SameText(name, u"a ") || SameText(name, u"a")) link = true;
        else if (SameText(name, u"/a")) link = false;
        at = close + 1;
    }
    canvas.Font()->Assign(&plain);
}

// Tabs side by side from the left, the one at TabIndex in front: a tab set's hang from its
// top edge (or stand on its bottom one), a tab control's stand on the page below them.
void DrawTabs(const TWinControl& control, TCanvas& canvas, bool tabSet)
{
    TRect r = control.ClientRect();
    const TStringList* tabs = StringsOf(control, u"Tabs");
    int index = int(OrdinalOf(control, u"TabIndex"));
    UseFont(canvas, control);
    int height = canvas.TextHeight(u"Ag") + 6;
    bool top = TTabPosition(OrdinalOf(control, u"TabPosition")) == TTabPosition::tpTop;
    if (tabSet) {
        Fill(canvas, r, TColor(OrdinalOf(control, u"BackgroundColor")));
        Line(canvas, 0, top ? r.Bottom - 1 : 0, r.Right, top ? r.Bottom - 1 : 0, cl3DDkShadow);
    } else {
        Fill(canvas, r, clBtnFace);
        DrawRaisedBorder(canvas, Rect(0, top ? height - 2 : 0, r.Right, top ? r.Bottom : r.Bottom - height + 2));
    }
    int x = tabSet ? int(OrdinalOf(control, u"StartMargin")) : 2;
    for (int i = 0; tabs && i < tabs->Count() && x < r.Right; ++i) {
        String caption = ShownCaption(tabs->Strings(i));
        int width = canvas.TextWidth(caption) + 12;
        bool active = i == index;
        int edge = top ? 0 : r.Bottom - height;
        TRect tab = Rect(x, edge + (active ? 0 : top ? 2 : 0), x + width, edge + height - (active || top ? 0 : 2));
        if (!tabSet && active) tab = Rect(tab.Left - 2, tab.Top, tab.Right + 2, tab.Bottom);
        TColor face = tabSet ? TColor(OrdinalOf(control, active ? u"SelectedColor" : u"UnselectedColor")) : clBtnFace;
        Fill(canvas, tab, face);
        int near = top ? tab.Top : tab.Bottom - 1, far = top ? tab.Bottom : tab.Top;
        Line(canvas, tab.Left, far, tab.Left, near, clBtnHighlight);
        Line(canvas, tab.Left, near, tab.Right - 1, near, top ? clBtnHighlight : cl3DDkShadow);
        Line(canvas, tab.Right - 1, near, tab.Right - 1, far, cl3DDkShadow);
        DrawTextIn(canvas, tab, caption, TAlignment::taCenter);
        x += width;
    }
}

// A hot key's shortcut as text in a field ("None" for none).
void DrawHotKey(const THotKey& key, TCanvas& canvas)
{
    TRect inside = DrawField(canvas, key);
    String text = key.HotKey() ? ShortCutToText(key.HotKey()) : String(u"None");
    TextAt(canvas, inside, inside.Left + 1, text);
}

// A check group's frame round a check box for each item, in Columns.
void DrawCheckGroup(const TCheckGroup& group, TCanvas& canvas)
{
    TRect inside = DrawGroupFrame(group, canvas);
    const TStringList* items = StringsOf(group, u"Items");
    int count = items ? items->Count() : 0;
    if (count == 0) return;
    int columns = std::clamp(int(OrdinalOf(group, u"Columns")), 1, count), rows = (count + columns - 1) / columns;
    int columnWidth = (inside.Width() - 6) / columns, rowHeight = std::max(1, (inside.Height() - 2) / rows);
    for (int i = 0; i < count; ++i) {
        int left = inside.Left + 6 + (i / rows) * columnWidth, top = inside.Top + (i % rows) * rowHeight;
        int markTop = top + (rowHeight - CheckSize) / 2;
        TRect box = Rect(left, markTop, left + CheckSize, markTop + CheckSize);
        Fill(canvas, Inset(box, 2), group.Enabled() ? clWindow : clBtnFace);
        DrawSunkenBorder(canvas, box);
        TextAt(canvas, Rect(box.Right + 4, top, left + columnWidth, top + rowHeight), box.Right + 4, ShownCaption(items->Strings(i)));
    }
}

// A divider: its caption LeftIndent from the left and an etched line through the rest.
void DrawDividerBevel(const TDividerBevel& divider, TCanvas& canvas)
{
    TRect r = divider.ClientRect();
    if (!OrdinalOf(divider, u"Transparent")) Fill(canvas, r, divider.Color());
    UseFont(canvas, divider);
    String caption = ShownCaption(divider.Caption());
    bool lowered = TBevelStyle(OrdinalOf(divider, u"BevelStyle")) == TBevelStyle::bsLowered;
    TColor first = lowered ? clBtnShadow : clBtnHighlight, second = lowered ? clBtnHighlight : clBtnShadow;
    int y = r.Height() / 2 - 1, indent = int(OrdinalOf(divider, u"LeftIndent"));
    int textLeft = caption.empty() ? 0 : indent, textRight = caption.empty() ? 0 : indent + canvas.TextWidth(caption);
    int spacing = caption.empty() ? 0 : int(OrdinalOf(divider, u"CaptionSpacing"));
    for (auto [from, to] : {std::pair{0, textLeft - spacing}, std::pair{textRight + spacing, int(r.Right)}}) {
        if (to <= from) continue;
        Line(canvas, from, y, to, y, first);
        Line(canvas, from, y + 1, to, y + 1, second);
    }
    if (!caption.empty()) TextAt(canvas, r, textLeft, caption);
}

// A header's sections side by side, each a raised button with its text.
void DrawHeaderControl(const THeaderControl& header, TCanvas& canvas)
{
    TRect r = header.ClientRect();
    Fill(canvas, r, clBtnFace);
    UseFont(canvas, header);
    const TPropInfo* prop = GetPropInfo(header.ClassType(), u"Sections");
    auto* sections = prop ? dynamic_cast<const TCollection*>(GetObjectProp(&header, prop)) : nullptr;
    const TCustomImageList* images = ImagesOf(header);
    int x = 0;
    for (int i = 0; sections && i < sections->Count() && x < r.Right; ++i) {
        const TCollectionItem* section = sections->Items(i);
        int width = int(GetOrdProp(section, GetPropInfo(section->ClassType(), u"Width")));
        TRect place = Rect(x, 0, std::min(x + width, int(r.Right)), r.Bottom);
        TRect inside = DrawRaisedBorder(canvas, place);
        // A section's image of the header's Images, left of its text.
        int image = int(GetOrdProp(section, GetPropInfo(section->ClassType(), u"ImageIndex"))), text = inside.Left + 3;
        if (images && image >= 0 && image < images->Count()) {
            images->Draw(&canvas, text, inside.Top + (inside.Height() - images->Height()) / 2, image, header.Enabled());
            text += images->Width() + 3;
        }
        TextAt(canvas, inside, text, GetStrProp(section, GetPropInfo(section->ClassType(), u"Text")));
        x = place.Right;
    }
}

// Lazarus's dialog buttons: Help at the left, OK, Cancel and Close at the right, each that
// ShowButtons holds, above a line when ShowBevel.
void DrawButtonPanel(const TButtonPanel& panel, TCanvas& canvas)
{
    constexpr int ButtonWidth = 75, ButtonHeight = 25;
    TRect r = panel.ClientRect();
    Fill(canvas, r, panel.Color());
    if (OrdinalOf(panel, u"ShowBevel")) {
        Line(canvas, 0, 0, r.Right, 0, clBtnShadow);
        Line(canvas, 0, 1, r.Right, 1, clBtnHighlight);
    }
    UseFont(canvas, panel);
    auto shown = uint32_t(OrdinalOf(panel, u"ShowButtons"));
    int spacing = int(OrdinalOf(panel, u"Spacing")), top = std::max(2, (r.Height() - ButtonHeight) / 2 + 1);
    int right = r.Right - spacing;
    const struct {
        int Bit;
        const char16_t* Caption;
    } buttons[] = {{2, u"Close"}, {1, u"Cancel"}, {0, u"OK"}, {3, u"Help"}};
    for (const auto& button : buttons) {
        if (!(shown & (1u << button.Bit))) continue;
        int left = button.Bit == 3 ? spacing : right - ButtonWidth;
        TRect place = Rect(left, top, left + ButtonWidth, top + ButtonHeight);
        Fill(canvas, place, clBtnFace);
        DrawTextIn(canvas, DrawRaisedBorder(canvas, place), button.Caption, TAlignment::taCenter);
        if (button.Bit != 3) right = left - spacing;
    }
}

// The day a date of the platform (days since 30 December 1899) falls on; today for none or
// one no calendar shows.
std::chrono::year_month_day DayOf(long double date)
{
    using namespace std::chrono;
    if (date == 0 || !std::isfinite(date) || std::abs(date) > 3'000'000)
        return year_month_day(floor<days>(system_clock::now()));
    return year_month_day(sys_days(year(1899) / December / 30) + days(int64_t(std::floor(date))));
}

// A month of its Date (today's when it has none): a band with the month and year between
// arrows, the days' names, six weeks from Sunday with the neighbouring months' days in grey,
// the date in the selection's colours, and today's below when ShowToday.
void DrawMonthCalendar(const TMonthCalendar& calendar, TCanvas& canvas)
{
    using namespace std::chrono;
    static const char16_t* const monthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                                 u"July",    u"August",   u"September", u"October", u"November", u"December"};
    static const char16_t* const dayNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    TRect inside = DrawField(canvas, calendar);
    year_month_day day = DayOf(GetFloatProp(&calendar, GetPropInfo(calendar.ClassType(), u"Date")));
    int textHeight = canvas.TextHeight(u"Ag"), rowHeight = textHeight + 2;
    TRect band = Rect(inside.Left, inside.Top, inside.Right, inside.Top + textHeight + 8);
    Fill(canvas, band, clActiveCaption);
    Arrow(canvas, band.Left + 10, band.Top + band.Height() / 2, -1, 0, clCaptionText);
    Arrow(canvas, band.Right - 11, band.Top + band.Height() / 2, 1, 0, clCaptionText);
    TColor ink = canvas.Font()->Color();
    canvas.Font()->SetColor(clCaptionText);
    canvas.Font()->SetStyle(canvas.Font()->Style() | FontStyleBit(TFontStyle::fsBold));
    DrawTextIn(canvas, band, String(monthNames[unsigned(day.month()) - 1]) + u" " + IntToStr(int(day.year())),
               TAlignment::taCenter);
    UseFont(canvas, calendar);
    int cellWidth = std::max(1, int(inside.Width()) / 7), left = inside.Left + (inside.Width() - cellWidth * 7) / 2;
    int y = band.Bottom + 2;
    for (int d = 0; d < 7; ++d) DrawTextIn(canvas, Rect(left + d * cellWidth, y, left + (d + 1) * cellWidth, y + rowHeight), dayNames[d], TAlignment::taCenter);
    y += rowHeight;
    Line(canvas, left + 2, y, left + cellWidth * 7 - 2, y, clBtnShadow);
    y += 2;
    year_month_day today(floor<days>(system_clock::now()));
    sys_days first = sys_days(day.year() / day.month() / 1);
    sys_days shown = first - days(weekday(first).c_encoding());
    for (int week = 0; week < 6 && y < inside.Bottom; ++week, y += rowHeight)
        for (int d = 0; d < 7; ++d, shown += days(1)) {
            year_month_day cell(shown);
            TRect place = Rect(left + d * cellWidth, y, left + (d + 1) * cellWidth, y + rowHeight);
            canvas.Font()->SetColor(cell.month() == day.month() ? ink : clGrayText);
            if (cell == day) {
                Fill(canvas, place, clHighlight);
                canvas.Font()->SetColor(clHighlightText);
            }
            DrawTextIn(canvas, place, IntToStr(unsigned(cell.day())), TAlignment::taCenter);
        }
    if (!OrdinalOf(calendar, u"ShowToday")) return;
    canvas.Font()->SetColor(ink);
    canvas.Font()->SetStyle(canvas.Font()->Style() | FontStyleBit(TFontStyle::fsBold));
    String text = u"Today: " + IntToStr(unsigned(today.month())) + u"/" + IntToStr(unsigned(today.day())) + u"/" +
                  IntToStr(int(today.year()));
    TextAt(canvas, Rect(left + 4, y + 2, inside.Right, y + 2 + rowHeight), left + 4, text);
}

// The indicator at rest, centred in its size's square in the colour it is given: a ring of
// dots, of spokes, or of a circle's sector darkest.
void DrawActivityIndicator(const TActivityIndicator& indicator, TCanvas& canvas)
{
    static const int sides[] = {24, 32, 48, 64};
    int size = sides[std::clamp(int(OrdinalOf(indicator, u"IndicatorSize")), 0, 3)];
    auto type = TActivityIndicatorType(OrdinalOf(indicator, u"IndicatorType"));
    TColor ink = OrdinalOf(indicator, u"IndicatorColor") == int64_t(TActivityIndicatorColor::aicWhite) ? clWhite : clBlack;
    TRect r = indicator.ClientRect();
    double cx = r.Width() / 2.0, cy = r.Height() / 2.0, radius = size / 2.0;
    constexpr int Steps = 8;
    for (int i = 0; i < Steps; ++i) {
        double angle = i * 2 * std::numbers::pi / Steps, dx = std::sin(angle), dy = -std::cos(angle);
        if (type == TActivityIndicatorType::aitMomentumDots) {
            double dot = size / 10.0, along = radius - dot;
            int x = int(std::lround(cx + dx * along)), y = int(std::lround(cy + dy * along)), d = int(std::lround(dot));
            Ellipse(canvas, Rect(x - d, y - d, x + d + 1, y + d + 1), ink, ink);
        } else {
            // The sector ring's spokes all alike; the rotating sector's fade from its first.
            TColor spoke = type == TActivityIndicatorType::aitSectorRing || i == 0 ? ink : i < Steps / 2 ? clGray : clSilver;
            for (double along = radius * 0.5; along < radius; along += 0.5)
                canvas.SetPixels(int(cx + dx * along), int(cy + dy * along), spoke);
        }
    }
}

void DrawUnknown(const TControl& control, TCanvas& canvas)
{
    TRect r = control.ClientRect();
    Fill(canvas, r, control.Parent() ? control.Parent()->Color() : clBtnFace);
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.FrameRect(r);
    canvas.Font()->Assign(control.Font());
    canvas.Font()->SetColor(clBtnShadow);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    String label = control.Name() + u": " + control.ClassName();
    canvas.TextRect(Inset(r, 1), 3, 2, label);
}

}  // namespace

TRect PageControlTabRect(const TPageControl& Pages, int Index)
{
    constexpr int Tab = TPageControl::TabHeight;
    TBitmap scratch(1, 1);
    TCanvas& canvas = *scratch.Canvas();
    UseFont(canvas, Pages);
    // Each tab as wide as its caption, its sheet's picture of the control's Images and a
    // margin, one after the other from the left.
    int x = 2;
    for (int i = 0; i < Pages.PageCount(); ++i) {
        const TTabSheet* sheet = Pages.Pages(i);
        const TCustomImageList* images = SheetImages(Pages, *sheet);
        int width = canvas.TextWidth(ShownCaption(sheet->Caption())) + 12 + (images ? images->Width() + 3 : 0);
        if (i == Index)
            return sheet == Pages.ActivePage() ? Rect(x - 2, 0, x + width + 2, Tab) : Rect(x, 2, x + width, Tab - 2);
        x += width;
    }
    return {};
}

// The lines of a caption: its own line breaks, and with WordWrap breaks at the last space
// that lets a line fit the width (a word longer than the width stays whole).
std::vector<String> CaptionLines(TCanvas& canvas, const String& text, bool wrap, int width)
{
    std::vector<String> lines;
    size_t start = 0;
    // The test lets Start equal the size, so an empty caption gives one empty line, and a caption
    // ending in a break gives an empty line after it.
    while (start <= text.size()) {
        size_t end = text.find_first_of(u"\r\n", start);
        String line = text.substr(start, end == String::npos ? String::npos : end - start);
        while (wrap && canvas.TextWidth(line) > width) {
            size_t space = line.rfind(u' ');
            // Steps back from the last space to one that lets the part before it fit. With room
            // for "one two", "one two three" breaks at 7 and goes on with "three". A space at 0
            // ends the search: 0 − 1 would wrap round and start again from the end of the line.
            while (space != String::npos && space > 0 && canvas.TextWidth(line.substr(0, space)) > width)
                space = line.rfind(u' ', space - 1);
            if (space == String::npos || space == 0) break;
            lines.push_back(line.substr(0, space));
            line = line.substr(space + 1);
        }
        lines.push_back(line);
        if (end == String::npos) break;
        // A carriage return with a line feed is one break and skips two characters; either of them
        // alone skips one.
        start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// One-pixel frame; gives back the rectangle inside it, so frames can be nested. An empty rectangle
// comes back unchanged, which lets callers go on nesting in a control that is too small.
TRect DrawFrame3D(TCanvas& Canvas, TRect Rect, TColor TopLeft, TColor BottomRight)
{
    if (Rect.Width() <= 0 || Rect.Height() <= 0) return Rect;
    // Each line leaves its end point to the next one. The lower and right lines are drawn last, so
    // BottomRight has the corners at the top right and the bottom left, and TopLeft keeps the top
    // left.
    Line(Canvas, Rect.Left, Rect.Bottom - 1, Rect.Left, Rect.Top, TopLeft);
    Line(Canvas, Rect.Left, Rect.Top, Rect.Right - 1, Rect.Top, TopLeft);
    Line(Canvas, Rect.Right - 1, Rect.Top, Rect.Right - 1, Rect.Bottom - 1, BottomRight);
    Line(Canvas, Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom - 1, BottomRight);
    return Inset(Rect, 1);
}

TRect DrawRaisedBorder(TCanvas& Canvas, const TRect& Rect)
{
    // The inner call runs first and draws the outer ring, and its result is the place of the
    // second ring. Two pixels go on each side: 185 by 41 leaves 181 by 37.
    return DrawFrame3D(Canvas, DrawFrame3D(Canvas, Rect, clBtnHighlight, cl3DDkShadow), cl3DLight, clBtnShadow);
}

// As the raised border, with the dark colours at the top left, which makes the area look pressed
// in.
TRect DrawSunkenBorder(TCanvas& Canvas, const TRect& Rect)
{
    return DrawFrame3D(Canvas, DrawFrame3D(Canvas, Rect, clBtnShadow, clBtnHighlight), cl3DDkShadow, cl3DLight);
}

// Measures with the canvas's font, so UseFont comes before it. Text at a side keeps two pixels
// from the edge. Centred text wider than the rectangle starts left of it and loses both ends to
// the clipping.
void DrawTextIn(TCanvas& Canvas, const TRect& Rect, const String& Text, TAlignment Alignment)
{
    if (Text.empty()) return;
    int width = Canvas.TextWidth(Text);
    int x = Alignment == TAlignment::taLeftJustify ? Rect.Left + 2
          : Alignment == TAlignment::taRightJustify ? Rect.Right - 2 - width
                                                    : Rect.Left + (Rect.Width() - width) / 2;
    TextAt(Canvas, Rect, x, Text);
}

String ShownCaption(const String& Caption)
{
    String shown;
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == u'&' && i + 1 < Caption.size()) ++i;
        shown += Caption[i];
    }
    return shown;
}

void DrawMenuBar(TCanvas& Canvas, const TRect& Rect, const std::vector<String>& Captions)
{
    Fill(Canvas, Rect, clMenuBar);
    Canvas.Font()->SetColor(clMenuText);
    int x = Rect.Left;
    for (const String& caption : Captions) {
        String shown = ShownCaption(caption);
        int width = Canvas.TextWidth(shown) + 2 * MenuItemPadding;
        TextAt(Canvas, Rect, x + MenuItemPadding, shown);
        x += width;
        if (x >= Rect.Right) break;
    }
}

namespace {

std::vector<std::pair<TClass, TControlPainter>>& RegisteredDrawing()
{
    static std::vector<std::pair<TClass, TControlPainter>> drawing;
    return drawing;
}

std::pair<TClass, TControlPainter>* DrawingOf(TClass cls)
{
    auto& drawing = RegisteredDrawing();
    auto found = std::find_if(drawing.begin(), drawing.end(), [&](const auto& entry) { return entry.first == cls; });
    return found == drawing.end() ? nullptr : &*found;
}

}  // namespace

void RegisterControlDrawing(TClass Class, TControlPainter Paint)
{
    if (auto* known = DrawingOf(Class)) known->second = Paint;
    else RegisteredDrawing().emplace_back(Class, Paint);
}

void DrawTitledGrid(const TDrawGrid& Grid, TCanvas& Canvas, const std::vector<TTitledColumn>& Columns, bool Titles,
                    bool Indicator, bool Lines)
{
    constexpr int IndicatorWidth = 11;
    TRect inside = DrawField(Canvas, Grid);
    inside.Right = std::min(inside.Right, RasterWidth(Canvas));
    int rowHeight = Canvas.TextHeight(u"Wg") + 4;
    int y = inside.Top;
    // The title row, then the one empty row: each the indicator's cell, then the columns'.
    for (int row = Titles ? 0 : 1; row < 2 && y < inside.Bottom; ++row) {
        int x = inside.Left, bottom = std::min(y + rowHeight, int(inside.Bottom));
        auto cell = [&](int width, const String* title) {
            TRect place = Rect(x, y, std::min(x + width, int(inside.Right)), bottom);
            if (title) {
                Fill(Canvas, place, Grid.FixedColor());
                TRect text = DrawFrame3D(Canvas, place, clBtnHighlight, clBtnShadow);
                TextAt(Canvas, text, text.Left + 1, *title);
            }
            x += width;
            if (Lines) Line(Canvas, x, y, x, bottom, title ? clWindowFrame : clBtnFace);
            x += Lines ? 1 : 0;
        };
        const String none;
        if (Indicator) cell(IndicatorWidth, &none);
        for (const TTitledColumn& column : Columns) {
            if (x >= inside.Right) break;
            cell(std::max(0, column.Width), row == 0 ? &column.Caption : nullptr);
        }
        y = bottom;
        if (Lines) Line(Canvas, inside.Left, y, std::min(x, int(inside.Right)), y, row == 0 ? clWindowFrame : clBtnFace);
        y += Lines ? 1 : 0;
    }
}

bool DrawsAsItself(const TControl& Control)
{
    if (DrawingOf(Control.ClassType())) return true;
    // The library's own classes; a class of another library that derives from one of them
    // (a form file's own subclass) is still a box, as its look is its own.
    static const TClass known[] = {
        TLabel::StaticClass(), TEdit::StaticClass(), TButton::StaticClass(), TBitBtn::StaticClass(),
        TCheckBox::StaticClass(), TRadioButton::StaticClass(), TSpeedButton::StaticClass(), TComboBox::StaticClass(),
        TListBox::StaticClass(), TMemo::StaticClass(), TPanel::StaticClass(), TGroupBox::StaticClass(),
        TRadioGroup::StaticClass(), TScrollBox::StaticClass(), TBevel::StaticClass(), TShape::StaticClass(),
        TImage::StaticClass(), TSplitter::StaticClass(), TTrackBar::StaticClass(), TPageControl::StaticClass(),
        TTabSheet::StaticClass(), TStatusBar::StaticClass(), TPaintBox::StaticClass(), TDrawGrid::StaticClass(),
        TToolBar::StaticClass(), TToolButton::StaticClass(), TUpDown::StaticClass(), TCheckListBox::StaticClass(),
        TStringGrid::StaticClass(), TListView::StaticClass(), TTreeView::StaticClass(), TButtonedEdit::StaticClass(),
        TSpinEdit::StaticClass(), TColorBox::StaticClass(), TRichEdit::StaticClass(), TDateTimePicker::StaticClass(),
        TProgressBar::StaticClass(), TToggleBox::StaticClass(), TStaticText::StaticClass(), TScrollBar::StaticClass(),
        TLinkLabel::StaticClass(), TLabeledEdit::StaticClass(), THotKey::StaticClass(), TTabSet::StaticClass(),
        TTabControl::StaticClass(), TCheckGroup::StaticClass(), TDividerBevel::StaticClass(), THeaderControl::StaticClass(),
        TButtonPanel::StaticClass(), TMaskEdit::StaticClass(), TFloatSpinEdit::StaticClass(), TFileNameEdit::StaticClass(),
        TDirectoryEdit::StaticClass(), TDateEdit::StaticClass(), TTimeEdit::StaticClass(), TCalcEdit::StaticClass(),
        TComboBoxEx::StaticClass(), TDriveComboBox::StaticClass(), TFilterComboBox::StaticClass(),
        TDirectoryListBox::StaticClass(), TFileListBox::StaticClass(), TFlowPanel::StaticClass(), TGridPanel::StaticClass(),
        TStackPanel::StaticClass(), TValueListEditor::StaticClass(), TControlBar::StaticClass(), TCoolBar::StaticClass(),
        TMonthCalendar::StaticClass(), TActivityIndicator::StaticClass()};
    return std::find(std::begin(known), std::end(known), Control.ClassType()) != std::end(known);
}

void DrawControl(const TControl& Control, TCanvas& Canvas)
{
    if (!DrawsAsItself(Control)) return DrawUnknown(Control, Canvas);
    if (auto* registered = DrawingOf(Control.ClassType()); registered && registered->second)
        return registered->second(Control, Canvas);
    const TRect r = Control.ClientRect();
    if (auto* label = dynamic_cast<const TLabel*>(&Control)) {
        DrawLabel(*label, Canvas);
    } else if (auto* edit = dynamic_cast<const TEdit*>(&Control)) {
        DrawEdit(*edit, Canvas);
    } else if (auto* bitButton = dynamic_cast<const TBitBtn*>(&Control)) {
        DrawBitBtn(Canvas, *bitButton);
    } else if (auto* button = dynamic_cast<const TButton*>(&Control)) {
        DrawButtonFace(Canvas, *button, false, false, button->Default(),
                       PictureOf(button->Images(), button->ImageIndex(), nullptr, 1, button->Enabled(), false));
    } else if (auto* speed = dynamic_cast<const TSpeedButton*>(&Control)) {
        DrawButtonFace(Canvas, *speed, speed->Down(), speed->Flat(), false,
                       PictureOf(speed->Images(), speed->ImageIndex(), speed->Glyph(), speed->NumGlyphs(), speed->Enabled(), speed->Down()));
    } else if (auto* toggle = dynamic_cast<const TToggleBox*>(&Control)) {
        DrawButtonFace(Canvas, *toggle, toggle->State() != TCheckBoxState::cbUnchecked, false, false);
    } else if (auto* check = dynamic_cast<const TCheckBox*>(&Control)) {
        DrawCheckBox(*check, Canvas);
    } else if (auto* radio = dynamic_cast<const TRadioButton*>(&Control)) {
        DrawRadio(*radio, Canvas);
    } else if (auto* combo = dynamic_cast<const TComboBox*>(&Control)) {
        DrawComboBox(*combo, Canvas);
    } else if (auto* checks = dynamic_cast<const TCheckListBox*>(&Control)) {
        DrawCheckList(*checks, Canvas);
    } else if (auto* list = dynamic_cast<const TListBox*>(&Control)) {
        TRect inside = DrawField(Canvas, *list);
        TextLines(Canvas, Rect(inside.Left + 2, inside.Top, inside.Right, inside.Bottom), *list->Items(),
                  std::max(1, list->ItemHeight()));
    } else if (auto* memo = dynamic_cast<const TMemo*>(&Control)) {
        TRect inside = DrawScrollBars(Canvas, DrawField(Canvas, *memo), memo->ScrollBars());
        TextLines(Canvas, Rect(inside.Left + 2, inside.Top + 1, inside.Right, inside.Bottom), *memo->Lines(),
                  Canvas.TextHeight(u"Ag"));
    } else if (auto* panel = dynamic_cast<const TPanel*>(&Control)) {
        DrawPanel(*panel, Canvas);
    } else if (auto* radios = dynamic_cast<const TRadioGroup*>(&Control)) {
        DrawRadioGroup(*radios, Canvas);
    } else if (auto* group = dynamic_cast<const TGroupBox*>(&Control)) {
        DrawGroupFrame(*group, Canvas);
    } else if (auto* scroll = dynamic_cast<const TScrollBox*>(&Control)) {
        Fill(Canvas, r, scroll->Color());
        if (scroll->BorderStyle() == TBorderStyle::bsSingle) DrawSunkenBorder(Canvas, r);
    } else if (auto* bevel = dynamic_cast<const TBevel*>(&Control)) {
        DrawBevel(*bevel, Canvas);
    } else if (auto* shape = dynamic_cast<const TShape*>(&Control)) {
        DrawShape(*shape, Canvas);
    } else if (dynamic_cast<const TImage*>(&Control) || dynamic_cast<const TPaintBox*>(&Control)) {
        DrawDashedFrame(Canvas, r);
    } else if (auto* splitter = dynamic_cast<const TSplitter*>(&Control)) {
        Fill(Canvas, r, splitter->Color());
    } else if (auto* track = dynamic_cast<const TTrackBar*>(&Control)) {
        DrawTrackBar(*track, Canvas);
    } else if (auto* picker = dynamic_cast<const TDateTimePicker*>(&Control)) {
        DrawDateTimePicker(*picker, Canvas);
    } else if (auto* progress = dynamic_cast<const TProgressBar*>(&Control)) {
        DrawProgressBar(*progress, Canvas);
    } else if (auto* pages = dynamic_cast<const TPageControl*>(&Control)) {
        DrawPageControl(*pages, Canvas);
    } else if (auto* sheet = dynamic_cast<const TTabSheet*>(&Control)) {
        Fill(Canvas, r, sheet->ParentColor() ? clBtnFace : sheet->Color());  // the page's face, as its tab has
    } else if (auto* status = dynamic_cast<const TStatusBar*>(&Control)) {
        DrawStatusBar(*status, Canvas);
    } else if (auto* updown = dynamic_cast<const TUpDown*>(&Control)) {
        DrawUpDown(*updown, Canvas);
    } else if (auto* view = dynamic_cast<const TListView*>(&Control)) {
        DrawListView(*view, Canvas);
    } else if (auto* tree = dynamic_cast<const TTreeView*>(&Control)) {
        DrawTreeView(*tree, Canvas);
    } else if (auto* bar = dynamic_cast<const TToolBar*>(&Control)) {
        Fill(Canvas, r, bar->Color());
    } else if (auto* tool = dynamic_cast<const TToolButton*>(&Control)) {
        DrawToolButton(*tool, Canvas);
    } else if (auto* grid = dynamic_cast<const TDrawGrid*>(&Control)) {
        DrawGrid(*grid, Canvas);
    } else if (auto* text = dynamic_cast<const TStaticText*>(&Control)) {
        DrawStaticText(*text, Canvas);
    } else if (auto* scroll = dynamic_cast<const TScrollBar*>(&Control)) {
        DrawScrollBar(*scroll, Canvas);
    } else if (auto* link = dynamic_cast<const TLinkLabel*>(&Control)) {
        DrawLinkLabel(*link, Canvas);
    } else if (auto* key = dynamic_cast<const THotKey*>(&Control)) {
        DrawHotKey(*key, Canvas);
    } else if (dynamic_cast<const TTabSet*>(&Control) || dynamic_cast<const TTabControl*>(&Control)) {
        DrawTabs(static_cast<const TWinControl&>(Control), Canvas, dynamic_cast<const TTabSet*>(&Control));
    } else if (auto* checks = dynamic_cast<const TCheckGroup*>(&Control)) {
        DrawCheckGroup(*checks, Canvas);
    } else if (auto* divider = dynamic_cast<const TDividerBevel*>(&Control)) {
        DrawDividerBevel(*divider, Canvas);
    } else if (auto* header = dynamic_cast<const THeaderControl*>(&Control)) {
        DrawHeaderControl(*header, Canvas);
    } else if (auto* buttons = dynamic_cast<const TButtonPanel*>(&Control)) {
        DrawButtonPanel(*buttons, Canvas);
    } else if (auto* calendar = dynamic_cast<const TMonthCalendar*>(&Control)) {
        DrawMonthCalendar(*calendar, Canvas);
    } else if (auto* indicator = dynamic_cast<const TActivityIndicator*>(&Control)) {
        DrawActivityIndicator(*indicator, Canvas);
    } else if (dynamic_cast<const TControlBar*>(&Control) || dynamic_cast<const TCoolBar*>(&Control)) {
        Fill(Canvas, r, Control.Color());
        DrawFrame3D(Canvas, r, clBtnShadow, clBtnHighlight);
    }
}
