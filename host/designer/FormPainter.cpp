#include "designer/FormPainter.h"

#include "formfile/UnknownClasses.h"
#include "planner/ImageDecoders.h"
#include "vcl/ComCtrls.h"
#include "vcl/ControlDrawing.h"
#include "vcl/GraphicControls.h"
#include "vcl/Menus.h"

#include <algorithm>
#include <optional>

namespace {

// A form file may give any size; the picture of one control or form stays within this.
constexpr int MaxSide = 4096;

TRect Intersect(const TRect& a, const TRect& b)
{
    TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
    if (r.Right <= r.Left || r.Bottom <= r.Top) return {};
    return r;
}

TRect Offset(const TRect& r, TPoint by)
{
    return Rect(r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y);
}

// Copies the pixels of Source that lie on Target, Source's top-left corner at At.
void CopyInto(TBitmap& target, const TBitmap& source, TPoint at)
{
    TRect area = Intersect(Rect(at.X, at.Y, at.X + source.Width(), at.Y + source.Height()), Rect(0, 0, target.Width(), target.Height()));
    for (int y = area.Top; y < area.Bottom; ++y) {
        const uint32_t* from = source.Pixels().data() + size_t(y - at.Y) * size_t(source.Width()) + size_t(area.Left - at.X);
        std::copy(from, from + (area.Right - area.Left), target.Pixels().data() + size_t(y) * size_t(target.Width()) + size_t(area.Left));
    }
}

// The reverse: the pixels of Source under Target's place At, so that what a control leaves
// undrawn shows what lies beneath it.
void CopyFrom(TBitmap& target, const TBitmap& source, TPoint at)
{
    TRect area = Intersect(Rect(at.X, at.Y, at.X + target.Width(), at.Y + target.Height()), Rect(0, 0, source.Width(), source.Height()));
    for (int y = area.Top; y < area.Bottom; ++y) {
        const uint32_t* from = source.Pixels().data() + size_t(y) * size_t(source.Width()) + size_t(area.Left);
        std::copy(from, from + (area.Right - area.Left),
                  target.Pixels().data() + size_t(y - at.Y) * size_t(target.Width()) + size_t(area.Left - at.X));
    }
}

// An image scaled to Dest (nearest pixel), its alpha laid over what the raster holds.
void BlendImage(TBitmap& bitmap, const TRGBAImage& image, const TRect& dest)
{
    if (image.Width <= 0 || image.Height <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
    TRect area = Intersect(dest, Rect(0, 0, bitmap.Width(), bitmap.Height()));
    for (int y = area.Top; y < area.Bottom; ++y) {
        int sy = int(int64_t(y - dest.Top) * image.Height / dest.Height());
        uint32_t* out = bitmap.Pixels().data() + size_t(y) * size_t(bitmap.Width());
        for (int x = area.Left; x < area.Right; ++x) {
            int sx = int(int64_t(x - dest.Left) * image.Width / dest.Width());
            uint32_t s = image.Pixels[size_t(sy) * size_t(image.Width) + size_t(sx)], d = out[x];
            uint32_t a = s >> 24, blended = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t c = (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255;
                blended |= c << shift;
            }
            out[x] = blended;
        }
    }
}

// The graphic of an image's picture, when it is one that our decoders read (a bitmap, PNG,
// JPEG or GIF); an icon or metafile stays undrawn, as does data that doesn't decode. The data
// is the graphic's class name, then the graphic's file, which the classes that write its
// size first (a bitmap; the LCL's PNG and JPEG pictures) put after a 4-byte count. A bitmap
// of a Transparent image leaves out the pixels of its bottom-left pixel's colour, as the
// platform's bitmaps do.
bool DecodeImagePicture(const TImage& image, TRGBAImage& decoded)
{
    const TBytes& data = image.Picture()->Data();
    if (data.empty() || size_t(data[0]) + 1 > data.size()) return false;
    size_t at = 1 + size_t(data[0]);
    if (data.size() - at >= 4) {
        uint32_t count = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                         uint32_t(data[at + 3]) << 24;
        if (count == data.size() - at - 4) at += 4;
    }
    if (at >= data.size()) return false;
    try {
        decoded = DecodePicture(data.data() + at, data.size() - at);
    } catch (const Exception&) {
        return false;
    }
    bool bitmap = data.size() - at >= 2 && data[at] == 'B' && data[at + 1] == 'M';
    if (image.Transparent() && bitmap && !decoded.Pixels.empty()) {
        uint32_t key = decoded.Pixels[size_t(decoded.Height - 1) * size_t(decoded.Width)];
        for (uint32_t& pixel : decoded.Pixels)
            if (pixel == key) pixel = 0;
    }
    return true;
}

void DrawImagePicture(const TImage& image, TBitmap& bitmap)
{
    TRGBAImage decoded;
    if (!DecodeImagePicture(image, decoded)) return;
    int w = decoded.Width, h = decoded.Height;
    int cw = std::min(image.Width(), MaxSide), ch = std::min(image.Height(), MaxSide);
    if (image.Stretch()) {
        w = cw;
        h = ch;
        if (image.Proportional() && decoded.Width > 0 && decoded.Height > 0) {
            double scale = std::min(double(cw) / decoded.Width, double(ch) / decoded.Height);
            w = int(decoded.Width * scale);
            h = int(decoded.Height * scale);
        }
    }
    int left = image.Center() ? (cw - w) / 2 : 0, top = image.Center() ? (ch - h) / 2 : 0;
    BlendImage(bitmap, decoded, Rect(left, top, left + w, top + h));
}

bool IsHiddenPage(const TControl* control)
{
    auto* sheet = dynamic_cast<const TTabSheet*>(control);
    return sheet && sheet->PageControl() && sheet->PageControl()->ActivePage() != sheet;
}

class TPainter {
public:
    TFormPicture Picture;
    // What is drawn anew: all of the picture, or the pixels of this part of it.
    std::optional<TRect> Clip;

    // Paints the controls inside Parent onto Target, whose top-left corner is at Origin on
    // the picture; Shown is the part of the picture that Parent lets show.
    void PaintChildren(const TWinControl& parent, TBitmap& target, TPoint origin, TPoint atTarget, const TRect& shown)
    {
        for (TControl* control : DrawingOrder(parent)) {
            if (IsHiddenPage(control)) continue;
            TRect place = FilePlace(control->Left(), control->Top(), control->Width(), control->Height());
            TRect onTarget = Offset(place, atTarget);
            TRect bounds = Offset(place, origin);
            TRect visible = Intersect(bounds, shown);
            Picture.Places.push_back({control, bounds, visible});
            if (visible.Right <= visible.Left) continue;
            // What lies outside the part drawn anew keeps its pixels; only its place is new.
            if (Clip && Intersect(visible, *Clip).Right <= 0) {
                if (auto* container = Is<TWinControl>(control)) PlaceChildren(*container, {bounds.Left, bounds.Top}, visible);
                continue;
            }
            // The raster ends where the control stops showing; the rasters of a control and
            // those inside it live together, so a file of huge nested controls is drawn
            // only as far as a budget of pixels goes.
            int width = std::min(control->Width(), visible.Right - bounds.Left);
            int height = std::min(control->Height(), visible.Bottom - bounds.Top);
            int64_t pixels = int64_t(width) * height;
            if (FLivePixels + pixels > PixelBudget) continue;
            FLivePixels += pixels;
            TBitmap own(width, height);
            CopyFrom(own, target, {onTarget.Left, onTarget.Top});
            DrawControl(*control, *own.Canvas());
            if (auto* image = Is<TImage>(control)) DrawImagePicture(*image, own);
            // Its children lie in its client area, as its platform places that.
            if (auto* container = Is<TWinControl>(control)) {
                TRect client = Offset(container->ClientArea(), {bounds.Left, bounds.Top});
                PaintChildren(*container, own, {client.Left, client.Top}, {client.Left - bounds.Left, client.Top - bounds.Top},
                              Intersect(visible, client));
            }
            CopyInto(target, own, {onTarget.Left, onTarget.Top});
            FLivePixels -= pixels;
        }
    }

private:
    // Controls without a window lie beneath those with one, as the platform draws them.
    static std::vector<TControl*> DrawingOrder(const TWinControl& parent)
    {
        std::vector<TControl*> order;
        for (int i = 0; i < parent.ControlCount(); ++i)
            if (!Is<TWinControl>(parent.Controls(i))) order.push_back(parent.Controls(i));
        for (int i = 0; i < parent.ControlCount(); ++i)
            if (Is<TWinControl>(parent.Controls(i))) order.push_back(parent.Controls(i));
        return order;
    }

    // The places of the controls inside Parent, as PaintChildren finds them, without drawing.
    void PlaceChildren(const TWinControl& parent, TPoint origin, const TRect& shown)
    {
        for (TControl* control : DrawingOrder(parent)) {
            if (IsHiddenPage(control)) continue;
            TRect bounds = Offset(FilePlace(control->Left(), control->Top(), control->Width(), control->Height()), origin);
            TRect visible = Intersect(bounds, shown);
            Picture.Places.push_back({control, bounds, visible});
            if (auto* container = Is<TWinControl>(control); container && visible.Right > visible.Left)
                PlaceChildren(*container, {bounds.Left, bounds.Top}, visible);
        }
    }

    static constexpr int64_t PixelBudget = int64_t(4) * MaxSide * MaxSide;
    int64_t FLivePixels = 0;
};

// Where a non-visual component is on its form: the position it keeps, else the one in the
// file (of a class that doesn't publish it), if either is given.
bool DesignerPosition(const TComponent* component, const TFormDocument* document, TPoint& at)
{
    if (KeptPosition(component, at)) return true;
    const TFormObject* node = document ? document->NodeOf(component) : nullptr;
    const TFormProperty* left = node ? node->FindProperty(u"Left") : nullptr;
    const TFormProperty* top = node ? node->FindProperty(u"Top") : nullptr;
    if (!left || !top || left->Value.Kind != TFormValueKind::vaInteger || top->Value.Kind != TFormValueKind::vaInteger)
        return false;
    at.X = int(std::clamp<int64_t>(left->Value.Integer(), -MaxSide, MaxSide));
    at.Y = int(std::clamp<int64_t>(top->Value.Integer(), -MaxSide, MaxSide));
    return true;
}

// The letters on a component's icon: the capitals of its class name after the T.
String IconLetters(const String& className)
{
    String letters;
    for (size_t i = 1; i < className.size() && letters.size() < 3; ++i)
        if (className[i] >= u'A' && className[i] <= u'Z') letters += className[i];
    return letters.empty() ? className.substr(0, 2) : letters;
}

// The face of a component's icon: a raised square with the letters of its class.
void DrawIconFace(TCanvas& canvas, const String& className, const TRect& icon, TFont* font)
{
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(icon);
    DrawRaisedBorder(canvas, icon);
    canvas.Font()->Assign(font);
    canvas.Font()->SetColor(clNavy);
    canvas.Font()->SetStyle(FontStyleBit(TFontStyle::fsBold));
    DrawTextIn(canvas, icon, IconLetters(className), TAlignment::taCenter);
}

void DrawIcon(TCanvas& canvas, const TComponent* component, const TRect& icon, TFont* font)
{
    DrawIconFace(canvas, component->ClassName(), icon, font);
    canvas.Font()->SetColor(clWindowText);
    canvas.Font()->SetStyle(0);
    String name = component->Name();
    int width = canvas.TextWidth(name);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.TextOut(icon.Left + (icon.Width() - width) / 2, icon.Bottom + 1, name);
}

enum class TCaptionButton { Close, Maximise, Minimise, Help };

// The font the system draws title bars and menu bars in.
TFont& SystemFont()
{
    static TFont font;
    return font;
}

// The captions of the visible top items of the form's main menu, in order.
std::vector<String> MainMenuCaptions(const TForm* form)
{
    std::vector<String> captions;
    const TMenuItem* items = form && form->Menu() ? form->Menu()->Items() : nullptr;
    for (int i = 0; items && i < items->Count(); ++i)
        if (items->Items(i)->Visible()) captions.push_back(items->Items(i)->Caption());
    return captions;
}

// A component placed by its package but not drawn by it: a box labelled with its name and class.
void DrawComponentBox(TCanvas& canvas, const TRect& box, const TComponent* component, TFont* font)
{
    canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(box);
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.FrameRect(box);
    canvas.Font()->Assign(font);
    canvas.Font()->SetColor(clBtnShadow);
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(Rect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1), box.Left + 3, box.Top + 2,
                    component->Name() + u": " + component->ClassName());
}

// The title bar's buttons as the platform shows them, right to left: none without the
// system menu; close; minimise and maximise together when either is asked for (the other
// one disabled) and the border has them; help where they are not.
std::vector<std::pair<TCaptionButton, bool>> CaptionButtons(const TComponent* root, TFormBorderStyle style)
{
    auto* form = dynamic_cast<const TForm*>(root);
    uint8_t icons = form ? form->BorderIcons() : uint8_t(1 << int(TBorderIcon::biSystemMenu) | 1 << int(TBorderIcon::biMinimize) |
                                                          1 << int(TBorderIcon::biMaximize));
    auto has = [&](TBorderIcon icon) { return (icons >> int(icon) & 1) != 0; };
    std::vector<std::pair<TCaptionButton, bool>> buttons;
    if (!has(TBorderIcon::biSystemMenu)) return buttons;
    buttons.push_back({TCaptionButton::Close, true});
    bool sizes = style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSingle ||
                 style == TFormBorderStyle::bsNone;
    if (sizes && (has(TBorderIcon::biMinimize) || has(TBorderIcon::biMaximize))) {
        buttons.push_back({TCaptionButton::Maximise, has(TBorderIcon::biMaximize)});
        buttons.push_back({TCaptionButton::Minimise, has(TBorderIcon::biMinimize)});
    } else if (has(TBorderIcon::biHelp)) {
        buttons.push_back({TCaptionButton::Help, true});
    }
    return buttons;
}

// The title bar's buttons, right to left from Right; a disabled one is drawn grey.
void DrawCaptionButtons(TCanvas& canvas, int right, int top, int height,
                        const std::vector<std::pair<TCaptionButton, bool>>& buttons)
{
    int side = height - 4;
    for (size_t i = 0; i < buttons.size(); ++i) {
        int left = right - 2 - int(i + 1) * (side + 2) - (i == 0 ? 0 : 2);
        TRect button = Rect(left, top + 2, left + side + 2, top + 2 + side);
        canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(button);
        TRect in = DrawRaisedBorder(canvas, button);
        TColor ink = buttons[i].second ? clBtnText : clGrayText;
        canvas.Pen()->SetColor(ink);
        int cx = (in.Left + in.Right) / 2, cy = (in.Top + in.Bottom) / 2;
        switch (buttons[i].first) {
        case TCaptionButton::Close:  // a cross
            for (int d = -3; d <= 3; ++d) {
                canvas.SetPixels(cx + d, cy + d, ink);
                canvas.SetPixels(cx + d, cy - d, ink);
            }
            break;
        case TCaptionButton::Maximise:  // a window
            canvas.Brush()->SetColor(ink);
            canvas.FrameRect(Rect(cx - 4, cy - 4, cx + 4, cy + 4));
            canvas.MoveTo(cx - 4, cy - 3);
            canvas.LineTo(cx + 4, cy - 3);
            break;
        case TCaptionButton::Minimise:  // a bar
            canvas.MoveTo(cx - 3, cy + 3);
            canvas.LineTo(cx + 3, cy + 3);
            break;
        case TCaptionButton::Help:
            canvas.Font()->Assign(&SystemFont());
            canvas.Font()->SetColor(ink);
            canvas.Font()->SetStyle(FontStyleBit(TFontStyle::fsBold));
            canvas.Brush()->SetStyle(TBrushStyle::bsClear);
            DrawTextIn(canvas, in, u"?", TAlignment::taCenter);
            break;
        }
    }
}

void DrawFrame(TCanvas& canvas, const TRect& frame, TFormBorderStyle style, const String& text,
               const std::vector<std::pair<TCaptionButton, bool>>& buttons)
{
    const TFormFrame metrics = FormFrame(style);
    int border = metrics.Border, caption = metrics.Caption;
    if (border > 0) {
        canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(frame);
        DrawRaisedBorder(canvas, frame);
    }
    if (caption <= 0) return;
    TRect title = Rect(frame.Left + border, frame.Top + border, frame.Right - border, frame.Top + border + caption - 1);
    // The title bar's colour runs from the active caption to its gradient end.
    TColor from = ColorToRGB(clActiveCaption), to = ColorToRGB(clGradientActiveCaption);
    int width = std::max(1, title.Width());
    for (int x = title.Left; x < title.Right; ++x) {
        int t = x - title.Left;
        canvas.Pen()->SetColor(RGB(GetRValue(from) + (GetRValue(to) - GetRValue(from)) * t / width,
                                   GetGValue(from) + (GetGValue(to) - GetGValue(from)) * t / width,
                                   GetBValue(from) + (GetBValue(to) - GetBValue(from)) * t / width));
        canvas.MoveTo(x, title.Top);
        canvas.LineTo(x, title.Bottom);
    }
    canvas.Font()->Assign(&SystemFont());  // the title's, whatever the form's
    canvas.Font()->SetColor(clCaptionText);
    canvas.Font()->SetStyle(FontStyleBit(TFontStyle::fsBold));
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    canvas.TextRect(Rect(title.Left + 4, title.Top, title.Right - int(buttons.size()) * title.Height(), title.Bottom),
                    title.Left + 4, title.Top + (title.Height() - canvas.TextHeight(text)) / 2, text);
    DrawCaptionButtons(canvas, title.Right, title.Top, title.Height(), buttons);
}

// The grid's dots in Area, the first of them at Origin.
void DrawGrid(TCanvas& canvas, const TRect& area, TPoint origin)
{
    // The first place at or after From that lies a whole number of steps from At.
    auto first = [](int from, int at) { return from + ((at - from) % GridStep + GridStep) % GridStep; };
    for (int y = first(area.Top, origin.Y); y < area.Bottom; y += GridStep)
        for (int x = first(area.Left, origin.X); x < area.Right; x += GridStep) canvas.SetPixels(x, y, clBlack);
}

bool SameRect(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TRect FilePlace(int64_t left, int64_t top, int64_t width, int64_t height)
{
    static constexpr int64_t Limit = int64_t(1) << 20;
    auto clamp = [](int64_t v) { return int(std::clamp(v, -Limit, Limit)); };
    return Rect(clamp(left), clamp(top), clamp(left + std::max<int64_t>(width, 0)), clamp(top + std::max<int64_t>(height, 0)));
}

const TFormPlace* TFormPicture::PlaceOf(const TComponent* component) const
{
    for (const TFormPlace& place : Places)
        if (place.Component == component) return &place;
    return nullptr;
}

namespace {

// The index of an integer kept property, or −1.
int KeptInteger(const TKeptProperties& kept, StringView name)
{
    for (size_t i = 0; i < kept.Properties().size(); ++i)
        if (SameText(kept.Properties()[i].Name, name) && kept.Properties()[i].Value.Kind == TFormValueKind::vaInteger)
            return int(i);
    return -1;
}

}  // namespace

bool KeptPosition(const TComponent* Component, TPoint& At)
{
    if (auto* nonVisual = dynamic_cast<const TNonVisualComponent*>(Component)) {
        At = {std::clamp(nonVisual->Left(), -MaxSide, MaxSide), std::clamp(nonVisual->Top(), -MaxSide, MaxSide)};
        return true;
    }
    const TKeptProperties* kept = dynamic_cast<const TControl*>(Component) ? nullptr : KeptPropertiesOf(Component);
    int left = kept ? KeptInteger(*kept, u"Left") : -1, top = kept ? KeptInteger(*kept, u"Top") : -1;
    if (left < 0 || top < 0) return false;
    At.X = int(std::clamp<int64_t>(kept->Properties()[size_t(left)].Value.Integer(), -MaxSide, MaxSide));
    At.Y = int(std::clamp<int64_t>(kept->Properties()[size_t(top)].Value.Integer(), -MaxSide, MaxSide));
    return true;
}

void SetKeptPosition(TComponent* Component, TPoint At)
{
    if (auto* nonVisual = Is<TNonVisualComponent>(Component)) {
        nonVisual->SetLeft(At.X);
        nonVisual->SetTop(At.Y);
        return;
    }
    TPoint now;
    if (!KeptPosition(Component, now)) return;
    TKeptProperties& kept = *KeptPropertiesOf(Component);
    if (At.X != now.X) kept.SetText(size_t(KeptInteger(kept, u"Left")), IntToStr(At.X));
    if (At.Y != now.Y) kept.SetText(size_t(KeptInteger(kept, u"Top")), IntToStr(At.Y));
}

bool AdapterBounds(const TComponent* Component, TRect& Bounds)
{
    if (dynamic_cast<const TControl*>(Component)) return false;
    TDesignAdapter* adapter = FindDesignAdapter(Component);
    return adapter && adapter->GetBounds(Component, Bounds);
}

bool IsNonVisual(const TComponent* Component, const TComponent* Root)
{
    TRect bounds;
    if (Component == Root || dynamic_cast<const TControl*>(Component) || AdapterBounds(Component, bounds)) return false;
    const TComponent* parent = Component->GetParentComponent();
    return parent == nullptr || parent == Root || dynamic_cast<const TControl*>(parent) != nullptr;
}

namespace {

// PaintForm, or with Previous and Area RepaintForm.
TFormPicture Paint(TComponent* Root, const TFormDocument* Document, TFormPicture* Previous, const TRect* Area)
{
    auto* form = Is<TWinControl>(Root);
    auto* customForm = Is<TCustomForm>(Root);
    const TFormObject* node = Document ? Document->NodeOf(Root) : nullptr;
    auto given = [&](StringView name) { return node && node->FindProperty(name); };
    // A root that is no form (a data module), or whose file gives it a tab order (a frame of
    // the program's own class: only a frame is placed inside a parent), has neither border
    // nor title bar.
    bool framed = customForm && !given(u"TabOrder");
    TFormBorderStyle style = framed ? customForm->BorderStyle() : TFormBorderStyle::bsNone;
    int border = FormFrame(style).Border, caption = FormFrame(style).Caption;
    TFont defaultFont;
    TFont* font = form ? form->Font() : &defaultFont;

    // What the form holds, for a form that gives no size, and where its icons go.
    int right = 0, bottom = 0;
    // Components that a package places and draws, with where they are.
    std::vector<std::pair<TComponent*, TRect>> adapted;
    std::vector<TComponent*> icons;
    std::vector<TPoint> iconPlaces;
    std::vector<bool> placed;
    for (int i = 0; form && i < form->ControlCount(); ++i) {
        const TControl* control = form->Controls(i);
        TRect r = FilePlace(control->Left(), control->Top(), control->Width(), control->Height());
        right = std::max(right, r.Right);
        bottom = std::max(bottom, r.Bottom);
    }
    for (int i = 0; i < Root->ComponentCount(); ++i) {
        TComponent* component = Root->Components(i);
        if (TRect bounds; AdapterBounds(component, bounds)) {
            TRect r = FilePlace(bounds.Left, bounds.Top, std::clamp(bounds.Width(), 1, MaxSide), std::clamp(bounds.Height(), 1, MaxSide));
            adapted.push_back({component, r});
            right = std::max(right, r.Right);
            bottom = std::max(bottom, r.Bottom);
        } else if (IsNonVisual(component, Root)) {
            TPoint at{};
            bool positioned = DesignerPosition(component, Document, at);
            // Inside a control of another library without a place: an item of that control.
            TComponent* parent = component->GetParentComponent();
            if (!positioned && parent && parent != Root) continue;
            placed.push_back(positioned);
            icons.push_back(component);
            iconPlaces.push_back(at);
            if (placed.back()) {
                right = std::max(right, at.X + ComponentIconSize);
                bottom = std::max(bottom, at.Y + ComponentIconSize + 14);
            }
        }
    }
    // Icons without a place go in a column beside what the form holds.
    int column = right + 2 * GridStep, next = GridStep;
    for (size_t i = 0; i < icons.size(); ++i) {
        if (placed[i]) continue;
        iconPlaces[i] = {column, next};
        next += ComponentIconSize + 24;
    }
    if (std::find(placed.begin(), placed.end(), false) != placed.end()) {
        right = std::max(right, column + ComponentIconSize + 24);
        bottom = std::max(bottom, next);
    }
    TPainter painter;
    TFormPicture& picture = painter.Picture;
    picture.OwnWidth = form && (given(u"ClientWidth") || given(u"Width") || (customForm && customForm->ClientWidthChanged()));
    picture.OwnHeight =
        form && (given(u"ClientHeight") || given(u"Height") || (customForm && customForm->ClientHeightChanged()));
    // A form's main menu lies between its title bar and its client area.
    std::vector<String> menu = framed ? MainMenuCaptions(Is<TForm>(Root)) : std::vector<String>{};
    int menuBar = menu.empty() ? 0 : MenuBarHeight;
    int width = right + 2 * GridStep, height = bottom + 2 * GridStep;
    // A form's Width and Height take in its frame; a frame's are its client area.
    if (picture.OwnWidth) width = customForm && (framed || given(u"ClientWidth")) ? customForm->ClientWidth() : form->Width();
    if (picture.OwnHeight)
        height = customForm && (framed || given(u"ClientHeight")) ? customForm->ClientHeight() - (given(u"ClientHeight") ? 0 : menuBar)
                                                                   : form->Height();
    width = std::clamp(width, 1, MaxSide);
    height = std::clamp(height, 1, MaxSide);
    picture.Frame =
        Rect(FormMargin, FormMargin, FormMargin + width + 2 * border, FormMargin + height + 2 * border + caption + menuBar);
    picture.Client = Rect(FormMargin + border, FormMargin + border + caption + menuBar, FormMargin + border + width,
                          FormMargin + border + caption + menuBar + height);
    // The client area drawn: all of it, or where a repaint asks for within the same frame.
    TRect drawn = picture.Client;
    const bool again = Previous && Area && Previous->Raster && SameRect(Previous->Frame, picture.Frame);
    if (again) {
        drawn = Intersect(*Area, picture.Client);
        painter.Clip = drawn;
        picture.Raster = std::move(Previous->Raster);
    } else {
        picture.Raster = std::make_unique<TBitmap>(picture.Frame.Right + FormMargin, picture.Frame.Bottom + FormMargin);
        TCanvas& canvas = *picture.Raster->Canvas();
        canvas.Brush()->SetColor(clAppWorkSpace);
        canvas.FillRect(Rect(0, 0, picture.Raster->Width(), picture.Raster->Height()));
        DrawFrame(canvas, picture.Frame, style, form ? form->Caption() : Root->Name(), CaptionButtons(Root, style));
        if (menuBar > 0) {
            canvas.Font()->Assign(&SystemFont());  // the menu's, whatever the form's
            DrawMenuBar(canvas, Rect(picture.Client.Left, picture.Client.Top - menuBar, picture.Client.Right, picture.Client.Top),
                        menu);
        }
    }
    TBitmap& raster = *picture.Raster;

    // The client area, with its grid, as one control whose children are the form's; Shift is
    // where the client area's corner lies on what is drawn.
    TPoint origin{picture.Client.Left, picture.Client.Top};
    TPoint shift{picture.Client.Left - drawn.Left, picture.Client.Top - drawn.Top};
    TBitmap client(std::max(drawn.Width(), 1), std::max(drawn.Height(), 1));
    client.Canvas()->Brush()->SetColor(form ? form->Color() : clBtnFace);
    client.Canvas()->FillRect(Rect(0, 0, client.Width(), client.Height()));
    DrawGrid(*client.Canvas(), Rect(0, 0, client.Width(), client.Height()), shift);
    picture.Places.push_back({Root, picture.Frame, picture.Frame});
    if (form) painter.PaintChildren(*form, client, origin, shift, picture.Client);
    auto onDrawn = [&](const TRect& bounds) { return drawn.Width() > 0 && Intersect(bounds, drawn).Right > 0; };
    for (const auto& [component, place] : adapted) {
        TRect bounds = Offset(place, origin);
        picture.Places.push_back({component, bounds, Intersect(bounds, picture.Client)});
        if (!onDrawn(bounds)) continue;
        // A component its package doesn't draw is a box with its name and class.
        std::unique_ptr<TBitmap> drawn = FindDesignAdapter(component)->Paint(component);
        if (!drawn) {
            drawn = std::make_unique<TBitmap>(place.Width(), place.Height());
            DrawComponentBox(*drawn->Canvas(), Rect(0, 0, place.Width(), place.Height()), component, font);
        }
        CopyInto(client, *drawn, {place.Left + shift.X, place.Top + shift.Y});
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        // A component on a frame inside the form has its place on that frame.
        TPoint at = iconPlaces[i];
        if (auto* holder = Is<TControl>(icons[i]->GetParentComponent()); holder && holder != Root) {
            TPoint offset = holder->ClientToForm({0, 0});
            at.X += offset.X;
            at.Y += offset.Y;
        }
        TRect icon = Rect(at.X, at.Y, at.X + ComponentIconSize, at.Y + ComponentIconSize);
        TRect bounds = Offset(icon, origin);
        picture.Places.push_back({icons[i], bounds, Intersect(bounds, picture.Client)});
        // The name below the icon is drawn too.
        if (onDrawn(Rect(bounds.Left - ComponentIconSize, bounds.Top, bounds.Right + ComponentIconSize, bounds.Bottom + 16)))
            DrawIcon(*client.Canvas(), icons[i], Offset(icon, shift), font);
    }
    if (drawn.Width() > 0 && drawn.Height() > 0) CopyInto(raster, client, {drawn.Left, drawn.Top});
    return std::move(painter.Picture);
}

}  // namespace

std::unique_ptr<TBitmap> ClassIcon(TClass Class, int Side)
{
    auto icon = std::make_unique<TBitmap>(Side, Side);
    TFont font;
    font.SetSize(std::max(6, Side / 4));
    DrawIconFace(*icon->Canvas(), Class->ClassName(), Rect(0, 0, Side, Side), &font);
    return icon;
}

TFormPicture PaintForm(TComponent* Root, const TFormDocument* Document)
{
    return Paint(Root, Document, nullptr, nullptr);
}

void RepaintForm(TFormPicture& Picture, TComponent* Root, const TFormDocument* Document, const TRect& Area)
{
    Picture = Paint(Root, Document, &Picture, &Area);
}
