// The control model: toolkit-neutral controls with the platform's properties and events.
// A front end (the headless driver, the Qt designer) mirrors the control tree, tells the
// model about user input through the input entry points below and learns of changes through
// the form's view hook.
#pragma once

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "rtl/Types.h"
#include "vcl/Graphics.h"
#include "vcl/Layout.h"
#include "vcl/LayoutProperties.h"
#include "vcl/Menus.h"

#include <cstdint>
#include <memory>

// ---- Input ----------------------------------------------------------------------------

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The shift state as the platform numbers its bits: ssLeft is bit 3.
enum TShiftStateFlag : uint16_t {
    ssShift = 1 << 0, ssAlt = 1 << 1, ssCtrl = 1 << 2, ssLeft = 1 << 3, ssRight = 1 << 4,
    ssMiddle = 1 << 5, ssDouble = 1 << 6
};
using TShiftState = uint16_t;

// Virtual key codes.
constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17,
                   VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
                   VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
                   VK_DELETE = 46;

QEV_EVENT(TMouseEvent, void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y))
QEV_EVENT(TMouseMoveEvent, void(TObject* Sender, TShiftState Shift, int X, int Y))
QEV_EVENT(TKeyEvent, void(TObject* Sender, uint16_t& Key, TShiftState Shift))
QEV_EVENT(TKeyPressEvent, void(TObject* Sender, char16_t& Key))

// Anchors: which edges of its parent a control keeps its distance to when the parent is
// resized. Bit n is the set element of ordinal n.
QEV_PLAIN_ENUM(TAnchorKind, uint8_t, akLeft, akTop, akRight, akBottom)
using TAnchors = uint8_t;
constexpr TAnchors AnchorBit(TAnchorKind kind) { return TAnchors(1u << kind); }
PTypeInfo TypeInfoTAnchors();

// Where a control lies in its parent: along an edge of what its siblings before it leave
// (alTop, alBottom, alLeft, alRight), over all that is left (alClient), or where its bounds
// say (alNone, and alCustom, which the platform leaves to the program).
QEV_ENUM(TAlign, uint8_t, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)

// How a control's text lies across its width.
QEV_ENUM(TAlignment, int, taLeftJustify, taRightJustify, taCenter)

// The mouse pointer over a control: the platform's cursors are the negative numbers
// (crHandPoint …), a program's own ones positive.
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;
PTypeInfo TypeInfoTCursor();

