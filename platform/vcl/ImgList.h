// Image lists: pictures of one size that menus, tool bars, buttons and actions show by index.
#pragma once

#include "vcl/Graphics.h"

#include <memory>

QEV_ENUM(TColorDepth, int, cdDefault, cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit)
QEV_ENUM(TDrawingStyle, int, dsFocus, dsSelected, dsNormal, dsTransparent)
QEV_ENUM(TImageType, int, itImage, itMask)

// A list of Count images, each Width × Height. A form file stores them in Bitmap, as the
// platform that wrote it does (the IDE: an image list stream of one bitmap strip and its
// mask; Lazarus: its own list of pixels); the bytes are kept as read, and Image decodes them
// when first asked.
class TCustomImageList : public TNonVisualComponent {
    QEV_DECLARE_CLASS(TCustomImageList)
public:
    explicit TCustomImageList(TComponent* AOwner = nullptr);
    ~TCustomImageList() override;

    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    // The number of images the stored bitmap holds (0 when it can't be read).
    int Count() const;
    // Image Index, nullptr for an index out of range. Its pixels are $AABBGGRR, AA their
    // opacity (0: see-through, 255: opaque), unlike a canvas's.
    const TBitmap* Image(int Index) const;
    // Draws image Index with its top left corner at (X, Y) over what the canvas's raster
    // holds; a disabled one grey and half see-through.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

    // What the file stores: the platform's image list stream, and Lazarus's images at
    // several resolutions, which its newer versions store too.
    const TBytes& Bitmap() const { return FBitmap; }
    void SetBitmap(const TBytes& Value);
    const TBytes& BitmapAdv() const { return FBitmapAdv; }
    void SetBitmapAdv(const TBytes& Value);

    TNotifyEvent OnChange;

private:
    struct TDecoded;
    const TDecoded& Decoded() const;
    TBytes FBitmap, FBitmapAdv;
    mutable std::unique_ptr<TDecoded> FDecoded;  // made when an image is first asked for
    int FWidth = 16, FHeight = 16, FAllocBy = 4;
    TColor FBkColor = clNone, FBlendColor = clNone;
    TColorDepth FColorDepth = TColorDepth::cdDeviceDependent;
    TDrawingStyle FDrawingStyle = TDrawingStyle::dsNormal;
    TImageType FImageType = TImageType::itImage;
    bool FMasked = true, FShareImages = false, FScaled = false;
};

class TImageList : public TCustomImageList {
    QEV_DECLARE_CLASS(TImageList)
public:
    using TCustomImageList::TCustomImageList;
};

// The images of an image list stream as the platform writes it: the IDE's (an "IL" header,
// then a bitmap of the images in rows and its mask) or Lazarus's ("Li", a count, a size and
// each image's pixels); none for bytes that are neither or don't hold what they say.
std::vector<std::unique_ptr<TBitmap>> DecodeImageListStream(const TBytes& Stream, int Width, int Height);
