#include "color/IWQEVPLANDsnColorDialog.h"

#include "formfile/Streaming.h"
#include "iwcolor/Iwcolor.h"

#include <cmath>
#include <limits>
#include <type_traits>

// The form resource's text, embedded by the build from IWQEVPLANDsnColorDialog.dfm.
extern const char TIWQEVPLANCOLORFORM[];

// The colour model's results depend on every step being rounded to a 64-bit significand.
static_assert(std::numeric_limits<long double>::digits == 64, "the colour model needs 80-bit extended reals");
#ifdef __FAST_MATH__
#error "the colour model must be built without fast math: its results depend on every rounding"
#endif

TIWQEVPLANColorForm* IWColorForm = nullptr;

namespace {

// The last index of the web colour table that the web grid shows.
constexpr int LastWebColorIndex = 142;
// The page of the custom colour picker.
constexpr int CustomColorsPageIndex = 2;
// Half the length of a stroke of the field's cross.
constexpr int MarkerArm = 10;

// Raises the re-entrancy guard for one write of controls and puts back what it was, also
// when the write raises.
class TInternalUICommand {
public:
    explicit TInternalUICommand(bool& Flag) : FFlag(Flag), FSaved(Flag) { FFlag = true; }
    ~TInternalUICommand() { FFlag = FSaved; }
    TInternalUICommand(const TInternalUICommand&) = delete;
    TInternalUICommand& operator=(const TInternalUICommand&) = delete;

private:
    bool& FFlag;
    bool FSaved;
};

// A channel from a real in 0 … 1, halves rounded up. A real with no integer near it (NaN,
// infinities, a saturation or brightness far out of range) gives 0, so the model never raises.
// The range checks are quiet comparisons: an ordered one (<) on a NaN raises the invalid-
// operation exception, which traps where traps are enabled.
int32_t Channel(long double X)
{
    long double v = X * 255 + 0.5L;
    return std::isless(std::fabs(v), 0x1p62L) ? int32_t(Trunc(v)) : 0;
}

// The hue reduced to its fractional part. Beyond 2^63 every extended real is a whole
// number, and NaN has no fraction: both give hue 0.
long double HueFraction(long double Hue)
{
    return std::isless(std::fabs(Hue), 0x1p63L) ? Hue - Floor(Hue) : 0;
}

TColor PackChannels(int32_t Red, int32_t Green, int32_t Blue)
{
    return TColor((uint32_t(Blue) << 16 & 0xFFFFFFu) | uint32_t(Green) << 8 | uint32_t(Red));
}

int CellIndex(const TDrawGrid* Grid, int ACol, int ARow)
{
    return ARow * Grid->ColCount() + ACol;
}

// Marks a cell without a colour.
void DrawNoColorCross(TCanvas* Canvas, const TRect& Rect)
{
    Canvas->Pen()->SetColor(clBlack);
    Canvas->MoveTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Right, Rect.Bottom);
    Canvas->MoveTo(Rect.Right, Rect.Top);
    Canvas->LineTo(Rect.Left, Rect.Bottom);
}

template <class T>
TPropInfo Control(String Name, T* TIWQEVPLANColorForm::*Field)
{
    return Property(std::move(Name), T::StaticClass()->ClassTypeInfo(), Field);
}

// The dialog's state, published read-only so that a host that knows the form only by its
// published properties (the command line, across the package boundary) can report it.
template <class R>
TPropInfo State(String Name, PTypeInfo Type, R (TIWQEVPLANColorForm::*Getter)() const)
{
    return Property(std::move(Name), Type, Getter, static_cast<void (TIWQEVPLANColorForm::*)(R)>(nullptr));
}

}  // namespace

