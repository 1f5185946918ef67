// Tool bars and their buttons.
#pragma once

#include "vcl/Controls.h"
#include "vcl/ImgList.h"

QEV_ENUM(TToolButtonStyle, int, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton, tbsButtonDrop,
         tbsWholeDropDown)

QEV_ENUM(TEdgeBorder, int, ebLeft, ebTop, ebRight, ebBottom)
PTypeInfo TypeInfoTEdgeBorders();
QEV_ENUM(TEdgeStyle, int, esNone, esRaised, esLowered)
QEV_ENUM(TTBDrawingStyle, int, dsNormal, dsGradient)
QEV_EVENT_NAME(TTBCustomDrawEvent)
QEV_EVENT_NAME(TTBCustomDrawBtnEvent)

class TToolButton;

// A bar of tool buttons. Buttons put on it take its ButtonWidth and ButtonHeight (as do
// those on it when these change); separators and dividers keep their own width.
class TToolBar : public TWinControl {
    QEV_DECLARE_CLASS(TToolBar)
public:
    explicit TToolBar(TComponent* AOwner = nullptr);
    TAlign DefaultAlign() const override { return TAlign::alTop; }

    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int Value);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value) { FShowCaptions = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    bool List() const { return FList; }
    void SetList(bool Value) { FList = Value; }
    bool Wrapable() const { return FWrapable; }
    void SetWrapable(bool Value) { FWrapable = Value; }
    // The pictures the buttons' ImageIndex picks from; nullptr when none.
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* Value) { SetComponentReference(FImages, Value); }

protected:
    void ControlInserted(TControl* Control) override;

private:
    void SizeButton(TToolButton* Button) const;
    TCustomImageList* FImages = nullptr;
    int FButtonWidth = 23, FButtonHeight = 22;
    bool FShowCaptions = false, FFlat = true, FList = false, FWrapable = true;
};

class TToolButton : public TControl {
    QEV_DECLARE_CLASS(TToolButton)
public:
    explicit TToolButton(TComponent* AOwner = nullptr);

    // The tool bar it is on, or nullptr.
    TToolBar* ToolBar() const;
    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value) { FStyle = Value; }
    bool IsSeparator() const { return FStyle == TToolButtonStyle::tbsSeparator || FStyle == TToolButtonStyle::tbsDivider; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    bool Down() const { return FDown; }
    void SetDown(bool Value) { FDown = Value; }

protected:
    // An action gives its image too.
    void ActionChange(const TCustomAction* Action, bool Reading) override;

private:
    bool ImageIndexStored() const;
    TToolButtonStyle FStyle = TToolButtonStyle::tbsButton;
    int FImageIndex = -1;
    bool FDown = false;
};
