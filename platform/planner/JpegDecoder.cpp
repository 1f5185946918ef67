// JPEG through TurboJPEG: the header first, so the size is checked before the pixels are
// allocated; any warning (a truncated or damaged stream) is an error, and progressive files
// with an unreasonable number of scans are refused.
#include "planner/ImageDecoders.h"

#include <turbojpeg.h>

namespace {

struct TDecompressor {
    tjhandle Handle = tjInitDecompress();
    ~TDecompressor() { if (Handle) tjDestroy(Handle); }
};

[[noreturn]] void Fail(tjhandle handle)
{
    throw EInvalidGraphic(Utf8ToString(tjGetErrorStr2(handle)));
}

}  // namespace

TRGBAImage DecodeJPEG(const uint8_t* data, size_t size)
{
    TDecompressor tj;
    if (!tj.Handle) throw EInvalidGraphic(Utf8ToString(tjGetErrorStr2(nullptr)));
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.Handle, data, (unsigned long)size, &width, &height, &subsampling, &colorspace) != 0)
        Fail(tj.Handle);
    TRGBAImage image = NewRGBAImage(width, height);

    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (colorspace != TJCS_CMYK && colorspace != TJCS_YCCK) {
        if (tjDecompress2(tj.Handle, data, (unsigned long)size, reinterpret_cast<unsigned char*>(image.Pixels.data()),
                          width, 0, height, TJPF_RGBA, flags) != 0)
            Fail(tj.Handle);
        return image;
    }
    // TurboJPEG gives CMYK as it is stored (the inverted form that Adobe writes), so each
    // channel is its colour's share times the share of black.
    std::vector<uint8_t> cmyk(image.Pixels.size() * 4);
    if (tjDecompress2(tj.Handle, data, (unsigned long)size, cmyk.data(), width, 0, height, TJPF_CMYK, flags) != 0)
        Fail(tj.Handle);
    for (size_t i = 0; i < image.Pixels.size(); ++i) {
        const uint8_t* p = &cmyk[i * 4];
        auto channel = [&](uint8_t c) { return (uint32_t(c) * p[3] + 127) / 255; };
        image.Pixels[i] = RGBAPixel(channel(p[0]), channel(p[1]), channel(p[2]));
    }
    return image;
}
