/*
 * Picks a decoder by the first bytes of the data and holds the size rules. DecodePicture refuses
 * empty and oversized input before any decoder runs. The GIF and bitmap decoders get their pixel
 * buffer from NewRGBAImage, which applies CheckPictureSize before allocating. Failures travel back
 * as EInvalidGraphic.
 */
#include "planner/ImageDecoders.h"

#include "rtl/SysUtils.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "RGBA pixels are read as bytes R, G, B, A");

void CheckPictureSize(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        throw EInvalidGraphic(u"the image has no size (" + IntToStr(width) + u" x " + IntToStr(height) + u")");
    // The sides are tested first, so the product is at most 16384 * 16384 and can't overflow. A
    // picture of 16384 x 2000 has allowed sides but 32,768,000 pixels, and is refused.
    if (width > MaxPictureSide || height > MaxPictureSide || width * height > MaxPicturePixels)
        throw EInvalidGraphic(u"the image is too large (" + IntToStr(width) + u" x " + IntToStr(height) +
                              u" pixels; at most " + IntToStr(MaxPictureSide) + u" on a side and " +
                              IntToStr(MaxPicturePixels) + u" in all)");
}

TRGBAImage NewRGBAImage(int64_t width, int64_t height)
{
    CheckPictureSize(width, height);
    TRGBAImage image;
    image.Width = int(width);
    image.Height = int(height);
    image.Pixels.assign(size_t(width * height), 0);
    return image;
}

String MaxPictureFileSizeText()
{
    return IntToStr(int64_t(MaxPictureFileSize >> 20)) + u" MiB, the most a form file can store";
}

TRGBAImage DecodePicture(const uint8_t* data, size_t size)
{
    auto startsWith = [&](const char* magic, size_t length) {
        return size >= length && std::memcmp(data, magic, length) == 0;
    };
    if (size == 0) throw EInvalidGraphic(u"the file is empty");
    if (size > MaxPictureFileSize) throw EInvalidGraphic(u"the file is larger than " + MaxPictureFileSizeText());
    auto decode = [&](const char16_t* kind, TRGBAImage (*decoder)(const uint8_t*, size_t)) {
        try {
            return decoder(data, size);
        } catch (const EInvalidGraphic& e) {
            // Raised anew so that the kind stands in front of the decoder's reason; exceptions of
            // other types pass through unchanged.
            throw EInvalidGraphic(kind + (u": " + e.Message()));
        }
    };
    if (startsWith("\xFF\xD8\xFF", 3)) return decode(u"JPEG", DecodeJPEG);
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6)) return decode(u"GIF", DecodeGIF);
    if (startsWith("\x89PNG\r\n\x1A\n", 8)) return decode(u"PNG", DecodePNG);
    if (startsWith("BM", 2)) return decode(u"bitmap", DecodeBMP);
    throw EInvalidGraphic(u"not a JPEG, GIF, PNG or bitmap file");
}
