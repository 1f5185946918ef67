// Image collections and the virtual image lists that show their images at one size: the
// IDE's scalable images. A collection keeps each image's pictures (PNG and the like) as
// the file gives them.
#pragma once

#include "vcl/ImgList.h"

// A picture of an image collection item as a form file stores it (Image.Data): the
// picture file's bytes, kept as read.
class TWICImage : public TPersistent {
    QEV_DECLARE_CLASS(TWICImage)
public:
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& Value) { FData = Value; }
    void Assign(TPersistent* Source) override;

private:
    TBytes FData;
};

// One picture of an image, at one size.
class TImageCollectionSourceItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TImageCollectionSourceItem)
public:
    TImageCollectionSourceItem() = default;
    TWICImage* Image() { return &FImage; }

private:
    TWICImage FImage;
};

// An image of a collection, by its name, with its pictures.
class TImageCollectionItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TImageCollectionItem)
public:
    TImageCollectionItem() = default;
    const String& Name() const { return FName; }
    const TCollection& SourceImages() const { return FSourceImages; }
    String DisplayName() const override { return FName.empty() ? TCollectionItem::DisplayName() : FName; }

private:
    String FName, FDescription;
    TCollection FSourceImages{TImageCollectionSourceItem::StaticClass(), this};
};

class TImageCollection : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TImageCollection)
public:
    explicit TImageCollection(TComponent* AOwner = nullptr);
    const TCollection& Images() const { return FImages; }

    TNotifyEvent OnChange;

private:
    TCollection FImages{TImageCollectionItem::StaticClass(), this};
    int FInterpolationMode = 0;
};

// An image of a virtual list: the collection's image it shows, by index and name.
class TVirtualImageListItem : public TCollectionItem {
    QEV_DECLARE_CLASS(TVirtualImageListItem)
public:
    TVirtualImageListItem() = default;
    const String& Name() const { return FName; }
    String DisplayName() const override { return FName.empty() ? TCollectionItem::DisplayName() : FName; }

private:
    String FName, FCollectionName, FDescription;
    int FCollectionIndex = -1;
    bool FDisabled = false;
};

class TVirtualImageList : public TCustomImageList {
    QEV_DECLARE_CLASS(TVirtualImageList)
public:
    explicit TVirtualImageList(TComponent* AOwner = nullptr);
    const TCollection& Images() const { return FImages; }
    TImageCollection* ImageCollection() const { return FImageCollection; }

private:
    TCollection FImages{TVirtualImageListItem::StaticClass(), this};
    TImageCollection* FImageCollection = nullptr;
    String FDisabledSuffix = u"_Disabled";
    int FDisabledOpacity = 125;
    bool FAutoFill = false, FDisabledGrayscale = false, FImageNameAvailable = true, FPreserveItems = false;
};