QEV_DEFINE_CLASS(TIWQEVPLANColorForm, TForm,
    {
        Control(u"StatusBar1", &TIWQEVPLANColorForm::StatusBar1),
        Control(u"LabelSelection", &TIWQEVPLANColorForm::LabelSelection),
        Control(u"PaintBoxSelection", &TIWQEVPLANColorForm::PaintBoxSelection),
        Control(u"LabelIdent", &TIWQEVPLANColorForm::LabelIdent),
        Control(u"PageControl1", &TIWQEVPLANColorForm::PageControl1),
        Control(u"TabSheetWeb", &TIWQEVPLANColorForm::TabSheetWeb),
        Control(u"TabSheetSys", &TIWQEVPLANColorForm::TabSheetSys),
        Control(u"WebColorsGrid", &TIWQEVPLANColorForm::WebColorsGrid),
        Control(u"SysColorsGrid", &TIWQEVPLANColorForm::SysColorsGrid),
        Control(u"Button1", &TIWQEVPLANColorForm::Button1),
        Control(u"Button2", &TIWQEVPLANColorForm::Button2),
        Control(u"TabSheet1", &TIWQEVPLANColorForm::TabSheet1),
        Control(u"PaintBoxColor", &TIWQEVPLANColorForm::PaintBoxColor),
        Control(u"Label1", &TIWQEVPLANColorForm::Label1),
        Control(u"Label2", &TIWQEVPLANColorForm::Label2),
        Control(u"Label3", &TIWQEVPLANColorForm::Label3),
        Control(u"EditHue", &TIWQEVPLANColorForm::EditHue),
        Control(u"EditSat", &TIWQEVPLANColorForm::EditSat),
        Control(u"EditBright", &TIWQEVPLANColorForm::EditBright),
        Control(u"TrackBright", &TIWQEVPLANColorForm::TrackBright),
        Control(u"GridCustomColors", &TIWQEVPLANColorForm::GridCustomColors),
        Control(u"ButtonAdd", &TIWQEVPLANColorForm::ButtonAdd),
        Control(u"PaintBoxPickedColor", &TIWQEVPLANColorForm::PaintBoxPickedColor),
        Control(u"Label4", &TIWQEVPLANColorForm::Label4),
        Control(u"LabelR", &TIWQEVPLANColorForm::LabelR),
        Control(u"LabelG", &TIWQEVPLANColorForm::LabelG),
        Control(u"LabelB", &TIWQEVPLANColorForm::LabelB),
        Control(u"editRed", &TIWQEVPLANColorForm::editRed),
        Control(u"editGreen", &TIWQEVPLANColorForm::editGreen),
        Control(u"editBlue", &TIWQEVPLANColorForm::editBlue),
        State(u"Hue", TypeInfoInteger(), &TIWQEVPLANColorForm::Hue),
        State(u"Sat", TypeInfoInteger(), &TIWQEVPLANColorForm::Sat),
        State(u"Bright", TypeInfoInteger(), &TIWQEVPLANColorForm::Bright),
        State(u"Red", TypeInfoInteger(), &TIWQEVPLANColorForm::Red),
        State(u"Green", TypeInfoInteger(), &TIWQEVPLANColorForm::Green),
        State(u"Blue", TypeInfoInteger(), &TIWQEVPLANColorForm::Blue),
        State(u"PickedColor", TypeInfoTColor(), &TIWQEVPLANColorForm::PickedColor),
        State(u"MarkerX", TypeInfoInteger(), &TIWQEVPLANColorForm::MarkerX),
        State(u"MarkerY", TypeInfoInteger(), &TIWQEVPLANColorForm::MarkerY),
        State(u"SelectedIdentifier", TypeInfoString(), &TIWQEVPLANColorForm::SelectedIdentifier),
        State(u"SelectedColor", TypeInfoTColor(), &TIWQEVPLANColorForm::SelectedColor),
        State(u"CustomColors", TStringList::StaticClass()->ClassTypeInfo(), &TIWQEVPLANColorForm::CustomColors),
    },
    {
        Method(u"FormCreate", &TIWQEVPLANColorForm::FormCreate),
        Method(u"FormDestroy", &TIWQEVPLANColorForm::FormDestroy),
        Method(u"FormMouseMove", &TIWQEVPLANColorForm::FormMouseMove),
        Method(u"PaintBoxColorPaint", &TIWQEVPLANColorForm::PaintBoxColorPaint),
        Method(u"PaintBoxColorMouseMove", &TIWQEVPLANColorForm::PaintBoxColorMouseMove),
        Method(u"PaintBoxColorMouseDown", &TIWQEVPLANColorForm::PaintBoxColorMouseDown),
        Method(u"TrackBrightChange", &TIWQEVPLANColorForm::TrackBrightChange),
        Method(u"PaintBoxPickedColorPaint", &TIWQEVPLANColorForm::PaintBoxPickedColorPaint),
        Method(u"EditHueChange", &TIWQEVPLANColorForm::EditHueChange),
        Method(u"EditSatChange", &TIWQEVPLANColorForm::EditSatChange),
        Method(u"EditBrightChange", &TIWQEVPLANColorForm::EditBrightChange),
        Method(u"editRedChange", &TIWQEVPLANColorForm::editRedChange),
        Method(u"editGreenChange", &TIWQEVPLANColorForm::editGreenChange),
        Method(u"editBlueChange", &TIWQEVPLANColorForm::editBlueChange),
        Method(u"WebColorsGridDrawCell", &TIWQEVPLANColorForm::WebColorsGridDrawCell),
        Method(u"WebColorsGridMouseMove", &TIWQEVPLANColorForm::WebColorsGridMouseMove),
        Method(u"WebColorsGridSelectCell", &TIWQEVPLANColorForm::WebColorsGridSelectCell),
        Method(u"SysColorsGridDrawCell", &TIWQEVPLANColorForm::SysColorsGridDrawCell),
        Method(u"SysColorsGridMouseMove", &TIWQEVPLANColorForm::SysColorsGridMouseMove),
        Method(u"SysColorsGridSelectCell", &TIWQEVPLANColorForm::SysColorsGridSelectCell),
        Method(u"GridCustomColorsDrawCell", &TIWQEVPLANColorForm::GridCustomColorsDrawCell),
        Method(u"GridCustomColorsSelectCell", &TIWQEVPLANColorForm::GridCustomColorsSelectCell),
        Method(u"ButtonAddClick", &TIWQEVPLANColorForm::ButtonAddClick),
        Method(u"PaintBoxSelectionPaint", &TIWQEVPLANColorForm::PaintBoxSelectionPaint),
    })

