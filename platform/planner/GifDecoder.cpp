// GIF through giflib's low-level reader: the records up to the first image only, whose
// pixels are placed on the logical screen; every index is checked against the colour map.
#include "planner/ImageDecoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

struct TSource {
    const uint8_t* Data;
    size_t Size, Position;
};

int ReadSource(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* source = static_cast<TSource*>(gif->UserData);
    // A short count tells giflib that the data has run out. Position can't pass Size, so the
    // subtraction doesn't wrap.
    size_t n = std::min(size_t(count < 0 ? 0 : count), source->Size - source->Position);
    std::memcpy(buffer, source->Data + source->Position, n);
    source->Position += n;
    return int(n);
}

[[noreturn]] void Fail(int error)
{
    const char* text = GifErrorString(error);
    throw EInvalidGraphic(Utf8ToString(text ? text : "unknown error"));
}

[[noreturn]] void Fail(const char16_t* reason)
{
    throw EInvalidGraphic(reason);
}

struct TGifFile {
    GifFileType* Handle;
    // Closes the file on return and on a raise alike; an error from closing is dropped.
    ~TGifFile()
    {
        int error = 0;
        DGifCloseFile(Handle, &error);
    }
};

// The rows of an interlaced image come in four passes.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    // With 10 rows the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Entry k is the
    // image row to which the k-th stored row belongs.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
    return order;
}

}  // namespace

TRGBAImage DecodeGIF(const uint8_t* data, size_t size)
{
    // Declared before gif, so that it still exists when the destructor closes the handle, whose
    // UserData points to it.
    TSource source{data, size, 0};
    int error = 0;
    GifFileType* handle = DGifOpen(&source, ReadSource, &error);
    if (!handle) Fail(error);
    TGifFile gif{handle};

    TRGBAImage image = NewRGBAImage(gif.Handle->SWidth, gif.Handle->SHeight);
    // -1 equals no pixel index. The latest graphic control before the image decides, and one
    // without the transparency flag sets -1 again.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.Handle, &type) == GIF_ERROR) Fail(gif.Handle->Error);
        if (type == TERMINATE_RECORD_TYPE) Fail(u"the file holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.Handle, &code, &block) == GIF_ERROR) Fail(gif.Handle->Error);
            // Graphic control: flags, delay (2 bytes), transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            // The sub-blocks must be read through to the null block, or the next record type would
            // be taken from the middle of the extension.
            while (block) {
                if (DGifGetExtensionNext(gif.Handle, &block) == GIF_ERROR) Fail(gif.Handle->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) Fail(u"unknown record");
        if (DGifGetImageDesc(gif.Handle) == GIF_ERROR) Fail(gif.Handle->Error);
        const GifImageDesc& frame = gif.Handle->Image;
        const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif.Handle->SColorMap;
        if (!map || map->ColorCount <= 0) Fail(u"the image has no colour map");
        // The frame has a size of its own, apart from the screen's, and the row buffer is
        // allocated from it.
        CheckPictureSize(frame.Width, frame.Height);
        std::vector<GifPixelType> row(size_t(frame.Width));
        for (int y : RowOrder(frame.Height, frame.Interlace)) {
            // Rows that fall off the screen are read as well, since the compressed stream can only
            // be decoded in sequence.
            if (DGifGetLine(gif.Handle, row.data(), frame.Width) == GIF_ERROR) Fail(gif.Handle->Error);
            const int64_t py = int64_t(frame.Top) + y;
            for (int x = 0; x < frame.Width; ++x) {
                const int index = row[size_t(x)];
                if (index >= map->ColorCount) Fail(u"a pixel refers to a colour outside the colour map");
                const int64_t px = int64_t(frame.Left) + x;
                // Skipped pixels keep the transparent black that NewRGBAImage gave them.
                if (index == transparent || px >= image.Width || py >= image.Height) continue;
                const GifColorType& c = map->Colors[index];
                image.Pixels[size_t(py * image.Width + px)] = RGBAPixel(c.Red, c.Green, c.Blue);
            }
        }
        // Nothing after the first image is read, so a missing terminator doesn't matter.
        return image;
    }
}
