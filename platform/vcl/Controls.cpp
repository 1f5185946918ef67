#include "vcl/Controls.h"

#include "formfile/Streaming.h"
#include "formfile/UnknownClasses.h"
#include "vcl/Forms.h"

#include <algorithm>
#include <climits>
#include <cstdint>

QEV_EVENT_TYPEINFO(TMouseEvent)
QEV_EVENT_TYPEINFO(TMouseMoveEvent)
QEV_EVENT_TYPEINFO(TKeyEvent)
QEV_EVENT_TYPEINFO(TKeyPressEvent)
QEV_ENUM_TYPEINFO(TAnchorKind)

PTypeInfo TypeInfoTAnchors()
{
    static const TTypeInfo info = SetTypeInfo(u"TAnchors", TypeInfo<TAnchorKind>());
    return &info;
}

QEV_ENUM_TYPEINFO(TAlign)
QEV_ENUM_TYPEINFO(TAlignment)

QEV_ENUM_TYPEINFO(TDragMode)
QEV_ENUM_TYPEINFO(TDragKind)
QEV_ENUM_TYPEINFO(TBiDiMode)
QEV_ENUM_TYPEINFO(TStyleElement)
QEV_ENUM_TYPEINFO(TImeMode)
QEV_ENUM_TYPEINFO(TBorderStyle)
QEV_ENUM_TYPEINFO(TScrollStyle)
QEV_ENUM_TYPEINFO(TEditCharCase)
QEV_ENUM_TYPEINFO(TVerticalAlignment)
QEV_ENUM_TYPEINFO(TBevelCut)
QEV_ENUM_TYPEINFO(TBevelKind)
QEV_ENUM_TYPEINFO(TBevelEdge)
QEV_EVENT_TYPEINFO(TContextPopupEvent)
QEV_EVENT_TYPEINFO(TDragDropEvent)
QEV_EVENT_TYPEINFO(TDragOverEvent)
QEV_EVENT_TYPEINFO(TEndDragEvent)
QEV_EVENT_TYPEINFO(TStartDragEvent)
QEV_EVENT_TYPEINFO(TMouseWheelEvent)
QEV_EVENT_TYPEINFO(TMouseWheelUpDownEvent)
QEV_EVENT_TYPEINFO(TGestureEvent)
QEV_EVENT_TYPEINFO(TCanResizeEvent)
QEV_EVENT_TYPEINFO(TConstrainedResizeEvent)
QEV_EVENT_TYPEINFO(TUTF8KeyPressEvent)

PTypeInfo TypeInfoTStyleElements()
{
    static const TTypeInfo info = SetTypeInfo(u"TStyleElements", TypeInfo<TStyleElement>());
    return &info;
}

PTypeInfo TypeInfoTBevelEdges()
{
    static const TTypeInfo info = SetTypeInfo(u"TBevelEdges", TypeInfo<TBevelEdge>());
    return &info;
}

namespace {

// The platform's cursors by name, as form files give them.
constexpr TIdentMapEntry CursorIdents[] = {
    {crDefault, u"crDefault"}, {crArrow, u"crArrow"}, {crCross, u"crCross"}, {crIBeam, u"crIBeam"},
    {crSizeNESW, u"crSizeNESW"}, {crSizeNS, u"crSizeNS"}, {crSizeNWSE, u"crSizeNWSE"}, {crSizeWE, u"crSizeWE"},
    {crUpArrow, u"crUpArrow"}, {crHourGlass, u"crHourGlass"}, {crDrag, u"crDrag"}, {crNoDrop, u"crNoDrop"},
    {crHSplit, u"crHSplit"}, {crVSplit, u"crVSplit"}, {crMultiDrag, u"crMultiDrag"}, {crSQLWait, u"crSQLWait"},
    {crNo, u"crNo"}, {crAppStart, u"crAppStart"}, {crHelp, u"crHelp"}, {crHandPoint, u"crHandPoint"},
    {crSizeAll, u"crSizeAll"}, {crNone, u"crNone"}, {crSizeAll, u"crSize"},
    // Lazarus's own: the edges and corners a window is sized by.
    {-23, u"crSizeNW"}, {-24, u"crSizeN"}, {-25, u"crSizeNE"}, {-26, u"crSizeW"}, {-27, u"crSizeE"},
    {-28, u"crSizeSW"}, {-29, u"crSizeS"}, {-30, u"crSizeSE"}};

bool IdentToCursor(StringView ident, int& cursor)
{
    return IdentToInt(ident, cursor, CursorIdents);
}

bool CursorToIdent(int cursor, String& ident)
{
    return IntToIdent(cursor, ident, CursorIdents);
}

}  // namespace

PTypeInfo TypeInfoTCursor()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TCursor", -32768, 32767};
    [[maybe_unused]] static const bool named = (RegisterIntegerConsts(&info, IdentToCursor, CursorToIdent), true);
    return &info;
}

PTypeInfo TypeInfoTModalResult()
{
    static const TTypeInfo info{TTypeKind::tkInteger, u"TModalResult", MinInt, MaxInt};
    return &info;
}

// ---- TControl -------------------------------------------------------------------------

namespace {

// ExplicitLeft, ExplicitTop, ExplicitWidth or ExplicitHeight: written where the file gave it.
TPropInfo ExplicitBoundProperty(String name, int index)
{
    TPropInfo prop;
    prop.Name = std::move(name);
    prop.PropType = TypeInfoInteger();
    prop.Get = [index](const TObject* o) { return TValue(int64_t(static_cast<const TControl*>(o)->ExplicitBound(index))); };
    prop.Set = [index](TObject* o, const TValue& v) {
        static_cast<TControl*>(o)->SetExplicitBound(index, int(std::get<int64_t>(v)));
    };
    prop.NoDefault = true;
    prop.IsStored = [index](const TObject* o) { return static_cast<const TControl*>(o)->ExplicitBoundGiven(index); };
    return prop;
}

TPropInfo AnchorSideProperty(String name, TAnchorKind kind)
{
    TPropInfo prop;
    prop.Name = std::move(name);
    prop.PropType = TAnchorSide::StaticClass()->ClassTypeInfo();
    prop.Get = [kind](const TObject* o) { return TValue(static_cast<TObject*>(static_cast<const TControl*>(o)->AnchorSidePart(kind))); };
    prop.Make = [kind](TObject* o) -> TObject* { return static_cast<TControl*>(o)->MakeAnchorSide(kind); };
    return prop;
}

}  // namespace