// ---- Colour model ---------------------------------------------------------------------
// Every operation in the order written, each rounded to extended precision: the dialog's
// steps come out as they do on the platform only so.

TColor TIWQEVPLANColorForm::HSBtoRGB(long double Hue, long double Saturation, long double Brightness)
{
    int32_t red = 0, green = 0, blue = 0;
    if (Saturation == 0) {
        red = green = blue = Channel(Brightness);
    } else {
        long double h6 = HueFraction(Hue) * 6;
        long double f = h6 - Floor(h6);
        long double p = Brightness * (1 - Saturation);
        long double q = Brightness * (1 - Saturation * f);
        long double t = Brightness * (1 - Saturation * (1 - f));
        switch (Trunc(h6)) {
            case 0: red = Channel(Brightness); green = Channel(t); blue = Channel(p); break;
            case 1: red = Channel(q); green = Channel(Brightness); blue = Channel(p); break;
            case 2: red = Channel(p); green = Channel(Brightness); blue = Channel(t); break;
            case 3: red = Channel(p); green = Channel(q); blue = Channel(Brightness); break;
            case 4: red = Channel(t); green = Channel(p); blue = Channel(Brightness); break;
            case 5: red = Channel(Brightness); green = Channel(p); blue = Channel(q); break;
            default: break;  // not reached for a hue whose Floor fits: black
        }
    }
    return PackChannels(red, green, blue);
}