QEV_ENUM(TDragMode, int, dmManual, dmAutomatic)
QEV_ENUM(TDragKind, int, dkDrag, dkDock)
QEV_ENUM(TBiDiMode, int, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
QEV_ENUM(TStyleElement, int, seFont, seClient, seBorder)
PTypeInfo TypeInfoTStyleElements();
QEV_ENUM(TImeMode, int, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
         imSHanguel, imHanguel)
QEV_ENUM(TBorderStyle, int, bsNone, bsSingle)
QEV_ENUM(TScrollStyle, int, ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth)
QEV_ENUM(TEditCharCase, int, ecNormal, ecUpperCase, ecLowerCase)
QEV_ENUM(TVerticalAlignment, int, taAlignTop, taAlignBottom, taVerticalCenter)
QEV_ENUM(TBevelCut, int, bvNone, bvLowered, bvRaised, bvSpace)
QEV_ENUM(TBevelKind, int, bkNone, bkTile, bkSoft, bkFlat)
QEV_ENUM(TBevelEdge, int, beLeft, beTop, beRight, beBottom)
PTypeInfo TypeInfoTBevelEdges();

// Events that controls publish and a form file names, which the model itself never calls.
QEV_EVENT_NAME(TContextPopupEvent)
QEV_EVENT_NAME(TDragDropEvent)
QEV_EVENT_NAME(TDragOverEvent)
QEV_EVENT_NAME(TEndDragEvent)
QEV_EVENT_NAME(TStartDragEvent)
QEV_EVENT_NAME(TMouseWheelEvent)
QEV_EVENT_NAME(TMouseWheelUpDownEvent)
QEV_EVENT_NAME(TGestureEvent)
QEV_EVENT_NAME(TCanResizeEvent)
QEV_EVENT_NAME(TConstrainedResizeEvent)
QEV_EVENT_NAME(TUTF8KeyPressEvent)

// The platform's modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrClose = 8, mrHelp = 9, mrTryAgain = 10,
                       mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;
PTypeInfo TypeInfoTModalResult();

// ---- View hook ------------------------------------------------------------------------

class TControl;
class TWinControl;
class TCustomForm;

enum class TControlChange {
    ccChanged,      // a property or the list of children changed: read the control afresh
    ccInvalidated,  // the control's raster is out of date and will be painted soon
    ccPainted,      // the control's raster was painted
    ccDestroying    // the control is going away; forget it
};

// What a front end implements to mirror a form. Set on the form; every control of the form
// reports through it. Drawing on a canvas outside a paint (a marker drawn by a mouse
// handler) is not announced: a view shows the rasters afresh after each input it passed on.
class TControlView {
public:
    virtual void ControlChanged(TControl* Control, TControlChange Change) = 0;

protected:
    ~TControlView() = default;
};

// ---- TControl -------------------------------------------------------------------------

// A control: a component with a place in its parent, a text, colours and mouse input.
// Coordinates are pixels relative to the parent's top-left corner; a control's own mouse
// coordinates are relative to its own top-left corner.
class TControl : public TComponent {
    QEV_DECLARE_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner = nullptr);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    // Raises EInvalidOperation when Value is this control or one of its children.
    void SetParent(TWinControl* Value);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value)
    {
        FWidthRead |= IsLoading();
        SetBounds(FLeft, FTop, Value, FHeight);
    }
    void SetHeight(int Value)
    {
        FHeightRead |= IsLoading();
        SetBounds(FLeft, FTop, FWidth, Value);
    }
    // Whether the file that was read (or its ancestor's) gave the control's width, height.
    bool WidthRead() const { return FWidthRead; }
    bool HeightRead() const { return FHeightRead; }
    // Negative sizes become 0.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }
    // Between this control's coordinates and those of its form's top-left corner.
    TPoint ClientToForm(TPoint P) const;
    TPoint FormToClient(TPoint P) const;
    // The edges of its parent's client area that a control that isn't aligned keeps its
    // distance to when the parent is resized: with both edges of an axis it stretches, with
    // neither it keeps its centre in proportion. The distances are those of the bounds last
    // set (or read) and the parent's client size then.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    // An aligned control's bounds are its parent's to give (TWinControl::AlignControls): it
    // keeps only its size away from the edge it lies on (alTop: its height; alClient: none).
    // Anchors apply to controls that aren't aligned.
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // Whether its parent places it: aligned to an edge or the rest.
    bool IsAligned() const { return FAlign != TAlign::alNone && FAlign != TAlign::alCustom; }
    // Written when it isn't the class's own.
    bool AlignStored() const { return FAlign != DefaultAlign(); }

    // The layout rules of the platform of the form this control is on (vcl/Layout.h); the
    // VCL's for a control on no form.
    const TLayoutRules& LayoutRules() const;
    // With AlignWithMargins an aligned control keeps Margins round itself (the VCL).
    bool AlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool Value);
    TSpacing Margins() const;
    void SetMargins(const TSpacing& Value);
    // Every size a control takes, from a layout or a person, is within these; the sizes a
    // form file gives are taken as they are.
    TSizeLimits Constraints() const;
    void SetConstraints(const TSizeLimits& Value);
    // The LCL's space round the control (vcl/Layout.h).
    TBorderSpacing BorderSpacing() const;
    void SetBorderSpacing(const TBorderSpacing& Value);
    // The LCL's anchor sides: the side Kind of the control follows a side (or the centre) of
    // Control, a sibling or the parent, while Kind is among its Anchors. Cleared when Control goes.
    TControl* AnchorSideControl(TAnchorKind Kind) const;
    TAnchorSideReference AnchorSideReference(TAnchorKind Kind) const;
    void SetAnchorSide(TAnchorKind Kind, TControl* Control, TAnchorSideReference Reference);
    // The same as published objects (vcl/LayoutProperties.h): nullptr until made, which
    // setting one of their properties does.
    TMargins* MarginsPart() const { return Layout().Margins.get(); }
    TMargins* MakeMargins();
    TSizeConstraints* ConstraintsPart() const { return Layout().Constraints.get(); }
    TSizeConstraints* MakeConstraints();
    TControlBorderSpacing* BorderSpacingPart() const { return Layout().BorderSpacing.get(); }
    TControlBorderSpacing* MakeBorderSpacing();
    TAnchorSide* AnchorSidePart(TAnchorKind Kind) const { return Layout().AnchorSides[Kind].get(); }
    TAnchorSide* MakeAnchorSide(TAnchorKind Kind);
    // A control with AutoSize takes the size its content needs (a label its text's) when that
    // changes; the sizes a file gives are those its designer worked out, and stay.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Written when it isn't the class's own.
    bool AutoSizeStored() const { return FAutoSize != DefaultAutoSize(); }
    // The bounds the VCL's designer keeps beside those a layout gave (ExplicitLeft, -Top,
    // -Width, -Height: Index 0 to 3): stored where the file gives them, as it gives them.
    int ExplicitBound(int Index) const { return Layout().Explicit[Index & 3]; }
    bool ExplicitBoundGiven(int Index) const { return Layout().ExplicitGiven >> (Index & 3) & 1; }
    void SetExplicitBound(int Index, int Value);

    // A control that a designer names while its text is its name (or, new, still empty)
    // takes the new name as its text, as the platform's controls that show one do; not while
    // it is read, and not when its text is its own.
    void SetName(const String& Value) override;

    // Caption and Text are the same text; a class publishes the name it shows. Setting the
    // text it already has does nothing; another text calls TextChanged once, also when code
    // sets it.
    const String& Caption() const { return FText; }
    void SetCaption(const String& Value) { SetText(Value); }
    const String& Text() const { return FText; }
    void SetText(const String& Value);

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so are its parents up to a shown form.
    virtual bool Showing() const;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Enabled, and so are its parents: only such a control takes input.
    bool EnabledInTree() const;

    const String& Hint() const { return Extras().Hint; }
    void SetHint(const String& Value);
    // ShowHint follows the parent while ParentShowHint is True.
    bool ShowHint() const;
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    // Color follows the parent while ParentColor is True; setting Color clears ParentColor.
    TColor Color() const;
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // A colour that follows the parent's is the parent's to write.
    bool ColorStored() const { return !FParentColor; }
    // The font is copied from the parent while ParentFont is True (when the control gets
    // its parent, and whenever the parent's font changes); assigning a font, or setting one
    // of its fields, clears it, so that the control keeps what was set.
    TFont* Font() const { return &FFont; }
    void SetFont(TFont* Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    // A font that follows the parent's is the parent's to write.
    bool FontStored() const { return !FParentFont; }

    // Marks the control for painting; the application paints it when it next processes
    // messages, if it is showing then.
    void Invalidate();
    // Paints the control now if it is marked and showing.
    void Update();
    // Invalidate and Update: paints now when showing, else as soon as it shows.
    void Repaint();
    bool NeedsPaint() const { return FNeedsPaint; }
    // The raster that the control paints on, for controls that paint themselves (paint
    // boxes, grids), at the control's size; nullptr for controls that a front end draws
    // natively. It takes a new size only when it is next used, so that setting Width and
    // then Height (as the form reader does) makes one raster, and a control never shown
    // none.
    const TBitmap* Raster() const { return SizedRaster(); }

    // Input entry points: what a window system reports. They fire the control's events
    // and run its own reaction; a disabled control ignores them. Exceptions from handlers
    // pass to the caller (the dispatcher reports them through the application).
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // A left-button release inside the control that was pressed here is a click.
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Fires OnClick.
    virtual void Click();

    // The action the control follows (ActnList.h), nullptr when none; the menu that pops up
    // on a right click.
    TBasicAction* Action() const { return Extras().Action; }
    void SetAction(TBasicAction* Value);
    TPopupMenu* PopupMenu() const { return Extras().PopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);
    const TRareValues* RareValues() const override { return FExtras ? &FExtras->Rare : nullptr; }
    TRareValues& MakeRareValues() override { return OwnExtras().Rare; }
    // A value equal to the action's is the action's to write.
    bool CaptionStored() const;
    bool EnabledStored() const;
    bool HintStored() const;
    bool VisibleStored() const;

    const TNotifyEvent& OnClick() const { return Extras().OnClick; }
    void SetOnClick(const TNotifyEvent& Value) { OwnExtras().OnClick = Value; }
    const TMouseEvent& OnMouseDown() const { return Extras().OnMouseDown; }
    void SetOnMouseDown(const TMouseEvent& Value) { OwnExtras().OnMouseDown = Value; }
    const TMouseMoveEvent& OnMouseMove() const { return Extras().OnMouseMove; }
    void SetOnMouseMove(const TMouseMoveEvent& Value) { OwnExtras().OnMouseMove = Value; }
    const TMouseEvent& OnMouseUp() const { return Extras().OnMouseUp; }
    void SetOnMouseUp(const TMouseEvent& Value) { OwnExtras().OnMouseUp = Value; }

    void Loaded() override;
    // The form reader and writer see the parent control as the holder of the control.
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

protected:
    // The alignment that a control of the class has when it is made: tool bars lie at the
    // top of their parent, status bars at its bottom.
    virtual TAlign DefaultAlign() const { return TAlign::alNone; }
    // Whether a control of the class sizes itself when it is made: labels and edits do.
    virtual bool DefaultAutoSize() const { return false; }
    // The space that a control of the class keeps round itself until its file says other.
    virtual TBorderSpacing DefaultBorderSpacing() const { return {}; }
    // Takes the shared properties of the action the control follows; Reading: while the
    // form is read, only where the control has its own default (what the file gave stays).
    virtual void ActionChange(const TCustomAction* Action, bool Reading);
    const TCustomAction* LinkedAction() const { return Is<TCustomAction>(Extras().Action); }
    // Takes the bounds its content needs (TLayoutRules::AutoSizeBounds), when AutoSize is on
    // and the control is on a parent and isn't loading: when its text, its font or what lays
    // it out changes.
    // Whether its bounds changed.
    bool AdjustSize();
    // The text changed; the default tells the view.
    virtual void TextChanged();
    // Whether the control shows its name as its text when a designer names it: by default
    // one whose class publishes its Caption or Text.
    virtual bool TakesNameAsText() const;
    // Visible changed; the default tells the view and has what became visible painted.
    virtual void VisibleChanged();
    virtual void Paint() {}
    // Gives the control a raster of its size, for controls that paint themselves.
    void CreateRaster();
    TCanvas* RasterCanvas() const { return Extras().Raster ? SizedRaster()->Canvas() : nullptr; }
    void NotifyView(TControlChange Change);
    // Marks this control and everything inside it for painting (it has become visible).
    virtual void InvalidateTree();
    bool IsLoading() const { return (ComponentState() & csLoading) != 0; }
    void ParentFontChanged();

    void Notification(TComponent* Component, TOperation Operation) override;

private:
    friend class TWinControl;
    friend class TCustomForm;
    friend class TLayoutEngine;
    friend class TLayoutPart;
    friend class TAnchorSide;
    // The layout properties most controls leave as they are, made when the first is set,
    // each part when it is.
    struct TLayoutProps {
        std::unique_ptr<TMargins> Margins;
        std::unique_ptr<TSizeConstraints> Constraints;
        std::unique_ptr<TControlBorderSpacing> BorderSpacing;
        std::unique_ptr<TAnchorSide> AnchorSides[4];
        // What anchors to the parent keep distances from: the bounds and the parent's client
        // size when the bounds were last set.
        TRect Base;
        TPoint BaseParentSize;
        bool HasBase = false;
        uint8_t ExplicitGiven = 0;  // bit n: Explicit[n] was set
        int Explicit[4] = {};
        // Of a container: padding inside it, the LCL's child sizing, and the client size its
        // file gave (DesignSize, or the LCL's ClientWidth and ClientHeight), which its
        // children's anchors count from once it is read.
        std::unique_ptr<TPadding> Padding;
        std::unique_ptr<TControlChildSizing> ChildSizing;
        TPoint DesignClientSize;
        // 1: the width, 2: the height; 4, 8: FileFrame's; 16: DesignSize; 32, 64: ClientWidth's
        // and ClientHeight's, which a DesignSize gives no container
        uint8_t DesignClientGiven = 0;
        // What the file's own designer drew round the client area: the difference between
        // the outer and the client size the file gives (of a page control: its pages').
        TPoint FileFrame;
    };
    static const TLayoutProps NoLayout;
    const TLayoutProps& Layout() const { return FExtras && FExtras->Layout ? *FExtras->Layout : NoLayout; }
    TLayoutProps& OwnLayout();
    // Whether anchors to the parent move or size the control (its Anchors aren't the left
    // and top edges alone), so that it keeps what they count from.
    bool KeepsBase() const;
    // Records the bounds that anchors to the parent count from, with ParentSize the parent's
    // client size they belong to.
    void RecordBase(TPoint ParentSize);
    // The bounds were set by someone else than the parent's layout: the distances anchors
    // keep count from them now, and in the LCL siblings anchored to them follow.
    void BoundsSetFromOutside();
    // A part of the layout changed (TLayoutPart): the control is laid out anew.
    void LayoutChanged();
    // An anchor side follows Now instead of Old: only a control that a side follows tells
    // this one when it goes.
    void AnchorTargetChanged(TControl* Old, TControl* Now);
    // What most controls never set: the hint and the events, TWinControl's too, and the
    // raster of a control that paints itself. A form may have many thousand controls, so a
    // control makes this block when the first of them is set.
    struct TExtras {
        String Hint;
        std::unique_ptr<TBitmap> Raster;
        TBasicAction* Action = nullptr;
        TPopupMenu* PopupMenu = nullptr;
        TRareValues Rare;
        TNotifyEvent OnClick;
        TMouseEvent OnMouseDown;
        TMouseMoveEvent OnMouseMove;
        TMouseEvent OnMouseUp;
        TNotifyEvent OnEnter;
        TNotifyEvent OnExit;
        TKeyEvent OnKeyDown;
        TKeyPressEvent OnKeyPress;
        TKeyEvent OnKeyUp;
        std::unique_ptr<TLayoutProps> Layout;
    };
    static const TExtras NoExtras;
    const TExtras& Extras() const { return FExtras ? *FExtras : NoExtras; }
    TExtras& OwnExtras();
    TBitmap* SizedRaster() const;
    static void ActionChanged(TComponent* Client, const TCustomAction* Action);
    // An aligned control that is asked for new bounds while its parent can place it has the
    // parent place it with the size asked for (true); else the bounds are its own (false).
    bool ParentPlaces(int ALeft, int ATop, int AWidth, int AHeight);
    // Sets the bounds the layout gives, within the constraints.
    void Place(int ALeft, int ATop, int AWidth, int AHeight);
    // The bytes first, into the room that TComponent leaves at its end, then the widest;
    // the flags take a bit each.
    TAnchors FAnchors : 4 = AnchorBit(akLeft) | AnchorBit(akTop);
    bool FAutoSize : 1 = false;
    bool FAlignWithMargins : 1 = false;
    bool FWidthRead : 1 = false;
    bool FHeightRead : 1 = false;
    TAlign FAlign = TAlign::alNone;
    bool FVisible : 1 = true;
    bool FEnabled : 1 = true;
    bool FShowHint : 1 = false;
    bool FParentShowHint : 1 = true;
    bool FParentColor : 1 = false;
    bool FParentFont : 1 = true;
    bool FNeedsPaint : 1 = false;
    bool FLeftPressed : 1 = false;
    TWinControl* FParent = nullptr;
    std::unique_ptr<TExtras> FExtras;
    // The control's own font, changed in place through Font(): a field set anew makes the
    // control stop following its parent's font, and reaches the children that follow its.
    class TControlFont : public TFont {
    public:
        explicit TControlFont(TControl* control) : FControl(control) {}

    protected:
        void Changed() override;

    private:
        TControl* FControl;
    };
    mutable TControlFont FFont{this};
    String FText;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TColor FColor = clWindow;
};

