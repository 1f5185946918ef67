// The planner's picture: a JPEG, GIF, PNG or bitmap file's bytes and its decoded image.
#pragma once

#include "planner/ImageDecoders.h"

// Keeps the bytes of the file it was loaded from, published as binary data, so that a form
// file stores the picture itself and gets it back. A load that fails raises and leaves the
// picture as it was.
class TIPicture : public TPersistent {
    QEV_DECLARE_CLASS(TIPicture)
public:
    TIPicture() = default;
    bool Empty() const { return FData.empty(); }
    // Reads a regular file of at most MaxPictureFileSize (a FIFO or device is refused, never waited on)
    // and decodes it by its first bytes. EFOpenError when the file can't be read,
    // EInvalidGraphic when it is no picture that can be shown; both name the file.
    void LoadFromFile(const String& FileName);
    // Nothing empties the picture; another picture is copied.
    void Assign(TPersistent* Source) override;
    void Clear();

    int Width() const { return FImage.Width; }
    int Height() const { return FImage.Height; }
    // Rows top to bottom, each pixel $AABBGGRR.
    const std::vector<uint32_t>& Pixels() const { return FImage.Pixels; }
    // The file's bytes; setting them decodes them (empty bytes clear the picture).
    const TBytes& Data() const { return FData; }
    void SetData(const TBytes& value);

private:
    TBytes FData;
    TRGBAImage FImage;
};