QEV_DEFINE_CLASS(TControl, TComponent,
                 {NoDefault(Property(u"Left", TypeInfoInteger(), &TControl::Left, &TControl::SetLeft)),
                  NoDefault(Property(u"Top", TypeInfoInteger(), &TControl::Top, &TControl::SetTop)),
                  NoDefault(Property(u"Width", TypeInfoInteger(), &TControl::Width, &TControl::SetWidth)),
                  NoDefault(Property(u"Height", TypeInfoInteger(), &TControl::Height, &TControl::SetHeight)),
                  StoredWhen(NoDefault(Property(u"Align", &TControl::Align, &TControl::SetAlign)),
                                                &TControl::AlignStored),
                  Property(u"Anchors", TypeInfoTAnchors(), &TControl::Anchors, &TControl::SetAnchors),
                  VclOnly(Property(u"AlignWithMargins", &TControl::AlignWithMargins, &TControl::SetAlignWithMargins)),
                  LclOnly(AnchorSideProperty(u"AnchorSideLeft", akLeft)),
                  LclOnly(AnchorSideProperty(u"AnchorSideTop", akTop)),
                  LclOnly(AnchorSideProperty(u"AnchorSideRight", akRight)),
                  LclOnly(AnchorSideProperty(u"AnchorSideBottom", akBottom)),
                  StoredWhen(NoDefault(Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize)),
                             &TControl::AutoSizeStored),
                  LclOnly(MadeWhenSet(u"BorderSpacing", &TControl::BorderSpacingPart, &TControl::MakeBorderSpacing)),
                  MadeWhenSet(u"Constraints", &TControl::ConstraintsPart, &TControl::MakeConstraints),
                  VclOnly(ExplicitBoundProperty(u"ExplicitLeft", 0)),
                  VclOnly(ExplicitBoundProperty(u"ExplicitTop", 1)),
                  VclOnly(ExplicitBoundProperty(u"ExplicitWidth", 2)),
                  VclOnly(ExplicitBoundProperty(u"ExplicitHeight", 3)),
                  VclOnly(MadeWhenSet(u"Margins", &TControl::MarginsPart, &TControl::MakeMargins)),
                  StoredWhen(NoDefault(Property(u"Color", TypeInfoTColor(), &TControl::Color, &TControl::SetColor)),
                                                &TControl::ColorStored),
                  StoredWhen(Property(u"Enabled", &TControl::Enabled, &TControl::SetEnabled), &TControl::EnabledStored),
                  StoredWhen(Property(u"Font", &TControl::Font, &TControl::SetFont), &TControl::FontStored),
                  StoredWhen(Property(u"Hint", &TControl::Hint, &TControl::SetHint), &TControl::HintStored),
                  NoDefault(Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor)),
                  Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont),
                  Property(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint),
                  Property(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint),
                  StoredWhen(Property(u"Visible", &TControl::Visible, &TControl::SetVisible), &TControl::VisibleStored),
                  Property(u"OnClick", &TControl::OnClick, &TControl::SetOnClick),
                  Property(u"OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown),
                  Property(u"OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove),
                  Property(u"OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp),
                  Property(u"Action", &TControl::Action, &TControl::SetAction),
                  Property(u"PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu),
                  // What most controls never set.
                  RareProperty(u"BiDiMode", TypeInfo<TBiDiMode>(), int64_t(TBiDiMode::bdLeftToRight)),
                  RareProperty(u"Cursor", TypeInfoTCursor(), int64_t(crDefault)),
                  RareProperty(u"DragCursor", TypeInfoTCursor(), int64_t(crDrag)),
                  RareProperty(u"DragKind", TypeInfo<TDragKind>(), int64_t(TDragKind::dkDrag)),
                  RareProperty(u"DragMode", TypeInfo<TDragMode>(), int64_t(TDragMode::dmManual)),
                  RareProperty(u"HelpContext", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"HelpKeyword", TypeInfoString(), String()),
                  RareProperty(u"HelpType", TypeInfo<THelpType>(), int64_t(THelpType::htContext)),
                  RareProperty(u"ParentBiDiMode", TypeInfoBoolean(), int64_t(1)),
                  VclOnly(RareProperty(u"StyleElements", TypeInfoTStyleElements(), int64_t(7))),
                  RareProperty(u"OnCanResize", TypeInfo<TCanResizeEvent>(), TMethodValue()),
                  LclOnly(RareProperty(u"OnChangeBounds", TypeInfo<TNotifyEvent>(), TMethodValue())),
                  RareProperty(u"OnConstrainedResize", TypeInfo<TConstrainedResizeEvent>(), TMethodValue()),
                  RareProperty(u"OnContextPopup", TypeInfo<TContextPopupEvent>(), TMethodValue()),
                  RareProperty(u"OnDblClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDragDrop", TypeInfo<TDragDropEvent>(), TMethodValue()),
                  RareProperty(u"OnDragOver", TypeInfo<TDragOverEvent>(), TMethodValue()),
                  LclOnly(RareProperty(u"OnEditingDone", TypeInfo<TNotifyEvent>(), TMethodValue())),
                  RareProperty(u"OnEndDock", TypeInfo<TEndDragEvent>(), TMethodValue()),
                  RareProperty(u"OnEndDrag", TypeInfo<TEndDragEvent>(), TMethodValue()),
                  RareProperty(u"OnGesture", TypeInfo<TGestureEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseEnter", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseLeave", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseWheel", TypeInfo<TMouseWheelEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseWheelDown", TypeInfo<TMouseWheelUpDownEvent>(), TMethodValue()),
                  RareProperty(u"OnMouseWheelUp", TypeInfo<TMouseWheelUpDownEvent>(), TMethodValue()),
                  RareProperty(u"OnResize", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnStartDock", TypeInfo<TStartDragEvent>(), TMethodValue()),
                  RareProperty(u"OnStartDrag", TypeInfo<TStartDragEvent>(), TMethodValue()),
                  RareProperty(u"IsControl", TypeInfoBoolean(), int64_t(0))})

const TControl::TExtras TControl::NoExtras;
const TControl::TLayoutProps TControl::NoLayout;

TControl::TLayoutProps& TControl::OwnLayout()
{
    TExtras& extras = OwnExtras();
    if (!extras.Layout) extras.Layout = std::make_unique<TLayoutProps>();
    return *extras.Layout;
}

// Makes the block on the first write. Reads go through Extras(), which falls back to the shared
// NoExtras, so setters must come through here and have a block of their own to write to.
TControl::TExtras& TControl::OwnExtras()
{
    if (!FExtras) FExtras = std::make_unique<TExtras>();
    return *FExtras;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    // Reported while the parent is still set: NotifyView finds the view by climbing the parents,
    // so after SetParent(nullptr) the form's view would not hear of it. A TWinControl has already
    // left its parent in its own destructor.
    NotifyView(TControlChange::ccDestroying);
    if (FParent) SetParent(nullptr);
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value)
{
    SetParent(As<TWinControl>(Value));
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == FParent) return;
    for (const TControl* p = Value; p != nullptr; p = p->FParent)
        if (p == this) throw EInvalidOperation(u"Control " + Name() + u" cannot be placed inside itself");
    if (TWinControl* old = FParent) {
        NotifyView(TControlChange::ccChanged);
        if (TCustomForm* form = GetParentForm(old)) form->ControlLeaving(this);
        // From the end: a parent frees its controls last first, each of them leaving it.
        auto& siblings = old->FChildren->Controls;
        auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
        if (auto* self = Is<TWinControl>(this)) {
            TWinControl::TChildren& children = *old->FChildren;
            if (children.Unsettled != SIZE_MAX) old->SettleTabs();
            // A gap, closed when the list is next read (controls often go many at a time).
            if (size_t(self->FTabIndex) + 1 == children.TabList.size()) {
                children.TabList.pop_back();
            } else {
                children.TabList[size_t(self->FTabIndex)] = nullptr;
                ++children.Gaps;
            }
            self->FTabIndex = -1;
        }
        FParent = nullptr;
        if (IsAligned()) old->AlignControls();
        if (!old->FAligning) old->AdjustSize();  // a parent being destroyed is aligning what it holds
        old->ControlRemoved(this);
        old->NotifyView(TControlChange::ccChanged);
    }
    if (Value) {
        FParent = Value;
        if (!Value->FChildren) Value->FChildren = std::make_unique<TWinControl::TChildren>();
        Value->FChildren->Controls.push_back(this);
        if (auto* self = Is<TWinControl>(this)) {
            TWinControl::TChildren& children = *Value->FChildren;
            if (children.Gaps) Value->SettleTabs();
            self->FTabIndex = int(children.TabList.size());
            if (IsLoading()) {
                // Its place is the one its file gives, if any (SetTabOrder).
                children.Unsettled = std::min(children.Unsettled, children.TabList.size());
                children.Read = true;
                self->FTabIndex = -1;
            }
            children.TabList.push_back(self);
        }
        if (FParentFont) FFont.Assign(Value->Font());
        if (IsAligned()) Value->AlignControls();
        AdjustSize();  // in the parent's font, now
        Value->AdjustSize();
        Value->ControlInserted(this);
        Value->NotifyView(TControlChange::ccChanged);
        InvalidateTree();
        NotifyView(TControlChange::ccChanged);
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (!IsLoading()) {
        const TSizeLimits limits = Constraints();
        AWidth = limits.Width(AWidth);
        AHeight = limits.Height(AHeight);
    }
    if (ParentPlaces(ALeft, ATop, AWidth, AHeight)) return;
    const bool fromOutside = FParent && !FParent->FAligning;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (resized && Extras().Raster) Invalidate();
    NotifyView(TControlChange::ccChanged);
    if (fromOutside) BoundsSetFromOutside();
}

void TControl::Place(int ALeft, int ATop, int AWidth, int AHeight)
{
    const TSizeLimits limits = Constraints();
    SetBounds(ALeft, ATop, limits.Width(std::max(AWidth, 0)), limits.Height(std::max(AHeight, 0)));
}

bool TControl::ParentPlaces(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (!FParent || !IsAligned() || FParent->FAligning || FParent->FPlacesOwnChildren || FParent->IsLoading()) return false;
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return true;
    FParent->PlaceChildren(this, Rect(ALeft, ATop, ALeft + AWidth, ATop + AHeight));
    return true;
}

bool TControl::KeepsBase() const
{
    return FAnchors != (AnchorBit(akLeft) | AnchorBit(akTop));
}

void TControl::RecordBase(TPoint ParentSize)
{
    TLayoutProps& layout = OwnLayout();
    layout.Base = BoundsRect();
    layout.BaseParentSize = ParentSize;
    layout.HasBase = true;
}

void TControl::BoundsSetFromOutside()
{
    if (IsLoading() || FParent->IsLoading()) return;
    if (KeepsBase()) {
        TRect area = FParent->ClientArea();
        RecordBase({area.Width(), area.Height()});
    }
    // In the LCL what is anchored to this control follows it.
    if (LayoutRules().HasAnchorSides()) FParent->AlignControls();
    // A parent that sizes itself takes what its children fill.
    FParent->AdjustSize();
}

void TControl::SetAnchors(TAnchors Value)
{
    if (Value == FAnchors) return;
    FAnchors = Value;
    if (IsLoading() || !FParent || FParent->IsLoading()) {
        if (FExtras && FExtras->Layout) FExtras->Layout->HasBase = false;
        return;
    }
    if (KeepsBase()) {
        TRect area = FParent->ClientArea();
        RecordBase({area.Width(), area.Height()});
    }
    FParent->AlignControls();
}

const TLayoutRules& TControl::LayoutRules() const
{
    const TControl* top = this;
    while (top->FParent) top = top->FParent;
    if (auto* form = Is<TCustomForm>(const_cast<TControl*>(top))) return form->LayoutRules();
    return VclLayout();
}

void TControl::LayoutChanged()
{
    if (IsLoading()) return;
    SetBounds(FLeft, FTop, FWidth, FHeight);  // within the constraints
    if (FParent) FParent->AlignControls();
    if (auto* self = Is<TWinControl>(this)) self->AlignControls();
}

void TControl::SetAlignWithMargins(bool Value)
{
    if (Value == FAlignWithMargins) return;
    FAlignWithMargins = Value;
    LayoutChanged();
}

TSpacing TControl::Margins() const
{
    return Layout().Margins ? Layout().Margins->Value() : TMargins().Value();
}

void TControl::SetMargins(const TSpacing& Value)
{
    TMargins* margins = MakeMargins();
    margins->SetLeft(Value.Left);
    margins->SetTop(Value.Top);
    margins->SetRight(Value.Right);
    margins->SetBottom(Value.Bottom);
}

TMargins* TControl::MakeMargins()
{
    TLayoutProps& layout = OwnLayout();
    if (!layout.Margins) layout.Margins = std::make_unique<TMargins>(this);
    return layout.Margins.get();
}

TSizeLimits TControl::Constraints() const
{
    return Layout().Constraints ? Layout().Constraints->Value() : TSizeLimits{};
}

void TControl::SetConstraints(const TSizeLimits& Value)
{
    TSizeConstraints* constraints = MakeConstraints();
    constraints->SetMinWidth(Value.MinWidth);
    constraints->SetMinHeight(Value.MinHeight);
    constraints->SetMaxWidth(Value.MaxWidth);
    constraints->SetMaxHeight(Value.MaxHeight);
}

TSizeConstraints* TControl::MakeConstraints()
{
    TLayoutProps& layout = OwnLayout();
    if (!layout.Constraints) layout.Constraints = std::make_unique<TSizeConstraints>(this);
    return layout.Constraints.get();
}

TBorderSpacing TControl::BorderSpacing() const
{
    return Layout().BorderSpacing ? Layout().BorderSpacing->Value() : DefaultBorderSpacing();
}

void TControl::SetBorderSpacing(const TBorderSpacing& Value)
{
    TControlBorderSpacing* spacing = MakeBorderSpacing();
    spacing->SetLeft(Value.Left);
    spacing->SetTop(Value.Top);
    spacing->SetRight(Value.Right);
    spacing->SetBottom(Value.Bottom);
    spacing->SetAround(Value.Around);
    spacing->SetInnerBorder(Value.InnerBorder);
    spacing->SetCellAlignHorizontal(Value.CellAlignHorizontal);
    spacing->SetCellAlignVertical(Value.CellAlignVertical);
}

TControlBorderSpacing* TControl::MakeBorderSpacing()
{
    TLayoutProps& layout = OwnLayout();
    if (!layout.BorderSpacing) layout.BorderSpacing = std::make_unique<TControlBorderSpacing>(this, DefaultBorderSpacing());
    return layout.BorderSpacing.get();
}

TControl* TControl::AnchorSideControl(TAnchorKind Kind) const
{
    const TAnchorSide* side = AnchorSidePart(Kind);
    return side ? side->Target() : nullptr;
}

TAnchorSideReference TControl::AnchorSideReference(TAnchorKind Kind) const
{
    const TAnchorSide* side = AnchorSidePart(Kind);
    return side ? side->Side() : TAnchorSideReference::asrTop;
}

void TControl::SetAnchorSide(TAnchorKind Kind, TControl* Control, TAnchorSideReference Reference)
{
    TAnchorSide* side = MakeAnchorSide(Kind);
    side->SetTarget(Control);
    side->SetSide(Reference);
}

TAnchorSide* TControl::MakeAnchorSide(TAnchorKind Kind)
{
    std::unique_ptr<TAnchorSide>& side = OwnLayout().AnchorSides[Kind];
    if (!side) side = std::make_unique<TAnchorSide>(this);
    return side.get();
}

void TControl::AnchorTargetChanged(TControl* Old, TControl* Now)
{
    if (Now) FreeNotification(Now);
    if (!Old || Old == Now) return;
    for (const auto& side : Layout().AnchorSides)
        if (side && side->Target() == Old) return;
    RemoveFreeNotification(Old);
}

void TControl::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustSize();
}

bool TControl::AdjustSize()
{
    if (!FAutoSize || !FParent || IsLoading() || (ComponentState() & csDestroying)) return false;
    const TRect was = BoundsRect(), r = LayoutRules().AutoSizeBounds(*this);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    return BoundsRect() != was;
}

void TControl::SetExplicitBound(int Index, int Value)
{
    TLayoutProps& layout = OwnLayout();
    layout.Explicit[Index & 3] = Value;
    layout.ExplicitGiven |= uint8_t(1u << (Index & 3));
}

void TControl::Notification(TComponent* Component, TOperation Operation)
{
    TComponent::Notification(Component, Operation);
    if (Operation != TOperation::opRemove || !FExtras || !FExtras->Layout) return;
    for (const auto& side : FExtras->Layout->AnchorSides)
        if (side && side->FTarget == Component) side->FTarget = nullptr;
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign) return;
    auto across = [](TAlign a) { return a == TAlign::alTop || a == TAlign::alBottom; };
    auto down = [](TAlign a) { return a == TAlign::alLeft || a == TAlign::alRight; };
    // Moved from a top or bottom edge to a side, or back, it keeps its thickness.
    const bool turned = !IsLoading() && ((across(FAlign) && down(Value)) || (down(FAlign) && across(Value)));
    FAlign = Value;
    NotifyView(TControlChange::ccChanged);
    // FAlign must be set already, as the parent places by it. A 400 by 30 control going from alTop
    // to alLeft asks for 30 by 400: the parent takes the width 30 and gives it the height that is
    // left.
    if (turned) SetBounds(FLeft, FTop, FHeight, FWidth);
    if (FParent) FParent->AlignControls();
}

namespace {

// Points come from outside (a pointer, a command line) and may lie anywhere: a sum beyond
// the int range stops at its end, far outside every control either way.
int ClampedCoordinate(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

TPoint TControl::ClientToForm(TPoint P) const
{
    int64_t x = P.X, y = P.Y;
    for (const TControl* c = this; c->FParent != nullptr; c = c->FParent) {
        TPoint origin = c->FParent->FParent ? c->FParent->ClientOrigin() : TPoint{};
        x += int64_t(c->FLeft) + origin.X;
        y += int64_t(c->FTop) + origin.Y;
    }
    return {ClampedCoordinate(x), ClampedCoordinate(y)};
}

TPoint TControl::FormToClient(TPoint P) const
{
    TPoint origin = ClientToForm({0, 0});
    return {ClampedCoordinate(int64_t(P.X) - origin.X), ClampedCoordinate(int64_t(P.Y) - origin.Y)};
}

void TControl::SetText(const String& Value)
{
    if (Value == FText) return;
    FText = String(Value);  // copied to fit: assignment may reserve twice the room
    TextChanged();
}

void TControl::TextChanged()
{
    if (!AdjustSize()) NotifyView(TControlChange::ccChanged);  // else its new bounds told the view
}

void TControl::SetName(const String& Value)
{
    const TComponent* owner = Owner();
    bool follows = IsDesigning() && !IsLoading() && !(owner && (owner->ComponentState() & csLoading)) && FText == Name() &&
                   TakesNameAsText();
    TComponent::SetName(Value);
    if (follows) SetText(Value);
}

bool TControl::TakesNameAsText() const
{
    for (const char16_t* name : {u"Caption", u"Text"})
        if (const TPropInfo* p = GetPropInfo(ClassType(), name); p && p->Set && p->PropType->Kind == TTypeKind::tkUString)
            return true;
    return false;
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    // VisibleChanged has run and FVisible is new by now, which PlaceAligned reads to decide
    // whether the control takes room.
    VisibleChanged();
    // At design time a hidden control keeps its place.
    if (FParent && IsAligned() && !IsDesigning()) FParent->AlignControls();
}

void TControl::VisibleChanged()
{
    // Nothing is marked on hiding. What was marked while hidden stays so, because Update keeps the
    // mark until the control is showing.
    if (FVisible) InvalidateTree();
    NotifyView(TControlChange::ccChanged);
}

bool TControl::Showing() const
{
    // A control without a parent answers false here, so a class that can be shown on its own has
    // to override this.
    return FVisible && FParent != nullptr && FParent->Showing();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (Extras().Raster) Invalidate();
    NotifyView(TControlChange::ccChanged);
}

bool TControl::EnabledInTree() const
{
    for (const TControl* c = this; c != nullptr; c = c->FParent)
        if (!c->FEnabled) return false;
    return true;
}

void TControl::SetHint(const String& Value)
{
    if (Value == Hint()) return;
    OwnExtras().Hint = Value;
    NotifyView(TControlChange::ccChanged);
}

bool TControl::ShowHint() const
{
    // Without a parent the control's own value counts, even while ParentShowHint is set.
    return FParentShowHint && FParent ? FParent->ShowHint() : FShowHint;
}

void TControl::SetShowHint(bool Value)
{
    FShowHint = Value;
    FParentShowHint = false;
    NotifyView(TControlChange::ccChanged);
}

void TControl::SetParentShowHint(bool Value)
{
    // Unlike SetParentColor, this does not take over the value shown until now: once it is off,
    // ShowHint returns to the last FShowHint.
    FParentShowHint = Value;
    NotifyView(TControlChange::ccChanged);
}

TColor TControl::Color() const
{
    return FParentColor && FParent ? FParent->Color() : FColor;
}

void TControl::SetColor(TColor Value)
{
    // Compared with the colour shown, which may be the parent's. Setting that same colour needs no
    // repaint, yet still stores it and stops following, so a later change of the parent's colour
    // no longer reaches this control.
    bool same = Value == Color();
    FColor = Value;
    FParentColor = false;
    if (same) return;
    if (Extras().Raster) Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor) return;
    // Turning it off keeps the colour shown until now.
    if (!Value) FColor = Color();
    FParentColor = Value;
    if (Extras().Raster) Invalidate();
    NotifyView(TControlChange::ccChanged);
}

void TControl::SetFont(TFont* Value)
{
    // nullptr leaves the font as it is, but the control stops following its parent all the same.
    if (Value) FFont.Assign(Value);
    FParentFont = false;
    ParentFontChanged();
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value && FParent) FFont.Assign(FParent->Font());
    ParentFontChanged();
}

void TControl::TControlFont::Changed()
{
    FControl->FParentFont = false;
    FControl->ParentFontChanged();
}

// Passes a changed font on to the children that follow it.
void TControl::ParentFontChanged()
{
    AdjustSize();
    if (Extras().Raster) Invalidate();
    NotifyView(TControlChange::ccChanged);
    if (auto* self = Is<TWinControl>(this))
        for (TControl* child : self->Children().Controls)
            if (child->FParentFont) {
                child->FFont.Assign(&FFont);
                child->ParentFontChanged();
            }
}

void TControl::Invalidate()
{
    // Only a control with a raster is marked, as Update would otherwise call Paint with nothing to
    // paint on; the view is told in both cases.
    if (Extras().Raster) FNeedsPaint = true;
    NotifyView(TControlChange::ccInvalidated);
}

void TControl::Update()
{
    if (!FNeedsPaint || !Showing()) return;
    // Cleared before Paint, so that an Invalidate made during painting stays in force for the next
    // round.
    FNeedsPaint = false;
    Paint();
    NotifyView(TControlChange::ccPainted);
}

void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::CreateRaster()
{
    // The bitmap gets the control's size in SizedRaster, at its first use, so a constructor can
    // call this before the bounds are known.
    OwnExtras().Raster = std::make_unique<TBitmap>();
    FNeedsPaint = true;
}

TBitmap* TControl::SizedRaster() const
{
    TBitmap* raster = Extras().Raster.get();
    if (raster && (raster->Width() != FWidth || raster->Height() != FHeight)) raster->SetSize(FWidth, FHeight);
    return raster;
}

void TControl::InvalidateTree()
{
    if (Extras().Raster) Invalidate();
}

void TControl::NotifyView(TControlChange Change)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form->View()) form->View()->ControlChanged(this, Change);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    // Remembered before the handler runs; MouseUp needs it to tell a click from a release whose
    // press began elsewhere.
    if (Button == TMouseButton::mbLeft) FLeftPressed = true;
    if (OnMouseDown()) OnMouseDown()(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    if (OnMouseMove()) OnMouseMove()(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    // Worked out before the flag is cleared. A press inside and a release outside gives no click,
    // but still clears the flag, so a later release inside without a new press is none either.
    // OnClick fires before OnMouseUp.
    bool click = Button == TMouseButton::mbLeft && FLeftPressed && ClientRect().Contains({X, Y});
    if (Button == TMouseButton::mbLeft) FLeftPressed = false;
    if (click) Click();
    if (OnMouseUp()) OnMouseUp()(this, Button, Shift, X, Y);
}

void TControl::Click()
{
    if (OnClick()) OnClick()(this);
}

void TControl::SetAction(TBasicAction* Value)
{
    TBasicAction* old = Extras().Action;
    if (Value == old) return;
    // An action that is going no longer keeps its clients.
    if (auto* linked = Is<TCustomAction>(old); linked && !(old->ComponentState() & csDestroying)) linked->RemoveClient(this);
    if (Value || FExtras) OwnExtras().Action = Value;
    if (!Value) return;
    FreeNotification(Value);
    if (auto* action = Is<TCustomAction>(Value)) action->AddClient(this, &TControl::ActionChanged);
}

void TControl::ActionChanged(TComponent* Client, const TCustomAction* Action)
{
    auto* control = static_cast<TControl*>(Client);
    control->ActionChange(Action, (control->ComponentState() & csLoading) != 0);
}

void TControl::ActionChange(const TCustomAction* Action, bool Reading)
{
    if (!Reading || Caption().empty()) SetCaption(Action->Caption());
    if (!Reading || FEnabled) SetEnabled(Action->Enabled());
    if (!Reading || Hint().empty()) SetHint(Action->Hint());
    if (!Reading || FVisible) SetVisible(Action->Visible());
}

bool TControl::CaptionStored() const
{
    return !LinkedAction() || Caption() != LinkedAction()->Caption();
}

bool TControl::EnabledStored() const
{
    return !LinkedAction() || FEnabled != LinkedAction()->Enabled();
}

bool TControl::HintStored() const
{
    return !LinkedAction() || Hint() != LinkedAction()->Hint();
}

bool TControl::VisibleStored() const
{
    return !LinkedAction() || FVisible != LinkedAction()->Visible();
}

void TControl::SetPopupMenu(TPopupMenu* Value)
{
    if (Value == PopupMenu()) return;
    OwnExtras().PopupMenu = Value;
    FreeNotification(Value);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (Extras().Raster) Invalidate();
}

// ---- TWinControl ----------------------------------------------------------------------

QEV_DEFINE_CLASS(TWinControl, TControl,
                 {NoDefault(Property(u"TabOrder", TypeInfoInteger(), &TWinControl::TabOrder,
                                     &TWinControl::SetTabOrder)),
                  NoDefault(Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)),
                  LclOnly(MadeWhenSet(u"ChildSizing", &TWinControl::ChildSizingPart, &TWinControl::MakeChildSizing)),
                  StoredWhen(NoDefault(Property(u"ClientHeight", TypeInfoInteger(), &TWinControl::ClientAreaHeight,
                                                &TWinControl::SetDesignClientHeight)),
                             &TWinControl::DesignClientHeightGiven),
                  StoredWhen(NoDefault(Property(u"ClientWidth", TypeInfoInteger(), &TWinControl::ClientAreaWidth,
                                                &TWinControl::SetDesignClientWidth)),
                             &TWinControl::DesignClientWidthGiven),
                  VclOnly(MadeWhenSet(u"Padding", &TWinControl::PaddingPart, &TWinControl::MakePadding)),
                  Property(u"OnEnter", &TWinControl::OnEnter, &TWinControl::SetOnEnter),
                  Property(u"OnExit", &TWinControl::OnExit, &TWinControl::SetOnExit),
                  Property(u"OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown),
                  Property(u"OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress),
                  Property(u"OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp),
                  RareProperty(u"BevelEdges", TypeInfoTBevelEdges(), int64_t(15)),
                  RareProperty(u"BevelInner", TypeInfo<TBevelCut>(), int64_t(TBevelCut::bvRaised)),
                  RareProperty(u"BevelKind", TypeInfo<TBevelKind>(), int64_t(TBevelKind::bkNone)),
                  RareProperty(u"BevelOuter", TypeInfo<TBevelCut>(), int64_t(TBevelCut::bvLowered)),
                  RareProperty(u"BevelWidth", TypeInfoInteger(), int64_t(1)),
                  RareProperty(u"Ctl3D", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"DoubleBuffered", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ImeMode", TypeInfo<TImeMode>(), int64_t(TImeMode::imDontCare)),
                  RareProperty(u"ImeName", TypeInfoString(), String()),
                  RareProperty(u"ParentBackground", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ParentCtl3D", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"ParentDoubleBuffered", TypeInfoBoolean(), int64_t(1)),
                  LclOnly(RareProperty(u"OnUTF8KeyPress", TypeInfo<TUTF8KeyPressEvent>(), TMethodValue()))})

const TWinControl::TChildren TWinControl::NoChildren;

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Leave the parent while this is still a TWinControl, so that its tab list and the
    // form's focus forget it.
    NotifyView(TControlChange::ccDestroying);
    if (Parent()) SetParent(nullptr);
    // Each deleted child takes itself off Controls through SetParent(nullptr), which is what ends
    // the loop. With FAligning set, PlaceAligned returns at once instead of placing the remaining
    // children after each deletion.
    FAligning = true;  // the children that stay are going too
    while (FChildren && !FChildren->Controls.empty()) delete FChildren->Controls.back();
}

TControl* TWinControl::Controls(int Index) const
{
    if (Index < 0 || Index >= ControlCount())
        throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
    // FChildren exists here: without it ControlCount is 0 and no index passes the check.
    return FChildren->Controls[size_t(Index)];
}

void TWinControl::RemoveControl(TControl* Control)
{
    if (Control && Control->FParent == this) Control->SetParent(nullptr);
}

// A control counts as containing itself; nullptr is contained in nothing.
bool TWinControl::ContainsControl(const TControl* Control) const
{
    for (const TControl* c = Control; c != nullptr; c = c->FParent)
        if (c == this) return true;
    return false;
}

int TWinControl::ControlIndex(const TControl* Control) const
{
    const auto& controls = Children().Controls;
    auto it = std::find(controls.begin(), controls.end(), Control);
    return it == controls.end() ? -1 : int(it - controls.begin());
}

void TWinControl::SetControlIndex(TControl* Control, int Index)
{
    int from = ControlIndex(Control);
    if (from < 0) return;
    auto& controls = FChildren->Controls;
    Index = std::clamp(Index, 0, int(controls.size()) - 1);
    if (Index == from) return;
    auto at = controls.begin();
    if (Index < from) std::rotate(at + Index, at + from, at + from + 1);
    else std::rotate(at + from, at + from + 1, at + Index + 1);
    // Aligned children share the room in their order.
    if (std::any_of(controls.begin(), controls.end(), [](const TControl* c) { return c->IsAligned(); })) AlignControls();
    NotifyView(TControlChange::ccChanged);
    Invalidate();
}

const std::vector<TWinControl*>& TWinControl::TabList() const
{
    SettleTabs();
    return Children().TabList;
}

int TWinControl::TabOrder() const
{
    if (!Parent()) return -1;
    Parent()->SettleTabs();
    return FTabIndex;
}

void TWinControl::SetTabOrder(int Value)
{
    if (!Parent()) return;
    TChildren& children = *Parent()->FChildren;
    if (children.Gaps) Parent()->SettleTabs();
    auto& list = children.TabList;
    const int last = int(list.size()) - 1;
    if (list.back() == this && IsLoading()) {
        // A file gives each child the place it has among all of them, which the list takes
        // once they are all read (SettleTabs).
        FTabIndex = Value;
        children.Unsettled = std::min(children.Unsettled, size_t(last));
        children.Read = true;
        return;
    }
    if (Value < 0 || Value > last) Value = last;
    if (list.back() == this) {
        // Where it goes among those before it; they keep their order.
        FTabIndex = Value;
        if (Value != last) children.Unsettled = std::min(children.Unsettled, size_t(last));
        Parent()->NotifyView(TControlChange::ccChanged);
        return;
    }
    Parent()->SettleTabs();
    auto from = list.begin() + FTabIndex, to = list.begin() + Value;
    if (Value < FTabIndex) std::rotate(to, from, from + 1);
    else std::rotate(from, from + 1, to + 1);
    Parent()->RenumberTabs(size_t(std::min(Value, FTabIndex)), size_t(std::max(Value, FTabIndex)) + 1);
    Parent()->NotifyView(TControlChange::ccChanged);
}

void TWinControl::RenumberTabs(size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) FChildren->TabList[i]->FTabIndex = int(i);
}

void TWinControl::SettleTabs() const
{
    if (!FChildren) return;
    std::vector<TWinControl*>& list = FChildren->TabList;
    if (FChildren->Gaps) {
        std::erase(list, nullptr);
        FChildren->Gaps = 0;
        for (size_t i = 0; i < list.size(); ++i) list[i]->FTabIndex = int(i);
        return;
    }
    if (FChildren->Unsettled == SIZE_MAX) return;
    if (FChildren->Read) {
        // Places read from a file, as the platforms take them: the child read last for a
        // place goes there, from the first place on; one whose place isn't in the list
        // (a file edited by hand) is moved about by the others.
        const size_t n = list.size();
        std::vector<TWinControl*> at(n, nullptr);
        size_t taken = 0;
        for (size_t i = FChildren->Unsettled; i < n; ++i)
            if (TWinControl* control = list[i]; control->FTabIndex >= 0 && size_t(control->FTabIndex) < n) {
                taken += !at[size_t(control->FTabIndex)];
                at[size_t(control->FTabIndex)] = control;
            }
        if (taken == n) {
            list = std::move(at);  // each at a place of its own: every file the IDEs write
        } else {
            for (size_t i = 0; i < n; ++i) {
                if (!at[i]) continue;
                auto from = std::find(list.begin(), list.end(), at[i]), to = list.begin() + ptrdiff_t(i);
                if (from > to) std::rotate(to, from, from + 1);
                else std::rotate(from, from + 1, to + 1);
            }
        }
        FChildren->Read = false;
        FChildren->Unsettled = SIZE_MAX;
        for (size_t i = 0; i < n; ++i) list[i]->FTabIndex = int(i);
        return;
    }
    const size_t n = list.size(), unsettled = FChildren->Unsettled;
    // Each control went, when it came, to a place among those before it (its own index for
    // those before Unsettled); those that came later and went before it moved it on. So,
    // from the last back, each takes the place-th of the slots the later ones left free,
    // found in a Fenwick tree of the free slots.
    std::vector<uint32_t> free(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        free[i] += 1;
        if (size_t up = i + (i & -i); up <= n) free[up] += free[i];
    }
    size_t top = 1;
    while (top * 2 <= n) top *= 2;
    std::vector<TWinControl*> order(n);
    for (size_t k = n; k-- > 0;) {
        uint32_t left = uint32_t(k < unsettled ? k : size_t(list[k]->FTabIndex)) + 1;
        size_t slot = 0;
        for (size_t step = top; step; step /= 2)
            if (slot + step <= n && free[slot + step] < left) {
                slot += step;
                left -= free[slot];
            }
        order[slot] = list[k];
        for (size_t i = slot + 1; i <= n; i += i & -i) --free[i];
    }
    list = std::move(order);
    FChildren->Unsettled = SIZE_MAX;
    for (size_t i = 0; i < n; ++i) list[i]->FTabIndex = int(i);
}

void TWinControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    NotifyView(TControlChange::ccChanged);
}

bool TWinControl::CanFocus() const
{
    // TabStop plays no part: a control left out of tabbing can still be focused by SetFocus.
    return GetParentForm(this) != nullptr && Showing() && EnabledInTree();
}

bool TWinControl::Focused() const
{
    TCustomForm* form = GetParentForm(this);
    return form && form->Showing() && form->ActiveControl() == this;
}

void TWinControl::SetFocus()
{
    if (!CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    GetParentForm(this)->FocusControl(this);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ParentPlaces(ALeft, ATop, AWidth, AHeight)) return;
    int oldWidth = Width(), oldHeight = Height();
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!IsLoading() && (Width() != oldWidth || Height() != oldHeight)) {
        AlignControls();
        if (DesignClientGiven() & 16) DesignSizeInStep();
    }
}

TRect TWinControl::ClientArea() const
{
    return LayoutRules().ClientArea(*this);
}

TPoint TWinControl::ClientOrigin() const
{
    TRect area = ClientArea();
    return {area.Left, area.Top};
}

TSpacing TWinControl::Padding() const
{
    return Layout().Padding ? Layout().Padding->Value() : TSpacing{};
}

void TWinControl::SetPadding(const TSpacing& Value)
{
    TPadding* padding = MakePadding();
    padding->SetLeft(Value.Left);
    padding->SetTop(Value.Top);
    padding->SetRight(Value.Right);
    padding->SetBottom(Value.Bottom);
}

TPadding* TWinControl::MakePadding()
{
    TLayoutProps& layout = OwnLayout();
    if (!layout.Padding) layout.Padding = std::make_unique<TPadding>(this);
    return layout.Padding.get();
}

TChildSizing TWinControl::ChildSizing() const
{
    return Layout().ChildSizing ? Layout().ChildSizing->Value() : TChildSizing{};
}

void TWinControl::SetChildSizing(const TChildSizing& Value)
{
    TControlChildSizing* sizing = MakeChildSizing();
    sizing->SetLeftRightSpacing(Value.LeftRightSpacing);
    sizing->SetTopBottomSpacing(Value.TopBottomSpacing);
    sizing->SetHorizontalSpacing(Value.HorizontalSpacing);
    sizing->SetVerticalSpacing(Value.VerticalSpacing);
    sizing->SetEnlargeHorizontal(Value.EnlargeHorizontal);
    sizing->SetEnlargeVertical(Value.EnlargeVertical);
    sizing->SetShrinkHorizontal(Value.ShrinkHorizontal);
    sizing->SetShrinkVertical(Value.ShrinkVertical);
    sizing->SetLayout(Value.Layout);
    sizing->SetControlsPerLine(Value.ControlsPerLine);
}

TControlChildSizing* TWinControl::MakeChildSizing()
{
    TLayoutProps& layout = OwnLayout();
    if (!layout.ChildSizing) layout.ChildSizing = std::make_unique<TControlChildSizing>(this);
    return layout.ChildSizing.get();
}

void TWinControl::SetDesignClientWidth(int Value)
{
    if (!IsLoading()) {
        TRect area = ClientArea();
        SetBounds(Left(), Top(), Width() + Value - area.Width(), Height());
        return;
    }
    TLayoutProps& layout = OwnLayout();
    layout.DesignClientSize.X = Value;
    layout.DesignClientGiven |= 1 | 32;
    FileClientSize(true, Value);
}

void TWinControl::SetDesignClientHeight(int Value)
{
    if (!IsLoading()) {
        TRect area = ClientArea();
        SetBounds(Left(), Top(), Width(), Height() + Value - area.Height());
        return;
    }
    TLayoutProps& layout = OwnLayout();
    layout.DesignClientSize.Y = Value;
    layout.DesignClientGiven |= 2 | 64;
    FileClientSize(false, Value);
}

void TWinControl::FileClientSize(bool Horizontal, int Value)
{
    SetFileFrame(Horizontal, (Horizontal ? Width() : Height()) - Value);
}

void TWinControl::SetFileFrame(bool Horizontal, int Frame)
{
    // A frame no designer draws (a client size beyond the outer one, or one the file gave
    // without the outer size) is no frame.
    if (Frame < 0 || Frame > 64) return;
    TLayoutProps& layout = OwnLayout();
    (Horizontal ? layout.FileFrame.X : layout.FileFrame.Y) = Frame;
    layout.DesignClientGiven |= Horizontal ? 4 : 8;
}

namespace {

// Where a control keeps the VCL's DesignSize = (W H) as its file gives it, and the size.
bool KeptDesignSize(const TObject* control, size_t& index, TPoint& size)
{
    const TKeptProperties* kept = KeptPropertiesOf(control);
    if (!kept) return false;
    for (index = 0; index < kept->Properties().size(); ++index) {
        const TKeptProperty& p = kept->Properties()[index];
        if (!SameText(p.Name, u"DesignSize") || p.Value.Kind != TFormValueKind::vaList) continue;
        std::vector<TFormValue> list = p.Value.List();
        if (list.size() != 2 || list[0].Kind != TFormValueKind::vaInteger || list[1].Kind != TFormValueKind::vaInteger)
            return false;
        size = {int(std::clamp<int64_t>(list[0].Integer(), 0, MaxInt)), int(std::clamp<int64_t>(list[1].Integer(), 0, MaxInt))};
        return true;
    }
    return false;
}

}  // namespace

bool TWinControl::ReadDesignSize()
{
    size_t index;
    TPoint size;
    if (!KeptDesignSize(this, index, size)) return false;
    TLayoutProps& layout = OwnLayout();
    layout.DesignClientSize = size;
    layout.DesignClientGiven |= 1 | 2 | 16;
    return true;
}

void TWinControl::DesignSizeInStep()
{
    size_t index;
    TPoint size;
    if (!KeptDesignSize(this, index, size)) return;
    const TRect area = ClientArea();
    if (size == TPoint{area.Width(), area.Height()}) return;
    KeptPropertiesOf(this)->SetText(index, u"(" + IntToStr(area.Width()) + u" " + IntToStr(area.Height()) + u")");
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    ReadDesignSize();
    // A container whose file gives it no width or height, which its ancestor's file would
    // have given had it been found, holds its children where the file puts them rather than
    // crushing them into its class's size.
    if (FParent && !(WidthRead() && HeightRead()) && ControlCount() > 0) {
        const TPoint size = LayoutRules().HoldingSize(*this);
        SetBounds(Left(), Top(), WidthRead() ? Width() : size.X, HeightRead() ? Height() : size.Y);
    }
    AlignControls();
}

void TWinControl::AlignControls()
{
    PlaceChildren(nullptr, {});
}

void TWinControl::PlaceChildren(const TControl* Moved, const TRect& MovedBounds)
{
    if (FAligning || FPlacesOwnChildren || IsLoading() || !FChildren || FChildren->Controls.empty()) return;
    FAligning = true;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard{FAligning};
    LayoutRules().Arrange(*this, Moved, MovedBounds);
}

// Hidden children are marked as well; Update passes over them until they show.
void TWinControl::InvalidateTree()
{
    TControl::InvalidateTree();
    for (TControl* child : Children().Controls) child->InvalidateTree();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Key is passed by reference, so a 0 or another key set by the handler reaches the overriding
    // method and the caller.
    if (OnKeyDown()) OnKeyDown()(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key)
{
    if (OnKeyPress()) OnKeyPress()(this, Key);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp()) OnKeyUp()(this, Key, Shift);
}

void TWinControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!EnabledInTree()) return;
    // Focus moves before the press is passed on, so an OnMouseDown handler runs after it. CanFocus
    // is asked first because SetFocus raises an exception when it is false, as for a control on no
    // form.
    if (FTabStop && CanFocus() && !Focused()) SetFocus();
    TControl::MouseDown(Button, Shift, X, Y);
}

