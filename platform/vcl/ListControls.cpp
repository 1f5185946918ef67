/*
 * Registers the combo, color, list and check list boxes and the memo and rich edit with the class
 * system, and sets the starting size of the base controls. The type functions describe the
 * enumerations and the set that the property tables refer to. Derived classes list just what they
 * add or redefine and name their parent for the rest.
 */
#include "vcl/ListControls.h"

namespace {

// Shared by the Items and Lines properties, which are therefore all described as TStringList.
PTypeInfo StringListType()
{
    return TStringList::StaticClass()->ClassTypeInfo();
}

}  // namespace

PTypeInfo TypeInfoTComboBoxStyle()
{
    // Built on the first call and kept for the life of the program, so the returned address stays
    // valid. A name's position is its ordinal: csDropDownList is 2.
    static const TTypeInfo info = EnumerationTypeInfo(
        u"TComboBoxStyle", {u"csDropDown", u"csSimple", u"csDropDownList", u"csOwnerDrawFixed", u"csOwnerDrawVariable"});
    return &info;
}

PTypeInfo TypeInfoTScrollStyle()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TScrollStyle", {u"ssNone", u"ssHorizontal", u"ssVertical", u"ssBoth"});
    return &info;
}

// ---- TComboBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TComboBox, TWinControl,
                 {Property(u"DropDownCount", TypeInfoInteger(), &TComboBox::DropDownCount, &TComboBox::SetDropDownCount,
                           int64_t(8)),
                  Property(u"ItemIndex", TypeInfoInteger(), &TComboBox::ItemIndex, &TComboBox::SetItemIndex, int64_t(-1)),
                  Property(u"Items", StringListType(), &TComboBox::Items, &TComboBox::SetItems),
                  Property(u"Style", TypeInfoTComboBoxStyle(), &TComboBox::Style, &TComboBox::SetStyle,
                           int64_t(TComboBoxStyle::csDropDown)),
                  Property(u"Text", TypeInfoString(), &TComboBox::Text, &TComboBox::SetText),
                  Property(u"OnChange", TypeInfoNotifyEvent(), &TComboBox::OnChange)})

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // One line high at 21 pixels, unlike the list box and memo below.
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
}

PTypeInfo TypeInfoTColorBoxStyle()
{
    // The set's description points to this element type, so it has to be static too and come
    // first. The type names differ by one letter: TColorBoxStyles is the element, TColorBoxStyle
    // the set.
    static const TTypeInfo element = EnumerationTypeInfo(
        u"TColorBoxStyles", {u"cbStandardColors", u"cbExtendedColors", u"cbSystemColors", u"cbIncludeNone", u"cbIncludeDefault",
                             u"cbCustomColor", u"cbPrettyNames", u"cbCustomColors"});
    static const TTypeInfo info = SetTypeInfo(u"TColorBoxStyle", &element);
    return &info;
}

// Style is declared again: in TComboBox it is one enumeration value, here a set of flags with its
// own getter, setter and starting value. Code that works through a TComboBox pointer names the
// other Style.
QEV_DEFINE_CLASS(TColorBox, TComboBox,
                 {Property(u"Selected", TypeInfoTColor(), &TColorBox::Selected, &TColorBox::SetSelected, int64_t(clBlack)),
                  Property(u"Style", TypeInfoTColorBoxStyle(), &TColorBox::Style, &TColorBox::SetStyle,
                           int64_t(TColorBox::DefaultStyle))})

// ---- TListBox -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TListBox, TWinControl,
                 {Property(u"ItemHeight", TypeInfoInteger(), &TListBox::ItemHeight, &TListBox::SetItemHeight, int64_t(13)),
                  Property(u"Items", StringListType(), &TListBox::Items, &TListBox::SetItems)})

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // TCheckListBox has no constructor body here, so this size belongs to the list box part of it
    // as well.
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}

// Adds one event; ItemHeight and Items come from TListBox.
QEV_DEFINE_CLASS(TCheckListBox, TListBox, {Property(u"OnClickCheck", TypeInfoNotifyEvent(), &TCheckListBox::OnClickCheck)})

// ---- TMemo ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TMemo, TWinControl,
                 {Property(u"Lines", StringListType(), &TMemo::Lines, &TMemo::SetLines),
                  Property(u"ReadOnly", TypeInfoBoolean(), &TMemo::ReadOnly, &TMemo::SetReadOnly, int64_t(0)),
                  Property(u"ScrollBars", TypeInfoTScrollStyle(), &TMemo::ScrollBars, &TMemo::SetScrollBars,
                           int64_t(TScrollStyle::ssNone)),
                  Property(u"WordWrap", TypeInfoBoolean(), &TMemo::WordWrap, &TMemo::SetWordWrap, int64_t(1)),
                  Property(u"OnChange", TypeInfoNotifyEvent(), &TMemo::OnChange)})

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
    // TRichEdit derives from TMemo, so its memo part starts with these bounds too.
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
}

// No property list: what it publishes is what TMemo does.
QEV_DEFINE_CLASS(TRichEdit, TMemo)
