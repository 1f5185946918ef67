// The web planner component and the objects that make up its look: items, header, display,
// side bar, positions, bands and the pop-up editor.
#pragma once

#include "iwcolor/Iwcolor.h"
#include "planner/Iwwebplanimg.h"

#include <memory>

class TKAVDBItemSource;

// One appointment: a time span in one position (resource column) of the planner.
class TPlannerItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TPlannerItem)
public:
    TPlannerItem() = default;
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    String DisplayName() const override;

    const String& Subject() const { return FSubject; }
    void SetSubject(const String& value) { FSubject = value; }
    const String& Notes() const;
    void SetNotes(const String& value);
    // Minutes after midnight.
    int StartTime() const { return FStartTime; }
    void SetStartTime(int value) { FStartTime = value; }
    int EndTime() const { return FEndTime; }
    void SetEndTime(int value) { FEndTime = value; }
    int Position() const { return FPosition; }
    void SetPosition(int value) { FPosition = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }
    TIWColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TIWColor value) { FBorderColor = value; }
    TIWColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(TIWColor value) { FSelectColor = value; }
    TIWColor FontColor() const { return FFontColor; }
    void SetFontColor(TIWColor value) { FFontColor = value; }

private:
    // The numbers first, beside the collection item's own; the notes, which most items
    // don't have, made when set: a planner may hold a hundred thousand items.
    int FStartTime = 540, FEndTime = 600, FPosition = 0;
    TIWColor FColor = 0xFFFFFF, FBorderColor = 0x000000, FSelectColor = 0xE6D8AD, FFontColor = 0x000000;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
    String FSubject;
    std::unique_ptr<String> FNotes;
};

class TPlannerItems : public TCollection {
    QEV_DECLARE_CLASS(TPlannerItems)
public:
    explicit TPlannerItems(TPersistent* owner = nullptr);
    TPlannerItem* Add() { return static_cast<TPlannerItem*>(TCollection::Add()); }
    TPlannerItem* Items(int index) const { return static_cast<TPlannerItem*>(TCollection::Items(index)); }
};

// The caption row above the positions.
class TPlannerHeader : public TPersistent {
    QEV_DECLARE_CLASS(TPlannerHeader)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& value) { FCaption = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }
    TIWColor FontColor() const { return FFontColor; }
    void SetFontColor(TIWColor value) { FFontColor = value; }
    TIWColor LineColor() const { return FLineColor; }
    void SetLineColor(TIWColor value) { FLineColor = value; }

private:
    String FCaption;
    int FHeight = 24;
    bool FVisible = true;
    TIWColor FColor = 0xD3D3D3, FFontColor = 0x000000, FLineColor = 0x808080;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// The span of the day that the planner shows, and how finely.