// ---- TWinControl ----------------------------------------------------------------------

// A control that holds other controls and can have the keyboard focus.
class TWinControl : public TControl {
    QEV_DECLARE_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* AOwner = nullptr);
    // Destroys its child controls, as the platform does, whoever owns them.
    ~TWinControl() override;

    int ControlCount() const { return int(Children().Controls.size()); }
    TControl* Controls(int Index) const;
    void InsertControl(TControl* Control) { Control->SetParent(this); }
    void RemoveControl(TControl* Control);
    bool ContainsControl(const TControl* Control) const;
    // A child's place among the children, which is the order they are drawn and aligned in
    // (the first lies at the back); −1 for a control that isn't a child. Setting it moves the
    // child there (a place past the end: last, in front).
    int ControlIndex(const TControl* Control) const;
    void SetControlIndex(TControl* Control, int Index);

    // The position among the parent's focusable children; setting it moves the control
    // there (a value past the end moves it last).
    int TabOrder() const;
    void SetTabOrder(int Value);
    // The children in tab order.
    const std::vector<TWinControl*>& TabList() const;
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);

    // Showing and enabled up to its form.
    bool CanFocus() const;
    bool Focused() const;
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" when it can't.
    void SetFocus();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

    // Lays out the children as the platform does (TLayoutRules::Arrange): those at the top,
    // from its top down, then those at the bottom, from its bottom up, then at the left and
    // at the right, each kind in the order of their places (the platform's order breaking
    // ties), with their margins or border spacing and this control's padding; each alClient
    // child then takes what is left; then the children anchored to this control's edges or
    // to siblings. At design time hidden children take their place too, as they are shown.
    // Called when this control's size changes or a child's alignment, anchors, visibility or
    // size does; while the form is read, once it is loaded.
    void AlignControls();
    // Where the client area lies in this control's coordinates: the children's Left and Top
    // count from its top-left corner. Its size is the client size.
    TRect ClientArea() const;
    TPoint ClientOrigin() const;
    // Space inside the control's client area that aligned children leave free (the VCL).
    TSpacing Padding() const;
    void SetPadding(const TSpacing& Value);
    // The LCL's rules for the children (vcl/Layout.h).
    TChildSizing ChildSizing() const;
    void SetChildSizing(const TChildSizing& Value);
    // The same as published objects, made when first set.
    TPadding* PaddingPart() const { return Layout().Padding.get(); }
    TPadding* MakePadding();
    TControlChildSizing* ChildSizingPart() const { return Layout().ChildSizing.get(); }
    TControlChildSizing* MakeChildSizing();
    // The client size the form file gave (DesignSize, or the LCL's ClientWidth and
    // ClientHeight), a bit for each side given: the size the children's places belong to
    // when the form is read. Once it is read, setting it sets the client size.
    uint8_t DesignClientGiven() const { return Layout().DesignClientGiven; }
    TPoint DesignClientSize() const { return Layout().DesignClientSize; }
    void SetDesignClientWidth(int Value);
    void SetDesignClientHeight(int Value);
    // The client size now; written where the file gave it.
    int ClientAreaWidth() const { return ClientArea().Width(); }
    int ClientAreaHeight() const { return ClientArea().Height(); }
    bool DesignClientWidthGiven() const { return DesignClientGiven() & 32; }
    bool DesignClientHeightGiven() const { return DesignClientGiven() & 64; }
    // The frame round the client area that the file's designer drew, when the file gave
    // both sizes of each side (or of a page control's pages).
    bool HasFileFrame() const { return (DesignClientGiven() & 12) == 12; }
    TPoint FileFrame() const { return Layout().FileFrame; }

    // Keyboard input entry points, called by the form for its focused control. KeyDown
    // fires OnKeyDown and then runs the control's own reaction unless the handler set Key
    // to 0; a control that uses the key sets it to 0, so that the form does not treat it
    // as a dialog key (Enter, Escape, Tab). KeyPress does the same for a typed character.
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);

    // Pressing a mouse button on a focusable control focuses it.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    const TNotifyEvent& OnEnter() const { return Extras().OnEnter; }
    void SetOnEnter(const TNotifyEvent& Value) { OwnExtras().OnEnter = Value; }
    const TNotifyEvent& OnExit() const { return Extras().OnExit; }
    void SetOnExit(const TNotifyEvent& Value) { OwnExtras().OnExit = Value; }
    const TKeyEvent& OnKeyDown() const { return Extras().OnKeyDown; }
    void SetOnKeyDown(const TKeyEvent& Value) { OwnExtras().OnKeyDown = Value; }
    const TKeyPressEvent& OnKeyPress() const { return Extras().OnKeyPress; }
    void SetOnKeyPress(const TKeyPressEvent& Value) { OwnExtras().OnKeyPress = Value; }
    const TKeyEvent& OnKeyUp() const { return Extras().OnKeyUp; }
    void SetOnKeyUp(const TKeyEvent& Value) { OwnExtras().OnKeyUp = Value; }