void TIWQEVPLANColorForm::DrawHueSatField(TBitmap& Raster, long double Brightness)
{
    // The channel that q or t (the sector's changing one) lands in, by sector; the other
    // two hold the brightness and p (HSBtoRGB's table). Packing cuts blue to the low 24
    // bits, as HSBtoRGB does for a channel out of its byte.
    constexpr int ChangingShift[6] = {8, 0, 16, 8, 0, 16};
    constexpr uint32_t ChangingMask[6] = {~0u, ~0u, 0xFFFFFFu, ~0u, ~0u, 0xFFFFFFu};
    // What HSBtoRGB works out from the hue alone, once per column: the sector and the
    // factor of the changing channel, f for q in odd sectors and 1 − f for t in even ones.
    // The factor is kept as two doubles whose extended sum is exactly it: its 64-bit
    // significand is 53 bits and the rest, and two double loads and an add cost a fraction
    // of one extended load, the field's most frequent operation.
    struct TColumn {
        int64_t Sector;
        double FactorHigh, FactorLow;
        long double Factor() const { return (long double)FactorHigh + FactorLow; }
    };
    TColumn columns[HueRange];
    for (int i = 0; i < HueRange; ++i) {
        long double h6 = HueFraction((long double)i / HueRange) * 6;
        long double f = h6 - Floor(h6);
        int64_t sector = Trunc(h6);
        long double factor = sector % 2 != 0 ? f : 1 - f;
        double high = double(factor);
        columns[i] = {sector, high, double(factor - high)};
    }
    const int width = Raster.Width();
    const int columnsOnRaster = std::min(HueRange, width - HueToX(0));
    if (columnsOnRaster <= 0) return;
    Raster.Changed({HueToX(0), SatToY(SatRange - 1), HueToX(HueRange - 1) + 1, SatToY(0) + 1});
    const int32_t full = Channel(Brightness);
    // Within 0 … 1 every changing channel lies in 0 … 255 and needs none of Channel's range
    // checks; any other brightness takes Channel itself, so the field is HSBtoRGB's at every
    // brightness.
    const bool unitBrightness = std::isgreaterequal(Brightness, 0.0L) && std::islessequal(Brightness, 1.0L);
    for (int n = SatRange - 1; n >= 0; --n) {
        const int y = SatToY(n);
        if (y >= Raster.Height()) continue;
        uint32_t* row = Raster.Pixels().data() + size_t(y) * size_t(width) + size_t(HueToX(0));
        const long double saturation = (long double)n / SatRange;
        if (saturation == 0) {
            std::fill_n(row, columnsOnRaster, uint32_t(PackChannels(full, full, full)));
            continue;
        }
        // p and the brightness depend on the row alone: each sector's colour but its
        // changing channel, packed once per row.
        const int32_t p = Channel(Brightness * (1 - saturation));
        const uint32_t rest[6] = {uint32_t(PackChannels(full, 0, p)), uint32_t(PackChannels(0, full, p)),
                                  uint32_t(PackChannels(p, full, 0)), uint32_t(PackChannels(p, 0, full)),
                                  uint32_t(PackChannels(0, p, full)), uint32_t(PackChannels(full, p, 0))};
        auto fillRow = [&](auto inUnitRange) {
            for (int i = 0; i < columnsOnRaster; ++i) {
                const TColumn& column = columns[i];
                if (column.Sector < 0 || column.Sector > 5) {
                    row[i] = 0;  // black, as HSBtoRGB gives past sector 5
                    continue;
                }
                const long double x = Brightness * (1 - saturation * column.Factor());
                if constexpr (inUnitRange) {
                    row[i] = rest[column.Sector] | uint32_t(x * 255 + 0.5L) << ChangingShift[column.Sector];
                } else {
                    const uint32_t v = uint32_t(Channel(x));
                    row[i] = rest[column.Sector] | (v << ChangingShift[column.Sector] & ChangingMask[column.Sector]);
                }
            }
        };
        if (unitBrightness) {
            fillRow(std::true_type{});
        } else {
            fillRow(std::false_type{});
        }
    }
}

