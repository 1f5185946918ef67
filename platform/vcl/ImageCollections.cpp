#include "vcl/ImageCollections.h"

namespace {

PTypeInfo PictureFileType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TWICImageData"};
    return &info;
}

}  // namespace

QEV_DEFINE_CLASS(TWICImage, TPersistent, {Property(u"Data", PictureFileType(), &TWICImage::Data, &TWICImage::SetData)})

void TWICImage::Assign(TPersistent* Source)
{
    if (auto* other = Is<TWICImage>(Source)) FData = other->FData;
    else TPersistent::Assign(Source);
}

QEV_DEFINE_CLASS(TImageCollectionSourceItem, TCollectionItem, {Property(u"Image", &TImageCollectionSourceItem::FImage)})

QEV_DEFINE_CLASS(TImageCollectionItem, TCollectionItem,
                 {Property(u"Name", &TImageCollectionItem::FName),
                  Property(u"Description", &TImageCollectionItem::FDescription),
                  Property(u"SourceImages", &TImageCollectionItem::FSourceImages)})

QEV_DEFINE_CLASS(TImageCollection, TNonVisualComponent,
                 {Property(u"Images", &TImageCollection::FImages),
                  Property(u"InterpolationMode", TypeInfoInteger(), &TImageCollection::FInterpolationMode),
                  Property(u"OnChange", &TImageCollection::OnChange)})

TImageCollection::TImageCollection(TComponent* AOwner) : TNonVisualComponent(AOwner)
{
    FImages.SetPropName(u"Images");
}

QEV_DEFINE_CLASS(TVirtualImageListItem, TCollectionItem,
                 {Property(u"CollectionIndex", TypeInfoInteger(), &TVirtualImageListItem::FCollectionIndex),
                  Property(u"CollectionName", &TVirtualImageListItem::FCollectionName),
                  Property(u"Description", &TVirtualImageListItem::FDescription),
                  Property(u"Disabled", &TVirtualImageListItem::FDisabled),
                  Property(u"Name", &TVirtualImageListItem::FName)})

QEV_DEFINE_CLASS(TVirtualImageList, TCustomImageList,
                 {Property(u"AutoFill", &TVirtualImageList::FAutoFill),
                  Property(u"DisabledGrayscale", &TVirtualImageList::FDisabledGrayscale),
                  Property(u"DisabledOpacity", TypeInfoInteger(), &TVirtualImageList::FDisabledOpacity),
                  Property(u"DisabledSuffix", &TVirtualImageList::FDisabledSuffix),
                  Property(u"ImageCollection", &TVirtualImageList::FImageCollection),
                  Property(u"ImageNameAvailable", &TVirtualImageList::FImageNameAvailable),
                  Property(u"Images", &TVirtualImageList::FImages),
                  Property(u"PreserveItems", &TVirtualImageList::FPreserveItems)})

TVirtualImageList::TVirtualImageList(TComponent* AOwner) : TCustomImageList(AOwner)
{
    FImages.SetPropName(u"Images");
}
