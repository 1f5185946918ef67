// PNG through libpng's simplified reader, converted to 8-bit RGBA.
#include "planner/ImageDecoders.h"

#include <png.h>

// Decodes a PNG held in memory in two steps: libpng reads the header, the image is allocated to
// that size, and the pixels are read into it. A failed step raises EInvalidGraphic with libpng's
// message.
TRGBAImage DecodePNG(const uint8_t* data, size_t size)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    struct TRelease {
        png_image* Image;
        ~TRelease() { png_image_free(Image); }
    } release{&png};
    auto fail = [&]() -> TRGBAImage { throw EInvalidGraphic(Utf8ToString(png.message)); };

    if (!png_image_begin_read_from_memory(&png, data, size)) return fail();
    TRGBAImage image = NewRGBAImage(png.width, png.height);
    // Set between the two reads, because the first one fills this field with the file's own
    // format.
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_finish_read(&png, nullptr, image.Pixels.data(), 0, nullptr)) return fail();
    return image;
}
