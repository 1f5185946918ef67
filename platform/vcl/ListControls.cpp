#include "vcl/ListControls.h"

QEV_ENUM_TYPEINFO(TComboBoxStyle)
QEV_ENUM_TYPEINFO(TListBoxStyle)
QEV_EVENT_TYPEINFO(TDrawItemEvent)
QEV_EVENT_TYPEINFO(TMeasureItemEvent)
QEV_EVENT_TYPEINFO(TGetColorsEvent)

// ---- TComboBox ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TComboBox, TWinControl,
                 {Property(u"DropDownCount", TypeInfoInteger(), &TComboBox::DropDownCount,
                           &TComboBox::SetDropDownCount),
                  Property(u"ItemIndex", TypeInfoInteger(), &TComboBox::ItemIndex, &TComboBox::SetItemIndex),
                  Property(u"Items", &TComboBox::Items, &TComboBox::SetItems),
                  Property(u"Style", &TComboBox::Style, &TComboBox::SetStyle),
                  Property(u"Text", &TComboBox::Text, &TComboBox::SetText),
                  Property(u"OnChange", &TComboBox::OnChange),
                  RareProperty(u"ArrowKeysTraverseList", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoCloseUp", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AutoComplete", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"AutoCompleteDelay", TypeInfoInteger(), int64_t(500)),
                  RareProperty(u"AutoDropDown", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AutoDropDownWidth", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"AutoSelect", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"CharCase", TypeInfo<TEditCharCase>(), int64_t(TEditCharCase::ecNormal)),
                  RareProperty(u"ItemHeight", TypeInfoInteger(), int64_t(16)),
                  RareProperty(u"ItemWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"MaxLength", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"ReadOnly", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Sorted", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"TextHint", TypeInfoString(), String()),
                  RareProperty(u"OnCloseUp", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawItem", TypeInfo<TDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnDropDown", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnGetItems", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnMeasureItem", TypeInfo<TMeasureItemEvent>(), TMethodValue()),
                  RareProperty(u"OnSelect", TypeInfo<TNotifyEvent>(), TMethodValue())})

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // One line high at 21 pixels, unlike the list box and memo below.
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
}

QEV_ENUM_TYPEINFO(TColorBoxStyles)

PTypeInfo TypeInfoTColorBoxStyle()
{
    static const TTypeInfo info = SetTypeInfo(u"TColorBoxStyle", TypeInfo<TColorBoxStyles>());
    return &info;
}

QEV_DEFINE_CLASS(TColorBox, TComboBox,
                 {Property(u"Selected", TypeInfoTColor(), &TColorBox::Selected, &TColorBox::SetSelected),
                  Property(u"Style", TypeInfoTColorBoxStyle(), &TColorBox::Style, &TColorBox::SetStyle),
                  RareProperty(u"DefaultColorColor", TypeInfoTColor(), int64_t(clBlack)),
                  RareProperty(u"NoneColorColor", TypeInfoTColor(), int64_t(clBlack)),
                  RareProperty(u"OnGetColors", TypeInfo<TGetColorsEvent>(), TMethodValue())})

// ---- TListBox -------------------------------------------------------------------------