// ---- TControlScrollBar ----------------------------------------------------------------

QEV_ENUM_TYPEINFO(TScrollBarStyle)

QEV_DEFINE_CLASS(TControlScrollBar, TPersistent,
                 {Property(u"ButtonSize", TypeInfoInteger(), &TControlScrollBar::FButtonSize),
                  Property(u"Color", TypeInfoTColor(), &TControlScrollBar::FColor),
                  Property(u"Increment", TypeInfoInteger(), &TControlScrollBar::FIncrement),
                  Property(u"Margin", TypeInfoInteger(), &TControlScrollBar::FMargin),
                  Property(u"Page", TypeInfoInteger(), &TControlScrollBar::FPage),
                  Property(u"ParentColor", &TControlScrollBar::FParentColor),
                  Property(u"Position", TypeInfoInteger(), &TControlScrollBar::FPosition),
                  Property(u"Range", TypeInfoInteger(), &TControlScrollBar::FRange),
                  Property(u"Size", TypeInfoInteger(), &TControlScrollBar::FSize),
                  Property(u"Smooth", &TControlScrollBar::FSmooth),
                  Property(u"Style", &TControlScrollBar::FStyle),
                  Property(u"ThumbSize", TypeInfoInteger(), &TControlScrollBar::FThumbSize),
                  Property(u"Tracking", &TControlScrollBar::FTracking),
                  Property(u"Visible", &TControlScrollBar::FVisible)})

void TControlScrollBar::Assign(TPersistent* Source)
{
    auto* other = Is<TControlScrollBar>(Source);
    if (!other) return TPersistent::Assign(Source);
    for (const TPropInfo* prop : GetPropInfos(StaticClass())) prop->Set(this, prop->Get(other));
}

// Climbs to the topmost control and returns it if it is a form; a form without a parent gives
// itself. A tree not placed on a form gives nullptr, which callers must expect.
TCustomForm* GetParentForm(const TControl* Control)
{
    if (!Control) return nullptr;
    while (Control->Parent()) Control = Control->Parent();
    return Is<TCustomForm>(const_cast<TControl*>(Control));
}
