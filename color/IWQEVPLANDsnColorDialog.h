// The colour dialog of the web colour property editor: web, system and custom colour
// palettes, a hue/saturation/brightness picker and the colour model behind it.
#pragma once

#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Grids.h"
#include "vcl/StdCtrls.h"

#include <memory>

// The picker's integer scales. Hue, saturation and brightness steps run from 0 to the
// scale − 1 where the user enters them; steps computed from red, green and blue may reach
// the scale itself.
constexpr int32_t HueRange = 200;
constexpr int32_t SatRange = 200;
constexpr int32_t BrightRange = 200;
constexpr int32_t RedRange = 256;
constexpr int32_t GreenRange = 256;
constexpr int32_t BlueRange = 256;

// Made from its form resource TIWQEVPLANCOLORFORM (through CreateForm, so that OnCreate
// runs once the object is complete) and freed with Free. Its result is SelectedIdentifier.
class TIWQEVPLANColorForm : public TForm {
    QEV_DECLARE_CLASS(TIWQEVPLANColorForm)
public:
    // CustomProperties: the custom colour slots, which stay the caller's; nil makes the
    // form use a list of its own, freed with it.
    TIWQEVPLANColorForm(TComponent* AOWner, TStringList* CustomProperties);
    ~TIWQEVPLANColorForm() override;

    // ---- Colour model: depends on its arguments alone ----
    // Hue in turns (wrapped into [0, 1)), saturation and brightness in 0 … 1. Never raises:
    // a hue without a fractional part to take (NaN, infinities) gives the colour of hue 0.
    static TColor HSBtoRGB(long double Hue, long double Saturation, long double Brightness);
    // The hue/saturation field: pixel (HueToX(h), SatToY(s)) of Raster becomes, bit for
    // bit, HSBtoRGB(h ÷ HueRange, s ÷ SatRange, Brightness) for every step h and s below
    // the scales and a Brightness in 0 … 1; the frame and what lies off the raster are left
    // alone. What depends on the column alone or the row alone is worked out once.
    static void DrawHueSatField(TBitmap& Raster, long double Brightness);
    // Red, green and blue in 0 … 255.
    static void RGBToHSB(int32_t Red, int32_t Green, int32_t Blue, long double& Hue, long double& Saturation,
                         long double& Brightness);
    // Between steps and pixels of the hue/saturation field, which lies inside a one-pixel
    // frame with saturation growing upward.
    static int32_t HueToX(int32_t Hue);
    static int32_t SatToY(int32_t Sat);
    static int32_t XToHue(int32_t X);
    static int32_t YToSat(int32_t Y);

    // The selection: an identifier the web colour lookup knows, or a colour number text,
    // which also loads the picker. A text that is neither raises EConvertError, leaving the
    // identifier and its label set and everything else as it was.
    const String& SelectedIdentifier() const { return FSelectedIdentifier; }
    void SetSelectedIdentifier(const String& Value);

    // Each writes its field and its controls with the change handlers held off.
    void SetHue(int32_t Value);
    void SetSat(int32_t Value);
    void SetBright(int32_t Value);
    void SetRed(int32_t Value);
    void SetGreen(int32_t Value);
    void SetBlue(int32_t Value);
    // True: hue, saturation and brightness from red, green and blue; False: the other way.
    // Either way the picked colour follows.
    void CalcPickedColor(bool FromRGB);
    void SetPickedColor(TColor Value);
    // Moves the field's cross to the current hue and saturation, by inversion.
    void DrawMarker();

    // What the dialog holds, for the front ends that report it.
    int32_t Hue() const { return FHue; }
    int32_t Sat() const { return FSat; }
    int32_t Bright() const { return FBright; }
    int32_t Red() const { return FRed; }
    int32_t Green() const { return FGreen; }
    int32_t Blue() const { return FBlue; }
    TColor PickedColor() const { return FPickedColor; }
    TColor SelectedColor() const { return FSelectedColor; }
    // The centre of the cross on the field; X is −1 while none is drawn.
    int32_t MarkerX() const { return FX; }
    int32_t MarkerY() const { return FY; }
    bool IsMarkerEnabled() const { return FIsMarkerEnabled; }
    bool IsInternalUICommand() const { return FIsInternalUICommand; }
    const TStringList* SysColors() const { return FSysColors; }
    TStringList* CustomColors() const { return FCustomColors; }

    // ---- Event handlers, bound by the form resource ----
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SystemColorsCallback(const String& S);

    void PaintBoxColorPaint(TObject* Sender);
    void PaintBoxColorMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void PaintBoxColorMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void TrackBrightChange(TObject* Sender);
    void PaintBoxPickedColorPaint(TObject* Sender);
    void EditHueChange(TObject* Sender);
    void EditSatChange(TObject* Sender);
    void EditBrightChange(TObject* Sender);
    void editRedChange(TObject* Sender);
    void editGreenChange(TObject* Sender);
    void editBlueChange(TObject* Sender);

    void WebColorsGridDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void WebColorsGridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void WebColorsGridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void SysColorsGridDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void SysColorsGridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void SysColorsGridSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void GridCustomColorsDrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    void GridCustomColorsSelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void ButtonAddClick(TObject* Sender);
    void PaintBoxSelectionPaint(TObject* Sender);

    // ---- The controls of the form resource, owned by the form ----
    TStatusBar* StatusBar1 = nullptr;
    TLabel* LabelSelection = nullptr;
    TPaintBox* PaintBoxSelection = nullptr;
    TLabel* LabelIdent = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheetWeb = nullptr;
    TTabSheet* TabSheetSys = nullptr;
    TDrawGrid* WebColorsGrid = nullptr;
    TDrawGrid* SysColorsGrid = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TPaintBox* PaintBoxColor = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EditHue = nullptr;
    TEdit* EditSat = nullptr;
    TEdit* EditBright = nullptr;
    TTrackBar* TrackBright = nullptr;
    TDrawGrid* GridCustomColors = nullptr;
    TButton* ButtonAdd = nullptr;
    TPaintBox* PaintBoxPickedColor = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* LabelR = nullptr;
    TLabel* LabelG = nullptr;
    TLabel* LabelB = nullptr;
    TEdit* editRed = nullptr;
    TEdit* editGreen = nullptr;
    TEdit* editBlue = nullptr;

private:
    using TSetter = void (TIWQEVPLANColorForm::*)(int32_t);
    // What the six edits share: take the typed value when it is an integer below Range,
    // ignore an emptied edit, and show the current value again otherwise.
    void TakeTypedValue(TEdit* Edit, int32_t Range, int32_t Current, TSetter Setter, bool FromRGB, bool MovesMarker);
    void DrawCross(int X, int Y);

    int32_t FBlue = 0;
    int32_t FRed = 0;
    int32_t FGreen = 0;
    bool FIsInternalUICommand = false;
    TStringList* FSysColors = nullptr;
    TStringList* FCustomColors = nullptr;
    String FSelectedIdentifier;
    TColor FSelectedColor = 0;
    int32_t FHue = 0;
    int32_t FSat = 0;
    int32_t FBright = 0;
    TColor FPickedColor = 0;
    int32_t FX = -1;
    int32_t FY = -1;
    bool FIsMarkerEnabled = false;
    // The slot list made when the form was given none.
    std::unique_ptr<TStringList> FOwnCustomColors;
};

// The unit's form variable; the editor works with dialogs of its own and leaves it nil.
extern TIWQEVPLANColorForm* IWColorForm;

// The unit's entries in the package's unit table.
void IWQEVPLANDsnColorDialogInitialization();
void IWQEVPLANDsnColorDialogFinalization();