void TIWQEVPLANColorForm::RGBToHSB(int32_t Red, int32_t Green, int32_t Blue, long double& Hue,
                                   long double& Saturation, long double& Brightness)
{
    int32_t max = std::max(std::max(Red, Green), Blue);
    int32_t min = std::min(std::min(Red, Green), Blue);
    long double brightness = (long double)max / 255;
    long double saturation = max != 0 ? (long double)(max - min) / max : 0;
    long double hue = 0;
    if (saturation != 0) {
        int32_t d = max - min;
        long double rc = (long double)(max - Red) / d;
        long double gc = (long double)(max - Green) / d;
        long double bc = (long double)(max - Blue) / d;
        long double h;
        if (Red == max)
            h = bc - gc;
        else if (Green == max)
            h = (rc + 2) - bc;
        else
            h = (gc + 4) - rc;
        hue = h / 6;
        if (hue < 0) hue = hue + 1;
    }
    Hue = hue;
    Saturation = saturation;
    Brightness = brightness;
}

int32_t TIWQEVPLANColorForm::HueToX(int32_t Hue)
{
    return Hue + 1;
}

int32_t TIWQEVPLANColorForm::SatToY(int32_t Sat)
{
    return SatRange - Sat;
}

int32_t TIWQEVPLANColorForm::XToHue(int32_t X)
{
    return X - 1;
}

int32_t TIWQEVPLANColorForm::YToSat(int32_t Y)
{
    return (SatRange - 1) - (Y - 1);
}

// ---- Life -----------------------------------------------------------------------------

TIWQEVPLANColorForm::TIWQEVPLANColorForm(TComponent* AOWner, TStringList* CustomProperties)
    : TForm(AOWner), FCustomColors(CustomProperties)
{
    ReadFormResource(TIWQEVPLANCOLORFORM);
    FX = -1;
    FY = -1;
    FIsMarkerEnabled = false;
}

TIWQEVPLANColorForm::~TIWQEVPLANColorForm()
{
    // Free has run FormDestroy already; a form deleted without it still frees its list.
    delete FSysColors;
}

void TIWQEVPLANColorForm::FormCreate(TObject*)
{
    PaintBoxColor->SetWidth(HueRange + 2);
    PaintBoxColor->SetHeight(SatRange + 2);
    TrackBright->SetMin(0);
    TrackBright->SetMax(BrightRange - 1);
    TrackBright->SetFrequency(10);
    SetHue(0);
    SetSat(0);
    SetBright(BrightRange / 2 + BrightRange / 4);
    CalcPickedColor(false);
    FSysColors = new TStringList();
    if (FCustomColors == nullptr) {
        FOwnCustomColors = std::make_unique<TStringList>();
        FCustomColors = FOwnCustomColors.get();
    }
    int slots = GridCustomColors->ColCount() * GridCustomColors->RowCount();
    while (FCustomColors->Count() < slots) FCustomColors->Add(String());
    GetColorValues([this](const String& S) { SystemColorsCallback(S); });
}

void TIWQEVPLANColorForm::FormDestroy(TObject*)
{
    delete FSysColors;
    FSysColors = nullptr;
}

void TIWQEVPLANColorForm::SystemColorsCallback(const String& S)
{
    FSysColors->Add(S);
}

// ---- Setters --------------------------------------------------------------------------

void TIWQEVPLANColorForm::SetHue(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FHue = Value;
    EditHue->SetText(IntToStr(Value));
}

void TIWQEVPLANColorForm::SetSat(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FSat = Value;
    EditSat->SetText(IntToStr(Value));
}

void TIWQEVPLANColorForm::SetBright(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FBright = Value;
    TrackBright->SetPosition(Value);
    EditBright->SetText(IntToStr(Value));
}

void TIWQEVPLANColorForm::SetRed(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FRed = Value;
    editRed->SetText(IntToStr(Value));
}

void TIWQEVPLANColorForm::SetGreen(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FGreen = Value;
    editGreen->SetText(IntToStr(Value));
}