protected:
    // The VCL's DesignSize, which the file gives as a list (kept as its text): the client
    // size the children's places belong to when the form is read, and written as the client
    // size is once that changes. Whether the file gave it.
    bool ReadDesignSize();
    void DesignSizeInStep();
    // While the form is read, the file gave a client size of Value on one side: the frame
    // round the client area is what the outer size it gave exceeds it by. A page's is its
    // page control's.
    virtual void FileClientSize(bool Horizontal, int Value);
    void SetFileFrame(bool Horizontal, int Frame);
    // A control that lays out its children in a way of its own (that the platform's rules
    // don't know) is left to do so: AlignControls leaves them where they are.
    void SetPlacesOwnChildren(bool Value) { FPlacesOwnChildren = Value; }
    // A child was added or removed (its Parent is already set or cleared).
    virtual void ControlInserted(TControl*) {}
    virtual void ControlRemoved(TControl*) {}
    void InvalidateTree() override;

private:
    friend class TControl;
    friend class TLayoutEngine;
    // AlignControls, with Moved (when not nullptr) asked to take MovedBounds.
    void PlaceChildren(const TControl* Moved, const TRect& MovedBounds);
    // Tells the tab list's controls from Begin up to End their places again.
    void RenumberTabs(size_t Begin, size_t End);
    // Puts the tab list in order when places were asked for and not yet given, or closes
    // the gaps that controls that left it made (TChildren).
    void SettleTabs() const;
    // The child controls, and those of them that can take the focus in tab order; made
    // with the first child (most controls have none).
    //
    // A form reader appends each child and then sets its TabOrder, which as a move costs
    // the distance moved: for many children whose tab order runs against the file's order,
    // the square of their number. So a place asked for by the child last in the list (a
    // child just appended, whose place is where it goes among those before it) is only
    // noted, in its FTabIndex, for the controls from TabList[Unsettled] on; the list is put
    // in order at once when it is next read or changed otherwise (SettleTabs). In the same
    // way a control that leaves the list, which would renumber all those after it, leaves a
    // gap (nullptr) that is closed when the list is next read or added to; a parent whose
    // tab order runs against its children's order loses them from the front. The places of
    // children being read are those their file gives among all of them, noted the same way
    // and taken as a whole (Read).
    struct TChildren {
        std::vector<TControl*> Controls;
        std::vector<TWinControl*> TabList;
        size_t Unsettled = SIZE_MAX;  // SIZE_MAX: the list is in order
        size_t Gaps = 0;              // never while places are unsettled
        bool Read = false;            // the places noted were read from a file (SetTabOrder)
    };
    static const TChildren NoChildren;
    const TChildren& Children() const { return FChildren ? *FChildren : NoChildren; }
    // In this order none leaves a hole, and the flag leaves room for a derived class's.
    int FTabIndex = -1;  // the place in the parent's tab list, so that TabOrder needn't search it
    std::unique_ptr<TChildren> FChildren;
    bool FTabStop = false;
    bool FAligning = false;  // AlignControls is placing the children: their bounds change no more
    bool FPlacesOwnChildren = false;  // SetPlacesOwnChildren
};

// The form that holds the control, or nullptr when it is on none.
TCustomForm* GetParentForm(const TControl* Control);

QEV_ENUM(TScrollBarStyle, int, ssRegular, ssFlat, ssHotTrack)

// A scrolling control's scroll bar along one side, as form files give it
// (HorzScrollBar.Range …).
class TControlScrollBar : public TPersistent {
    QEV_DECLARE_CLASS(TControlScrollBar)
public:
    TControlScrollBar() = default;
    void Assign(TPersistent* Source) override;

private:
    TColor FColor = clBtnHighlight;
    int FButtonSize = 0, FIncrement = 8, FMargin = 0, FPage = 80, FPosition = 0, FRange = 0, FSize = 0, FThumbSize = 0;
    TScrollBarStyle FStyle = TScrollBarStyle::ssRegular;
    bool FParentColor = true, FSmooth = false, FTracking = false, FVisible = true;
};
