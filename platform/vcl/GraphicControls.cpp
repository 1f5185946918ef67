#include "vcl/GraphicControls.h"

namespace {

PTypeInfo PictureDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TPictureData"};
    return &info;
}

}  // namespace

QEV_ENUM_TYPEINFO(TBevelShape)

QEV_ENUM_TYPEINFO(TBevelStyle)

QEV_ENUM_TYPEINFO(TShapeType)
QEV_ENUM_TYPEINFO(TAntialiasingMode)
QEV_ENUM_TYPEINFO(TResizeStyle)
QEV_EVENT_TYPEINFO(TCanResizeSplitterEvent)

// ---- TBevel ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TBevel, TControl,
                 {Property(u"Shape", &TBevel::Shape, &TBevel::SetShape),
                  Property(u"Style", &TBevel::Style, &TBevel::SetStyle)})

TBevel::TBevel(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 50, 50);
    SetParentColor(true);
}

// ---- TShape ---------------------------------------------------------------------------

QEV_DEFINE_CLASS(TShape, TControl,
                 {Property(u"Brush", TBrush::StaticClass()->ClassTypeInfo(), &TShape::Brush, &TShape::SetBrush),
                  Property(u"Pen", TPen::StaticClass()->ClassTypeInfo(), &TShape::Pen, &TShape::SetPen),
                  Property(u"Shape", &TShape::Shape, &TShape::SetShape)})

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

namespace {

PTypeInfo IconDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TIconData"};
    return &info;
}

}  // namespace

QEV_DEFINE_CLASS(TIcon, TPersistent, {Property(u"Data", IconDataType(), &TIcon::Data, &TIcon::SetData)})

void TIcon::Assign(TPersistent* Source)
{
    if (auto* other = Is<TIcon>(Source)) FData = other->FData;
    else TPersistent::Assign(Source);
}

QEV_DEFINE_CLASS(TImage, TControl,
                 {Property(u"Center", &TImage::Center, &TImage::SetCenter),
                  Property(u"Picture", TPicture::StaticClass()->ClassTypeInfo(), &TImage::Picture, &TImage::SetPicture),
                  Property(u"Proportional", &TImage::Proportional, &TImage::SetProportional),
                  Property(u"Stretch", &TImage::Stretch, &TImage::SetStretch),
                  Property(u"Transparent", &TImage::Transparent, &TImage::SetTransparent),
                  RareProperty(u"AntialiasingMode", TypeInfo<TAntialiasingMode>(), int64_t(TAntialiasingMode::amDontCare)),
                  RareProperty(u"IncrementalDisplay", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"KeepOriginXWhenClipped", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"KeepOriginYWhenClipped", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"StretchInEnabled", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"StretchOutEnabled", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"OnPaint", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnPictureChanged", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnProgress", TypeInfo<TNotifyEvent>(), TMethodValue())})

TImage::TImage(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 105, 105);
    SetParentColor(true);
}

// ---- TSplitter ------------------------------------------------------------------------

QEV_DEFINE_CLASS(TSplitter, TControl,
                 {Property(u"MinSize", TypeInfoInteger(), &TSplitter::MinSize, &TSplitter::SetMinSize),
                  RareProperty(u"AutoSnap", TypeInfoBoolean(), int64_t(1)),
                  RareProperty(u"Beveled", TypeInfoBoolean(), int64_t(0)),
                  RareProperty(u"ResizeAnchor", TypeInfo<TAnchorKind>(), int64_t(akLeft)),
                  RareProperty(u"ResizeStyle", TypeInfo<TResizeStyle>(), int64_t(TResizeStyle::rsPattern)),
                  RareProperty(u"OnCanOffset", TypeInfo<TCanResizeSplitterEvent>(), TMethodValue()),
                  RareProperty(u"OnMoved", TypeInfo<TNotifyEvent>(), TMethodValue()),
                  RareProperty(u"OnPaint", TypeInfo<TNotifyEvent>(), TMethodValue())})

TSplitter::TSplitter(TComponent* AOwner) : TControl(AOwner)
{
    SetBounds(0, 0, 3, 100);
    SetColor(clBtnFace);
    // A virtual call in a constructor reaches this class's own version, so the splitter starts as
    // alLeft even inside a descendant that overrides DefaultAlign. Aligned left, the bar is 3
    // pixels wide.
    SetAlign(DefaultAlign());
}