void TIWQEVPLANColorForm::SetBlue(int32_t Value)
{
    TInternalUICommand internal(FIsInternalUICommand);
    FBlue = Value;
    editBlue->SetText(IntToStr(Value));
}

// ---- Picker ---------------------------------------------------------------------------

void TIWQEVPLANColorForm::CalcPickedColor(bool FromRGB)
{
    if (FromRGB) {
        long double hue, saturation, brightness;
        RGBToHSB(FRed, FGreen, FBlue, hue, saturation, brightness);
        SetHue(int32_t(Round(HueRange * hue)));
        SetSat(int32_t(Round(SatRange * saturation)));
        SetBright(int32_t(Round(BrightRange * brightness)));
        // Exactly the red, green and blue given, not the colour of the rounded steps.
        SetPickedColor(FRed | FGreen << 8 | FBlue << 16);
    } else {
        TColor c = HSBtoRGB((long double)FHue / HueRange, (long double)FSat / SatRange,
                            (long double)FBright / BrightRange);
        SetPickedColor(c);
        SetRed(c & 0xFF);
        SetGreen((c & 0xFF00) >> 8);
        SetBlue((c & 0xFF0000) >> 16);
    }
}

void TIWQEVPLANColorForm::SetPickedColor(TColor Value)
{
    FPickedColor = Value;
    PaintBoxPickedColor->Repaint();
}

void TIWQEVPLANColorForm::PaintBoxPickedColorPaint(TObject*)
{
    TCanvas* canvas = PaintBoxPickedColor->Canvas();
    canvas->Brush()->SetColor(FPickedColor);
    canvas->FillRect(Rect(0, 0, PaintBoxPickedColor->Width() - 1, PaintBoxPickedColor->Height() - 1));
}

void TIWQEVPLANColorForm::PaintBoxColorPaint(TObject*)
{
    TCanvas* canvas = PaintBoxColor->Canvas();
    int w = PaintBoxColor->Width(), h = PaintBoxColor->Height();
    canvas->Pen()->SetColor(clWhite);
    canvas->MoveTo(0, 0);
    canvas->LineTo(w - 1, 0);
    canvas->LineTo(w - 1, h - 1);
    canvas->LineTo(0, h - 1);
    canvas->LineTo(0, 0);
    // The field shows hue and saturation at the fixed brightness 0.75, so that brightness
    // changes never repaint it.
    DrawHueSatField(*canvas->Target(), 150.0L / 200);
    FIsMarkerEnabled = true;
    FX = -1;  // the paint wiped the cross
    FY = -1;
    DrawMarker();
}

void TIWQEVPLANColorForm::DrawCross(int X, int Y)
{
    TCanvas* canvas = PaintBoxColor->Canvas();
    canvas->MoveTo(X, Y - MarkerArm);
    canvas->LineTo(X, Y + MarkerArm);
    canvas->MoveTo(X - MarkerArm, Y);
    canvas->LineTo(X + MarkerArm, Y);
}

// The cross is drawn inverting, so drawing it again where it is erases it without a repaint.
void TIWQEVPLANColorForm::DrawMarker()
{
    if (!FIsMarkerEnabled) return;
    TPen* pen = PaintBoxColor->Canvas()->Pen();
    TPenMode mode = pen->Mode();
    pen->SetMode(TPenMode::pmNot);
    pen->SetColor(clBlack);
    if (FX != -1) DrawCross(FX, FY);
    FX = HueToX(FHue);
    FY = SatToY(FSat);
    DrawCross(FX, FY);
    pen->SetMode(mode);
}

void TIWQEVPLANColorForm::PaintBoxColorMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    if ((Shift & ssLeft) == 0) return;
    if (X < 1 || X > PaintBoxColor->Width() - 2 || Y < 1 || Y > PaintBoxColor->Height() - 2) return;
    SetHue(XToHue(X));
    SetSat(YToSat(Y));
    DrawMarker();
    CalcPickedColor(false);
}

