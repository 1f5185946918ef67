/*
 * Gives the bevel, shape, image and splitter controls their type information, published properties
 * and starting bounds. The property tables bind each name to a getter and setter, so values reach
 * the controls through the same setters that code calls. Shapes and images own their brush, pen
 * and picture: those setters copy values out of the object they are given. Nothing here paints.
 */
#include "vcl/GraphicControls.h"

namespace {

PTypeInfo PictureDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TPictureData"};
    return &info;
}

}  // namespace

PTypeInfo TypeInfoTBevelShape()
{
    // The names stand in the order of the enumerators in the header, because a value is turned
    // into a name by its position; a new shape must be added at the same place in both.
    static const TTypeInfo info = EnumerationTypeInfo(
        u"TBevelShape", {u"bsBox", u"bsFrame", u"bsTopLine", u"bsBottomLine", u"bsLeftLine", u"bsRightLine", u"bsSpacer"});
    return &info;
}

PTypeInfo TypeInfoTBevelStyle()
{
    static const TTypeInfo info = EnumerationTypeInfo(u"TBevelStyle", {u"bsLowered", u"bsRaised"});
    return &info;
}

PTypeInfo TypeInfoTShapeType()
{
    static const TTypeInfo info = EnumerationTypeInfo(
        u"TShapeType", {u"stRectangle", u"stSquare", u"stRoundRect", u"stRoundSquare", u"stEllipse", u"stCircle"});
    return &info;
}

// ---- TBevel ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TBevel, TControl,
                 {Property(u"Shape", TypeInfoTBevelShape(), &TBevel::Shape, &TBevel::SetShape, int64_t(TBevelShape::bsBox)),
                  Property(u"Style", TypeInfoTBevelStyle(), &TBevel::Style, &TBevel::SetStyle,
                           int64_t(TBevelStyle::bsLowered))})

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 50, 50);
    SetParentColor(true);
}

// ---- TShape ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TShape, TControl,
                 {Property(u"Brush", TBrush::StaticClass()->ClassTypeInfo(), &TShape::Brush, &TShape::SetBrush),
                  Property(u"Pen", TPen::StaticClass()->ClassTypeInfo(), &TShape::Pen, &TShape::SetPen),
                  Property(u"Shape", TypeInfoTShapeType(), &TShape::Shape, &TShape::SetShape,
                           int64_t(TShapeType::stRectangle))})

TShape::TShape(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 65, 65);
    SetParentColor(true);
}

// Copies the values into the brush the shape owns, so the caller keeps its own brush and may free
// it. Value must not be null.
void TShape::SetBrush(TBrush* Value)
{
    FBrush->SetColor(Value->Color());
    FBrush->SetStyle(Value->Style());
}

void TShape::SetPen(TPen* Value)
{
    // Mode is copied along with the two published pen properties, so an inverting pen stays
    // inverting.
    FPen->SetColor(Value->Color());
    FPen->SetMode(Value->Mode());
    FPen->SetWidth(Value->Width());
}

// ---- TImage ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TPicture, TPersistent, {Property(u"Data", PictureDataType(), &TPicture::Data, &TPicture::SetData)})

void TPicture::Assign(TPersistent* Source)
{
    // Copies the bytes as they are, without decoding them; a source of another class is left to
    // the base class.
    if (auto* other = Is<TPicture>(Source)) FData = other->FData;
    else TPersistent::Assign(Source);
}

QEV_DEFINE_CLASS(TImage, TControl,
                 {Property(u"Center", TypeInfoBoolean(), &TImage::Center, &TImage::SetCenter, int64_t(0)),
                  Property(u"Picture", TPicture::StaticClass()->ClassTypeInfo(), &TImage::Picture, &TImage::SetPicture),
                  Property(u"Proportional", TypeInfoBoolean(), &TImage::Proportional, &TImage::SetProportional, int64_t(0)),
                  Property(u"Stretch", TypeInfoBoolean(), &TImage::Stretch, &TImage::SetStretch, int64_t(0)),
                  Property(u"Transparent", TypeInfoBoolean(), &TImage::Transparent, &TImage::SetTransparent, int64_t(0))})

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
}

// ---- TSplitter ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TSplitter, TControl,
                 {Property(u"MinSize", TypeInfoInteger(), &TSplitter::MinSize, &TSplitter::SetMinSize, int64_t(30))})

TSplitter::TSplitter(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    SetColor(clBtnFace);
    // A virtual call in a constructor reaches this class's own version, so the splitter starts as
    // alLeft even inside a descendant that overrides DefaultAlign. Aligned left, the bar is 3
    // pixels wide.
    SetAlign(DefaultAlign());
}
