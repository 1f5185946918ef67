// Controls without a window of their own that only draw: bevels, shapes, images and
// splitters.
#pragma once

#include "vcl/Controls.h"

QEV_ENUM(TBevelShape, int, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer)
QEV_ENUM(TBevelStyle, int, bsLowered, bsRaised)
QEV_ENUM(TAntialiasingMode, int, amDontCare, amOn, amOff)
QEV_ENUM(TResizeStyle, int, rsNone, rsLine, rsUpdate, rsPattern)
QEV_EVENT_NAME(TCanResizeSplitterEvent)
QEV_ENUM(TShapeType, int, stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle)

// A 3D line or frame.
class TBevel : public TControl {
    QEV_DECLARE_CLASS(TBevel)
public:
    explicit TBevel(TComponent* AOwner = nullptr);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value) { FShape = Value; }
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value) { FStyle = Value; }

private:
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

// A rectangle, rounded rectangle or ellipse outlined with Pen and filled with Brush; the
// square and circle kinds use the largest square centred in the control.
class TShape : public TControl {
    QEV_DECLARE_CLASS(TShape)
public:
    explicit TShape(TComponent* AOwner = nullptr);

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value) { FShape = Value; }
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(TBrush* Value);
    TPen* Pen() const { return FPen.get(); }
    void SetPen(TPen* Value);

private:
    TShapeType FShape = TShapeType::stRectangle;
    std::unique_ptr<TBrush> FBrush = std::make_unique<TBrush>();
    std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
};

// A picture as a form file stores it: the graphic class's name as a short string (one
// length byte, then the name), then that graphic's own data. The bytes are kept as read.
class TPicture : public TPersistent {
    QEV_DECLARE_CLASS(TPicture)
public:
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& Value) { FData = Value; }
    void Assign(TPersistent* Source) override;

private:
    TBytes FData;
};

// A window's icon as a form file stores it (Icon.Data): an icon file, kept as read.
class TIcon : public TPersistent {
    QEV_DECLARE_CLASS(TIcon)
public:
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& Value) { FData = Value; }
    void Assign(TPersistent* Source) override;

private:
    TBytes FData;
};

class TImage : public TControl {
    QEV_DECLARE_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner = nullptr);

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value) { FCenter = Value; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value) { FStretch = Value; }
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value) { FProportional = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { FTransparent = Value; }

private:
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
    bool FCenter = false, FStretch = false, FProportional = false, FTransparent = false;
};

// A bar between aligned controls that a user drags to share the space between them.
class TSplitter : public TControl {
    QEV_DECLARE_CLASS(TSplitter)
public:
    explicit TSplitter(TComponent* AOwner = nullptr);
    TAlign DefaultAlign() const override { return TAlign::alLeft; }

    int MinSize() const { return FMinSize; }
    void SetMinSize(int Value) { FMinSize = Value; }

private:
    int FMinSize = 30;
};
