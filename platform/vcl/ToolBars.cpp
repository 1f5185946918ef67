/*
 * Sizes the buttons of a tool bar and publishes the properties of both classes. The bar holds the
 * common width and height; a button gets them through SizeButton when it is put on the bar, and
 * again when either value is set. Other controls on the bar pass through untouched, because the
 * cast to a tool button yields null for them.
 */
#include "vcl/ToolBars.h"

PTypeInfo TypeInfoTToolButtonStyle()
{
    // The names stand in the order of the enumerators, and a new style has to be added at the same
    // place in both lists.
    static const TTypeInfo info = EnumerationTypeInfo(u"TToolButtonStyle",
        {u"tbsButton", u"tbsCheck", u"tbsDropDown", u"tbsSeparator", u"tbsDivider", u"tbsTextButton", u"tbsButtonDrop",
         u"tbsWholeDropDown"});
    return &info;
}

// ---- TToolBar -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TToolBar, TWinControl,
                 {Property(u"ButtonHeight", TypeInfoInteger(), &TToolBar::ButtonHeight, &TToolBar::SetButtonHeight, int64_t(22)),
                  Property(u"ButtonWidth", TypeInfoInteger(), &TToolBar::ButtonWidth, &TToolBar::SetButtonWidth, int64_t(23)),
                  Property(u"Caption", TypeInfoString(), &TToolBar::Caption, &TToolBar::SetCaption),
                  Property(u"Flat", TypeInfoBoolean(), &TToolBar::Flat, &TToolBar::SetFlat, int64_t(1)),
                  Property(u"List", TypeInfoBoolean(), &TToolBar::List, &TToolBar::SetList, int64_t(0)),
                  Property(u"ShowCaptions", TypeInfoBoolean(), &TToolBar::ShowCaptions, &TToolBar::SetShowCaptions, int64_t(0)),
                  Property(u"Wrapable", TypeInfoBoolean(), &TToolBar::Wrapable, &TToolBar::SetWrapable, int64_t(1))})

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

QEV_DEFINE_CLASS(TToolButton, TControl,
                 {Property(u"Caption", TypeInfoString(), &TToolButton::Caption, &TToolButton::SetCaption),
                  Property(u"Down", TypeInfoBoolean(), &TToolButton::Down, &TToolButton::SetDown, int64_t(0)),
                  Property(u"ImageIndex", TypeInfoInteger(), &TToolButton::ImageIndex, &TToolButton::SetImageIndex, int64_t(-1)),
                  Property(u"Style", TypeInfoTToolButtonStyle(), &TToolButton::Style, &TToolButton::SetStyle,
                           int64_t(TToolButtonStyle::tbsButton))})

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