void TIWQEVPLANColorForm::PaintBoxColorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) PaintBoxColorMouseMove(Sender, Shift, X, Y);
}

void TIWQEVPLANColorForm::TrackBrightChange(TObject*)
{
    if (FIsInternalUICommand) return;
    SetBright(TrackBright->Position());
    CalcPickedColor(false);
}

void TIWQEVPLANColorForm::TakeTypedValue(TEdit* Edit, int32_t Range, int32_t Current, TSetter Setter, bool FromRGB,
                                         bool MovesMarker)
{
    if (FIsInternalUICommand) return;  // the change came from a setter
    int32_t value = 0;
    bool valid = TryStrToInt(Edit->Text(), value) && 0 <= value && value < Range;
    if (Edit->Text().empty()) return;  // an emptied edit keeps the value until it is set
    if (valid) {
        (this->*Setter)(value);
        CalcPickedColor(FromRGB);
        if (MovesMarker) DrawMarker();
    } else {
        (this->*Setter)(Current);  // typed input that can't be used is reset silently
    }
}

void TIWQEVPLANColorForm::EditHueChange(TObject*)
{
    TakeTypedValue(EditHue, HueRange, FHue, &TIWQEVPLANColorForm::SetHue, false, true);
}

void TIWQEVPLANColorForm::EditSatChange(TObject*)
{
    TakeTypedValue(EditSat, SatRange, FSat, &TIWQEVPLANColorForm::SetSat, false, true);
}

void TIWQEVPLANColorForm::EditBrightChange(TObject*)
{
    // The field does not show brightness, so the marker stays.
    TakeTypedValue(EditBright, BrightRange, FBright, &TIWQEVPLANColorForm::SetBright, false, false);
}

void TIWQEVPLANColorForm::editRedChange(TObject*)
{
    TakeTypedValue(editRed, RedRange, FRed, &TIWQEVPLANColorForm::SetRed, true, true);
}

void TIWQEVPLANColorForm::editGreenChange(TObject*)
{
    TakeTypedValue(editGreen, GreenRange, FGreen, &TIWQEVPLANColorForm::SetGreen, true, true);
}

void TIWQEVPLANColorForm::editBlueChange(TObject*)
{
    TakeTypedValue(editBlue, BlueRange, FBlue, &TIWQEVPLANColorForm::SetBlue, true, true);
}

// ---- Palettes -------------------------------------------------------------------------

void TIWQEVPLANColorForm::WebColorsGridDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState)
{
    TCanvas* canvas = WebColorsGrid->Canvas();
    int index = CellIndex(WebColorsGrid, ACol, ARow);
    if (0 <= index && index <= LastWebColorIndex) {
        canvas->Brush()->SetColor(IWColors[index].Value);
        canvas->FillRect(Rect);
    } else {
        DrawNoColorCross(canvas, Rect);
    }
}

void TIWQEVPLANColorForm::WebColorsGridMouseMove(TObject*, TShiftState, int X, int Y)
{
    int col, row;
    WebColorsGrid->MouseToCell(X, Y, col, row);
    int index = CellIndex(WebColorsGrid, col, row);
    StatusBar1->SetSimpleText(0 <= index && index <= LastWebColorIndex ? String(IWColors[index].Name) : String());
}

void TIWQEVPLANColorForm::WebColorsGridSelectCell(TObject*, int ACol, int ARow, bool&)
{
    int index = CellIndex(WebColorsGrid, ACol, ARow);
    if (0 <= index && index <= LastWebColorIndex) SetSelectedIdentifier(IWColors[index].Name);
}

void TIWQEVPLANColorForm::SysColorsGridDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState)
{
    TCanvas* canvas = SysColorsGrid->Canvas();
    int index = CellIndex(SysColorsGrid, ACol, ARow);
    if (0 <= index && index < FSysColors->Count()) {
        TColor color = clBlack;
        IdentToColor(FSysColors->Strings(index), color);
        canvas->Brush()->SetColor(color);
        canvas->FillRect(Rect);
    } else {
        DrawNoColorCross(canvas, Rect);
    }
}

