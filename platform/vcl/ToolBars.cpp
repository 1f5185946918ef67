#include "vcl/ToolBars.h"

#include "vcl/ActnList.h"

QEV_ENUM_TYPEINFO(TToolButtonStyle)
QEV_ENUM_TYPEINFO(TEdgeBorder)
QEV_ENUM_TYPEINFO(TEdgeStyle)
QEV_ENUM_TYPEINFO(TTBDrawingStyle)
QEV_EVENT_TYPEINFO(TTBCustomDrawEvent)
QEV_EVENT_TYPEINFO(TTBCustomDrawBtnEvent)

PTypeInfo TypeInfoTEdgeBorders()
{
    static const TTypeInfo info = SetTypeInfo(u"TEdgeBorders", TypeInfo<TEdgeBorder>());
    return &info;
}

// ---- TToolBar -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TToolBar, TWinControl,
                 {Property(u"ButtonHeight", TypeInfoInteger(), &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight),
                  Property(u"ButtonWidth", TypeInfoInteger(), &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth),
                  StoredWhen(Property(u"Caption", &TToolBar::Caption, &TToolBar::SetCaption), &TControl::CaptionStored),
                  Property(u"Flat", &TToolBar::Flat, &TToolBar::SetFlat),
                  Property(u"Images", &TToolBar::Images, &TToolBar::SetImages),
                  Property(u"List", &TToolBar::List, &TToolBar::SetList),
                  Property(u"ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions),
                  Property(u"Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable),
                  RareProperty(u"AllowTextButtons", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"BorderWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Customizable", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"DisabledImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"DisabledImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"DrawingStyle", TypeInfo<TTBDrawingStyle>(), int64_t(TTBDrawingStyle::dsNormal)),
                  RareProperty(u"EdgeBorders", TypeInfoTEdgeBorders(), int64_t(1 << int(TEdgeBorder::ebTop))),
                  RareProperty(u"EdgeInner", TypeInfo<TEdgeStyle>(), int64_t(TEdgeStyle::esRaised)),
                  RareProperty(u"EdgeOuter", TypeInfo<TEdgeStyle>(), int64_t(TEdgeStyle::esLowered)),
                  RareProperty(u"GradientEndColor", TypeInfoTColor(), int64_t(clBtnFace)),
                  RareProperty(u"GradientStartColor", TypeInfoTColor(), int64_t(clWindow)),
                  RareProperty(u"HideClippedButtons", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HotImages", TCustomImageList::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"HotTrackColor", TypeInfoTColor(), int64_t(clHighlight)),
                  RareProperty(u"ImagesWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Indent", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Menu", TMainMenu::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Transparent", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnCustomDraw", TypeInfo<TTBCustomDrawEvent>(), TMethodValue()),
                  RareProperty(u"OnCustomDrawButton", TypeInfo<TTBCustomDrawBtnEvent>(), TMethodValue()),
                  RareProperty(u"OnPaintButton", TypeInfo<TNotifyEvent>(), TMethodValue())})

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 29);
    SetColor(clBtnFace);
    // Inside a constructor the virtual call reaches TToolBar's own DefaultAlign, so a derived
    // class that overrides it must set its alignment itself.
    SetAlign(DefaultAlign());
}

void TToolBar::SizeButton(TToolButton* Button) const
{
    // On a bar of 23 by 22, a separator 8 wide becomes 8 by 22, while a plain button 40 wide
    // becomes 23 by 22.
    int width = Button->IsSeparator() ? Button->Width() : FButtonWidth;
    Button->SetBounds(Button->Left(), Button->Top(), width, FButtonHeight);
}

void TToolBar::ControlInserted(TControl* Control)
{
    if (auto* button = Is<TToolButton>(Control)) SizeButton(button);
}

void TToolBar::SetButtonWidth(int Value)
{
    // Stored before the loop, since SizeButton reads the field.
    FButtonWidth = Value;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = Is<TToolButton>(Controls(i))) SizeButton(button);
}

void TToolBar::SetButtonHeight(int Value)
{
    FButtonHeight = Value;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* button = Is<TToolButton>(Controls(i))) SizeButton(button);
}

// ---- TToolButton ----------------------------------------------------------------------

bool TToolButton::ImageIndexStored() const
{
    return !LinkedAction() || FImageIndex != LinkedAction()->ImageIndex();
}

void TToolButton::ActionChange(const TCustomAction* Action, bool Reading)
{
    TControl::ActionChange(Action, Reading);
    if (!Reading || FImageIndex == -1) SetImageIndex(Action->ImageIndex());
    if (!Reading || !FDown) SetDown(Action->Checked());
}

QEV_DEFINE_CLASS(TToolButton, TControl,
                 {StoredWhen(Property(u"Caption", &TToolButton::Caption, &TToolButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Down", &TToolButton::Down, &TToolButton::SetDown),
                  StoredWhen(Property(u"ImageIndex", TypeInfoInteger(), &TToolButton::ImageIndex, &TToolButton::SetImageIndex),
                             &TToolButton::ImageIndexStored),
                  Property(u"Style", &TToolButton::Style, &TToolButton::SetStyle),
                  RareProperty(u"AllowAllUp", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"DropdownMenu", TPopupMenu::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"EnableDropdown", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Grouped", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ImageName", TypeInfoString(), String()),
                  RareProperty(u"Indeterminate", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Marked", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"MenuItem", TMenuItem::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"ShowCaption", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Wrap", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"OnArrowClick", TypeInfo<TNotifyEvent>(), TMethodValue())})

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner)
{
    // The same size as a new bar's ButtonWidth and ButtonHeight, so a button looks alike before
    // and after it is put on one.
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
}

TToolBar* TToolButton::ToolBar() const
{
    // Looked up from the parent at each call, so it stays right when the button moves to another
    // parent.
    return Is<TToolBar>(Parent());
}