class TPlannerDisplay : public TPersistent {
    QEV_DECLARE_CLASS(TPlannerDisplay)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    // Hours of the day.
    int DisplayStart() const { return FDisplayStart; }
    void SetDisplayStart(int value) { FDisplayStart = value; }
    int DisplayEnd() const { return FDisplayEnd; }
    void SetDisplayEnd(int value) { FDisplayEnd = value; }
    // Minutes a row stands for.
    int DisplayUnit() const { return FDisplayUnit; }
    void SetDisplayUnit(int value) { FDisplayUnit = value; }
    TIWColor ColorActive() const { return FColorActive; }
    void SetColorActive(TIWColor value) { FColorActive = value; }
    TIWColor ColorNonActive() const { return FColorNonActive; }
    void SetColorNonActive(TIWColor value) { FColorNonActive = value; }
    TIWColor ColorCurrent() const { return FColorCurrent; }
    void SetColorCurrent(TIWColor value) { FColorCurrent = value; }

private:
    int FDisplayStart = 8, FDisplayEnd = 18, FDisplayUnit = 30;
    TIWColor FColorActive = 0xFFFFFF, FColorNonActive = 0xF5F5F5, FColorCurrent = 0xE0FFFF;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// The column of times beside the rows.
class TPlannerSideBar : public TPersistent {
    QEV_DECLARE_CLASS(TPlannerSideBar)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }
    TIWColor FontColor() const { return FFontColor; }
    void SetFontColor(TIWColor value) { FFontColor = value; }
    TIWColor LineColor() const { return FLineColor; }
    void SetLineColor(TIWColor value) { FLineColor = value; }

private:
    bool FVisible = true;
    int FWidth = 60;
    TIWColor FColor = 0xD3D3D3, FFontColor = 0x000000, FLineColor = 0x808080;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// The positions: the columns (rooms, people) that items are planned in.
class TPositionProp : public TPersistent {
    QEV_DECLARE_CLASS(TPositionProp)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    int Count() const { return FCount; }
    void SetCount(int value) { FCount = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }
    TIWColor LineColor() const { return FLineColor; }
    void SetLineColor(TIWColor value) { FLineColor = value; }

private:
    int FCount = 1, FWidth = 120;
    TIWColor FColor = 0xFFFFFF, FLineColor = 0xC0C0C0;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// Alternating row colours.
class TBands : public TPersistent {
    QEV_DECLARE_CLASS(TBands)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TIWColor PrimaryColor() const { return FPrimaryColor; }
    void SetPrimaryColor(TIWColor value) { FPrimaryColor = value; }
    TIWColor SecondaryColor() const { return FSecondaryColor; }
    void SetSecondaryColor(TIWColor value) { FSecondaryColor = value; }

private:
    bool FVisible = false;
    TIWColor FPrimaryColor = 0xFFFFFF, FSecondaryColor = 0xF0F8FF;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// The editor that a browser shows for an item.
class TPopupEdit : public TPersistent {
    QEV_DECLARE_CLASS(TPopupEdit)
public:
    // Copies every published property of another object of this class.
    void Assign(TPersistent* Source) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& value) { FCaption = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }
    TIWColor ButtonColor() const { return FButtonColor; }
    void SetButtonColor(TIWColor value) { FButtonColor = value; }
    TIWColor FontColor() const { return FFontColor; }
    void SetFontColor(TIWColor value) { FFontColor = value; }

private:
    bool FEnabled = true;
    String FCaption = u"Appointment";
    TIWColor FColor = 0xF5F5F5, FButtonColor = 0xD3D3D3, FFontColor = 0x000000;
    TColor FShadowColor = clGray;  // a platform colour, which the web colour editor does not serve
};

// The planner as a control of a web form: its place on the form, its look, its items and,
// optionally, an item source that fills it from a data set.
class TKAVCustomWebPlanner : public TComponent {
    QEV_DECLARE_CLASS(TKAVCustomWebPlanner)
public:
    explicit TKAVCustomWebPlanner(TComponent* AOwner = nullptr);
    ~TKAVCustomWebPlanner() override;

    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int Height() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    TIWColor Color() const { return FColor; }
    void SetColor(TIWColor value) { FColor = value; }

    // Setting a sub-object copies the given one into the planner's own.
    TIPicture* Background() const { return FBackground.get(); }
    void SetBackground(TIPicture* value) { FBackground->Assign(value); }
    TIPicture* HeaderImage() const { return FHeaderImage.get(); }
    void SetHeaderImage(TIPicture* value) { FHeaderImage->Assign(value); }
    TPlannerHeader* Header() const { return FHeader.get(); }
    void SetHeader(TPlannerHeader* value) { FHeader->Assign(value); }
    TPlannerDisplay* Display() const { return FDisplay.get(); }
    void SetDisplay(TPlannerDisplay* value) { FDisplay->Assign(value); }
    TPlannerSideBar* SideBar() const { return FSideBar.get(); }
    void SetSideBar(TPlannerSideBar* value) { FSideBar->Assign(value); }
    TPositionProp* Positions() const { return FPositions.get(); }
    void SetPositions(TPositionProp* value) { FPositions->Assign(value); }
    TBands* Bands() const { return FBands.get(); }
    void SetBands(TBands* value) { FBands->Assign(value); }
    TPopupEdit* PopupEdit() const { return FPopupEdit.get(); }
    void SetPopupEdit(TPopupEdit* value) { FPopupEdit->Assign(value); }
    TPlannerItems* Items() const { return FItems.get(); }
    void SetItems(TPlannerItems* value) { FItems->Assign(value); }

    // Follows the item source's life: freeing it leaves the planner without one.
    TKAVDBItemSource* ItemSource() const { return FItemSource; }
    void SetItemSource(TKAVDBItemSource* value);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int FLeft = 0, FTop = 0, FWidth = 400, FHeight = 300;
    TIWColor FColor = 0xFFFFFF;
    std::unique_ptr<TIPicture> FBackground, FHeaderImage;
    std::unique_ptr<TPlannerHeader> FHeader;
    std::unique_ptr<TPlannerDisplay> FDisplay;
    std::unique_ptr<TPlannerSideBar> FSideBar;
    std::unique_ptr<TPositionProp> FPositions;
    std::unique_ptr<TBands> FBands;
    std::unique_ptr<TPopupEdit> FPopupEdit;
    std::unique_ptr<TPlannerItems> FItems;
    TKAVDBItemSource* FItemSource = nullptr;
};

class TKAVWebPlanner : public TKAVCustomWebPlanner {
    QEV_DECLARE_CLASS(TKAVWebPlanner)
public:
    using TKAVCustomWebPlanner::TKAVCustomWebPlanner;
};

// Puts the planner's component classes, and those of data access, in the class list, so
// that form files can name them. Safe to call more than once.
void RegisterPlannerClasses();