QEV_DEFINE_CLASS(TListBox, TWinControl,
                 {Property(u"ItemHeight", TypeInfoInteger(), &TListBox::ItemHeight, &TListBox::SetItemHeight),
                  Property(u"Items", &TListBox::Items, &TListBox::SetItems),
                  RareProperty(u"AutoComplete", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"ClickOnSelChange", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Columns", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"ExtendedSelect", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"IntegralHeight", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"MultiSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ScrollWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"Sorted", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Style", TypeInfo<TListBoxStyle>(), int64_t(TListBoxStyle::lbStandard)),
                  RareProperty(u"TabWidth", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"TopIndex", TypeInfoInteger(), int64_t(-1)),
                  RareProperty(u"OnData", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnDrawItem", TypeInfo<TDrawItemEvent>(), TMethodValue()),
                  RareProperty(u"OnMeasureItem", TypeInfo<TMeasureItemEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectionChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner)
{
    // TCheckListBox has no constructor body here, so this size belongs to the list box part of it
    // as well.
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TCheckListBox, TListBox, {Property(u"OnClickCheck", &TCheckListBox::OnClickCheck),
                  RareProperty(u"AllowGrayed", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Flat", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"HeaderBackgroundColor", TypeInfoTColor(), int64_t(clInfoText)),
                  RareProperty(u"HeaderColor", TypeInfoTColor(), int64_t(clInfoBk)),
                  RareProperty(u"OnItemClick", TypeInfo<TNotifyEvent>(), TMethodValue())})

// ---- TMemo ----------------------------------------------------------------------------

QEV_DEFINE_CLASS(TMemo, TWinControl,
                 {Property(u"Lines", &TMemo::Lines, &TMemo::SetLines),
                  Property(u"ReadOnly", &TMemo::ReadOnly, &TMemo::SetReadOnly),
                  Property(u"ScrollBars", &TMemo::ScrollBars, &TMemo::SetScrollBars),
                  Property(u"WordWrap", &TMemo::WordWrap, &TMemo::SetWordWrap),
                  Property(u"OnChange", &TMemo::OnChange),
                  RareProperty(u"Alignment", TypeInfo<TAlignment>(), int64_t(TAlignment::taLeftJustify)),
                  RareProperty(u"BorderStyle", TypeInfo<TBorderStyle>(), int64_t(TBorderStyle::bsSingle)),
                  RareProperty(u"CharCase", TypeInfo<TEditCharCase>(), int64_t(TEditCharCase::ecNormal)),
                  RareProperty(u"HideSelection", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"MaxLength", TypeInfoInteger(), int64_t(0)),
                  RareProperty(u"OEMConvert", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"WantReturns", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"WantTabs", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"TextHint", TypeInfoString(), String())})

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner)
{
    // TRichEdit derives from TMemo, so its memo part starts with these bounds too.
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
}

void TMemo::SetName(const String& Value)
{
    const TComponent* owner = Owner();
    bool follows = IsDesigning() && !IsLoading() && !(owner && (owner->ComponentState() & csLoading)) &&
                   ((FLines->Count() == 0 && Name().empty()) || (FLines->Count() == 1 && FLines->Strings(0) == Name()));
    TWinControl::SetName(Value);
    if (!follows) return;
    FLines->Clear();
    FLines->Add(Value);
    NotifyView(TControlChange::ccChanged);
}

QEV_DEFINE_CLASS(TRichEdit, TMemo,
                 {RareProperty(u"EnableURLs", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"HideScrollBars", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"PlainText", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"Zoom", TypeInfoInteger(), int64_t(100)),
                  RareProperty(u"OnLinkClick", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnProtectChange", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnResizeRequest", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSaveClipboard", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnSelectionChange", TypeInfo<TNotifyEvent>(), TMethodValue())})

QEV_ENUM_TYPEINFO(TFileAttr)
QEV_ENUM_TYPEINFO(TTextCase)

PTypeInfo TypeInfoTFileType()
{
    static const TTypeInfo info = SetTypeInfo(u"TFileType", TypeInfo<TFileAttr>());
    return &info;
}

QEV_DEFINE_CLASS(TFileListBox, TListBox,
                 {RareProperty(u"Directory", TypeInfoString(), String()),
                  RareProperty(u"FileEdit", TEdit::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"FileType", TypeInfoTFileType(), int64_t(1 << int(TFileAttr::ftNormal))),
                  RareProperty(u"Mask", TypeInfoString(), String(u"*.*")),
                  RareProperty(u"MultiSelect", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ShowGlyphs", TypeInfoBoolean(), int64_t(0))})

TFileListBox::TFileListBox(TComponent* AOwner) : TListBox(AOwner)
{
    SetBounds(0, 0, 145, 97);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TDirectoryListBox, TListBox,
                 {RareProperty(u"Directory", TypeInfoString(), String()),
                  RareProperty(u"DirLabel", TLabel::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"FileList", TFileListBox::StaticClass()->ClassTypeInfo(), TValue())})

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner) : TListBox(AOwner)
{
    SetBounds(0, 0, 145, 97);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TDriveComboBox, TComboBox,
                 {RareProperty(u"DirList", TDirectoryListBox::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"TextCase", TypeInfo<TTextCase>(), int64_t(TTextCase::tcLowerCase))})

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TComboBox(AOwner)
{
    SetBounds(0, 0, 145, 19);
    SetTabStop(true);
}

QEV_DEFINE_CLASS(TFilterComboBox, TComboBox,
                 {RareProperty(u"FileList", TFileListBox::StaticClass()->ClassTypeInfo(), TValue()),
                  RareProperty(u"Filter", TypeInfoString(), String())})

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TComboBox(AOwner)
{
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
}
