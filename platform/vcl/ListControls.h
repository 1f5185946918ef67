// Controls that show lists of lines: combo boxes, list boxes and memos.
#pragma once

#include "vcl/Controls.h"
#include "vcl/StdCtrls.h"
#include "vcl/Graphics.h"

#include <memory>

QEV_ENUM(TComboBoxStyle, int, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
QEV_ENUM(TListBoxStyle, int, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw)
QEV_EVENT_NAME(TDrawItemEvent)
QEV_EVENT_NAME(TMeasureItemEvent)
QEV_EVENT_NAME(TGetColorsEvent)

// A line of text with a drop-down list of Items. ItemIndex is −1 or an index of Items.
class TComboBox : public TWinControl {
    QEV_DECLARE_CLASS(TComboBox)
public:
    explicit TComboBox(TComponent* AOwner = nullptr);

    TStringList* Items() const { return FItems.get(); }
    void SetItems(TStringList* Value) { FItems->Assign(Value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value) { FStyle = Value; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = Value; }

    TNotifyEvent OnChange;

private:
    std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
    int FItemIndex = -1;
    TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
    int FDropDownCount = 8;
};

// Which colours a colour box lists, and how: bit n is the set element of ordinal n.
QEV_PLAIN_ENUM(TColorBoxStyles, uint8_t, cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone,
               cbIncludeDefault, cbCustomColor, cbPrettyNames, cbCustomColors)
using TColorBoxStyle = uint8_t;
PTypeInfo TypeInfoTColorBoxStyle();

// A combo box of colours; Selected is the one it shows, with its swatch and name. Its Style
// is the set above, in place of a combo box's.
class TColorBox : public TComboBox {
    QEV_DECLARE_CLASS(TColorBox)
public:
    static constexpr TColorBoxStyle DefaultStyle = 1 << cbStandardColors | 1 << cbExtendedColors | 1 << cbSystemColors;

    explicit TColorBox(TComponent* AOwner = nullptr) : TComboBox(AOwner) {}

    TColor Selected() const { return FSelected; }
    void SetSelected(TColor Value) { FSelected = Value; }
    TColorBoxStyle Style() const { return FStyle; }
    void SetStyle(TColorBoxStyle Value) { FStyle = Value; }

private:
    TColor FSelected = clBlack;
    TColorBoxStyle FStyle = DefaultStyle;
};

// A list of Items, one a line.
class TListBox : public TWinControl {
    QEV_DECLARE_CLASS(TListBox)
public:
    explicit TListBox(TComponent* AOwner = nullptr);

    TStringList* Items() const { return FItems.get(); }
    void SetItems(TStringList* Value) { FItems->Assign(Value); }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value) { FItemHeight = Value; }

private:
    std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
    int FItemHeight = 13;
};

// A list box with a check box before each item.
class TCheckListBox : public TListBox {
    QEV_DECLARE_CLASS(TCheckListBox)
public:
    using TListBox::TListBox;

    TNotifyEvent OnClickCheck;
};

// Text of many lines.
class TMemo : public TWinControl {
    QEV_DECLARE_CLASS(TMemo)
public:
    explicit TMemo(TComponent* AOwner = nullptr);

    TStringList* Lines() const { return FLines.get(); }
    void SetLines(TStringList* Value) { FLines->Assign(Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value) { FScrollBars = Value; }

    TNotifyEvent OnChange;

    // A memo's text is its lines: one that a designer names while they are its name (or,
    // new, none) shows the new name as its one line.
    void SetName(const String& Value) override;

private:
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    bool FReadOnly = false;
    bool FWordWrap = true;
    TScrollStyle FScrollBars = TScrollStyle::ssNone;
};

// A memo whose text may carry formatting; at design time it shows its lines as a memo does.
class TRichEdit : public TMemo {
    QEV_DECLARE_CLASS(TRichEdit)
public:
    using TMemo::TMemo;
};

QEV_ENUM(TFileAttr, int, ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal)
PTypeInfo TypeInfoTFileType();
QEV_ENUM(TTextCase, int, tcLowerCase, tcUpperCase)

// A list of the files of a folder that match Mask.
class TFileListBox : public TListBox {
    QEV_DECLARE_CLASS(TFileListBox)
public:
    explicit TFileListBox(TComponent* AOwner = nullptr);
};

// A list of the folders of the path to a folder and of its subfolders.
class TDirectoryListBox : public TListBox {
    QEV_DECLARE_CLASS(TDirectoryListBox)
public:
    explicit TDirectoryListBox(TComponent* AOwner = nullptr);
};

// A combo box of the drives.
class TDriveComboBox : public TComboBox {
    QEV_DECLARE_CLASS(TDriveComboBox)
public:
    explicit TDriveComboBox(TComponent* AOwner = nullptr);
};

// A combo box of the patterns of a file filter.
class TFilterComboBox : public TComboBox {
    QEV_DECLARE_CLASS(TFilterComboBox)
public:
    explicit TFilterComboBox(TComponent* AOwner = nullptr);
};