void TIWQEVPLANColorForm::SysColorsGridMouseMove(TObject*, TShiftState, int X, int Y)
{
    int col, row;
    SysColorsGrid->MouseToCell(X, Y, col, row);
    int index = CellIndex(SysColorsGrid, col, row);
    StatusBar1->SetSimpleText(0 <= index && index < FSysColors->Count() ? FSysColors->Strings(index) : String());
}

void TIWQEVPLANColorForm::SysColorsGridSelectCell(TObject*, int ACol, int ARow, bool&)
{
    int index = CellIndex(SysColorsGrid, ACol, ARow);
    if (0 <= index && index < FSysColors->Count()) SetSelectedIdentifier(FSysColors->Strings(index));
}

void TIWQEVPLANColorForm::GridCustomColorsDrawCell(TObject*, int ACol, int ARow, const TRect& Rect, TGridDrawState)
{
    TCanvas* canvas = GridCustomColors->Canvas();
    int index = CellIndex(GridCustomColors, ACol, ARow);
    if (0 <= index && index < FCustomColors->Count() && !FCustomColors->Strings(index).empty()) {
        canvas->Brush()->SetColor(StrToInt(FCustomColors->Strings(index)));
        canvas->FillRect(Rect);
    } else {
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Rect);
        DrawNoColorCross(canvas, Rect);
    }
}

void TIWQEVPLANColorForm::GridCustomColorsSelectCell(TObject*, int ACol, int ARow, bool&)
{
    const String& slot = FCustomColors->Strings(CellIndex(GridCustomColors, ACol, ARow));
    if (!slot.empty()) SetSelectedIdentifier(slot);
}

void TIWQEVPLANColorForm::ButtonAddClick(TObject*)
{
    int index = CellIndex(GridCustomColors, GridCustomColors->Col(), GridCustomColors->Row());
    FCustomColors->Put(index, u'$' + IntToHex(FPickedColor, 8));
    GridCustomColors->Repaint();
}

void TIWQEVPLANColorForm::FormMouseMove(TObject*, TShiftState, int, int)
{
    StatusBar1->SetSimpleText(String());
}

// ---- Selection ------------------------------------------------------------------------

void TIWQEVPLANColorForm::SetSelectedIdentifier(const String& Value)
{
    FSelectedIdentifier = Value;
    LabelIdent->SetCaption(u"Identifier: " + FSelectedIdentifier);
    if (!IdentToIWColor(FSelectedIdentifier, FSelectedColor)) {
        FSelectedColor = StrToInt(FSelectedIdentifier);
        if (PageControl1->ActivePageIndex() != CustomColorsPageIndex)
            PageControl1->SetActivePageIndex(CustomColorsPageIndex);
        SetRed(FSelectedColor & 0xFF);
        SetGreen((FSelectedColor & 0xFF00) >> 8);
        SetBlue((FSelectedColor & 0xFF0000) >> 16);
        SetPickedColor(FSelectedColor);  // the whole number at first, top byte included
        CalcPickedColor(true);
    }
    PaintBoxSelection->Repaint();
}

void TIWQEVPLANColorForm::PaintBoxSelectionPaint(TObject*)
{
    if (FSelectedIdentifier.empty()) return;
    TCanvas* canvas = PaintBoxSelection->Canvas();
    canvas->Brush()->SetColor(FSelectedColor);
    // The box's last column and row stay unpainted.
    canvas->FillRect(Rect(0, 0, PaintBoxSelection->Width() - 1, PaintBoxSelection->Height() - 1));
}

// The unit's entries share one counter, so that repeated calls act once per load.
namespace {
int InitCount = 0;
}  // namespace

void IWQEVPLANDsnColorDialogInitialization()
{
    --InitCount;  // nothing to set up
}

void IWQEVPLANDsnColorDialogFinalization()
{
    ++InitCount;  // nothing to release
}
