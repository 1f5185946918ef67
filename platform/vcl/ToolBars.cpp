#include "vcl/ToolBars.h"

#include "vcl/ActnList.h"

QEV_ENUM_TYPEINFO(TToolButtonStyle)

// ---- TToolBar -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TToolBar, TWinControl,
                 {Property(u"ButtonHeight", TypeInfoInteger(), &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight),
                  Property(u"ButtonWidth", TypeInfoInteger(), &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth),
                  StoredWhen(Property(u"Caption", &TToolBar::Caption, &TToolBar::SetCaption), &TControl::CaptionStored),
                  Property(u"Flat", &TToolBar::Flat, &TToolBar::SetFlat),
                  Property(u"Images", &TToolBar::Images, &TToolBar::SetImages),
                  Property(u"List", &TToolBar::List, &TToolBar::SetList),
                  Property(u"ShowCaptions", &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions),
                  Property(u"Wrapable", &TToolBar::Wrapable, &TToolBar::SetWrapable)})

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetBounds(0, 0, 150, 29);
    SetColor(clBtnFace);
    SetAlign(DefaultAlign());
}

void TToolBar::SizeButton(TToolButton* Button) const
{
    int width = Button->IsSeparator() ? Button->Width() : FButtonWidth;
    Button->SetBounds(Button->Left(), Button->Top(), width, FButtonHeight);
}

void TToolBar::ControlInserted(TControl* Control)
{
    if (auto* button = Is<TToolButton>(Control)) SizeButton(button);
}

void TToolBar::SetButtonWidth(int Value)
{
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

QEV_DEFINE_CLASS(TToolButton, TControl,
                 {StoredWhen(Property(u"Caption", &TToolButton::Caption, &TToolButton::SetCaption),
                                      &TControl::CaptionStored),
                  Property(u"Down", &TToolButton::Down, &TToolButton::SetDown),
                  StoredWhen(Property(u"ImageIndex", TypeInfoInteger(), &TToolButton::ImageIndex, &TToolButton::SetImageIndex),
                             &TToolButton::ImageIndexStored),
                  Property(u"Style", &TToolButton::Style, &TToolButton::SetStyle)})

TToolButton::TToolButton(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 23, 22);
    SetParentColor(true);
}

TToolBar* TToolButton::ToolBar() const
{
    return Is<TToolBar>(Parent());
}

void TToolButton::ActionChange(const TCustomAction* Action, bool Reading)
{
    TControl::ActionChange(Action, Reading);
    if (!Reading || FImageIndex == -1) SetImageIndex(Action->ImageIndex());
}

bool TToolButton::ImageIndexStored() const
{
    return !LinkedAction() || FImageIndex != LinkedAction()->ImageIndex();
}
