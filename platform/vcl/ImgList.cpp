#include "vcl/ImgList.h"

#include "vcl/BitmapFile.h"

#include <zlib.h>

#include <algorithm>

QEV_ENUM_TYPEINFO(TColorDepth)
QEV_ENUM_TYPEINFO(TDrawingStyle)
QEV_ENUM_TYPEINFO(TImageType)

namespace {

PTypeInfo ImageListDataType()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TImageListData"};
    return &info;
}

// The most images a stream may say it holds, and the largest side of one: what no real
// list comes near, so that a corrupt count can't ask for gigabytes.
constexpr int64_t MaxImages = 1 << 16;
constexpr int64_t MaxSide = 1 << 12;

using TImages = std::vector<std::unique_ptr<TBitmap>>;

std::unique_ptr<TBitmap> NewImage(int width, int height)
{
    auto image = std::make_unique<TBitmap>(width, height);
    std::fill(image->Pixels().begin(), image->Pixels().end(), uint32_t(0));
    return image;
}

// The IDE's stream: a 28-byte header (signature "IL", version, the count, the room, the
// growth, the image size, the background colour, flags, overlays), a bitmap of the images
// laid out in rows of as many as its width holds, and, for a masked list, a mask of the
// same size whose set pixels are see-through.
TImages DecodeIdeStream(const TBytes& stream)
{
    TBytesReader in(stream.data(), stream.size());
    uint16_t count = 0, cx = 0, cy = 0, flags = 0;
    if (!in.Skip(4) || !in.Read(count) || !in.Skip(4) || !in.Read(cx) || !in.Read(cy) || !in.Skip(4) || !in.Read(flags) ||
        !in.Skip(8))
        return {};
    TBitmapPixels images, mask;
    if (cx == 0 || cy == 0 || !ReadBitmapFile(in, images) || images.Width < cx) return {};
    const bool masked = (flags & 1) != 0 && ReadBitmapFile(in, mask) && mask.Width == images.Width &&
                        mask.Height == images.Height;
    const int perRow = images.Width / cx;
    TImages out;
    for (int i = 0; i < count; ++i) {
        const int left = i % perRow * cx, top = i / perRow * cy;
        if (top + cy > images.Height) break;
        auto image = NewImage(cx, cy);
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                size_t at = size_t(top + y) * size_t(images.Width) + size_t(left + x);
                uint32_t p = images.Pixels[at];
                if (!images.HasAlpha && masked && (mask.Pixels[at] & 0xFFFFFF) != 0) p = 0;  // the mask's white
                image->Pixels()[size_t(y) * cx + size_t(x)] = p;
            }
        out.push_back(std::move(image));
    }
    return out;
}

// One of Lazarus's streams: "Li" and the count, width and height as 32-bit numbers, then
// each image's pixels as blue, green, red, alpha bytes; "Lz" the same, with the pixels
// compressed by zlib after their compressed size (64 bits).
bool ReadLazarusImages(TBytesReader& in, TImages& out)
{
    uint16_t signature = 0;
    int32_t count = 0, w = 0, h = 0;
    if (!in.Read(signature) || !in.Read(count) || !in.Read(w) || !in.Read(h) || count < 0 || count > MaxImages || w <= 0 ||
        h <= 0 || w > MaxSide || h > MaxSide)
        return false;
    const size_t size = size_t(count) * size_t(w) * size_t(h) * 4;
    TBytes pixels;
    if (signature == 0x694C) {
        const uint8_t* p = in.At(in.Pos(), size);
        if (!p) return false;
        pixels.assign(p, p + size);
        in.Skip(size);
    } else if (signature == 0x7A4C) {
        int64_t packed = 0;
        if (!in.Read(packed) || packed < 0 || !in.At(in.Pos(), size_t(packed))) return false;
        pixels.resize(size);
        uLongf unpacked = uLongf(size);
        if (uncompress(pixels.data(), &unpacked, in.At(in.Pos(), size_t(packed)), uLong(packed)) != Z_OK || unpacked != size)
            return false;
        in.Skip(size_t(packed));
    } else {
        return false;
    }
    out.clear();
    const uint8_t* p = pixels.data();
    for (int i = 0; i < count; ++i) {
        auto image = NewImage(w, h);
        for (uint32_t& q : image->Pixels()) {
            q = uint32_t(p[3]) << 24 | p[2] | p[1] << 8 | uint32_t(p[0]) << 16;
            p += 4;
        }
        out.push_back(std::move(image));
    }
    return true;
}

// Lazarus's images at one size, or at several: "Li", their number, then one stream each;
// of those, the list's own size is taken, else the first.
TImages DecodeLazarusStream(const TBytes& stream, int width, int height)
{
    TBytesReader in(stream.data(), stream.size());
    int32_t resolutions = 0;
    const uint8_t* next = in.At(6, 2);
    if (!next || next[0] != 'L' || (next[1] != 'i' && next[1] != 'z')) {
        TImages images;
        return ReadLazarusImages(in, images) ? std::move(images) : TImages();
    }
    in.Skip(2);
    in.Read(resolutions);
    TImages first;
    for (int i = 0; i < resolutions; ++i) {
        TImages images;
        if (!ReadLazarusImages(in, images)) break;
        if (!images.empty() && images[0]->Width() == width && images[0]->Height() == height) return images;
        if (i == 0) first = std::move(images);
    }
    return first;
}

}  // namespace

TImages DecodeImageListStream(const TBytes& Stream, int Width, int Height)
{
    if (Stream.size() < 2) return {};
    if (Stream[0] == 'I' && Stream[1] == 'L') return DecodeIdeStream(Stream);
    if (Stream[0] == 'L') return DecodeLazarusStream(Stream, Width, Height);
    return {};
}

// ---- TCustomImageList -----------------------------------------------------------------

struct TCustomImageList::TDecoded {
    TImages Images;
};

QEV_DEFINE_CLASS(TCustomImageList, TNonVisualComponent,
                 {Property(u"AllocBy", TypeInfoInteger(), &TCustomImageList::FAllocBy),
                  Property(u"BkColor", TypeInfoTColor(), &TCustomImageList::FBkColor),
                  Property(u"BlendColor", TypeInfoTColor(), &TCustomImageList::FBlendColor),
                  Property(u"ColorDepth", &TCustomImageList::FColorDepth),
                  Property(u"DrawingStyle", &TCustomImageList::FDrawingStyle),
                  Property(u"Height", TypeInfoInteger(), &TCustomImageList::Height, &TCustomImageList::SetHeight),
                  Property(u"ImageType", &TCustomImageList::FImageType),
                  Property(u"Masked", &TCustomImageList::FMasked),
                  Property(u"Scaled", &TCustomImageList::FScaled),
                  Property(u"ShareImages", &TCustomImageList::FShareImages),
                  Property(u"Width", TypeInfoInteger(), &TCustomImageList::Width, &TCustomImageList::SetWidth),
                  Property(u"OnChange", &TCustomImageList::OnChange),
                  Property(u"Bitmap", ImageListDataType(), &TCustomImageList::Bitmap, &TCustomImageList::SetBitmap),
                  Property(u"BitmapAdv", ImageListDataType(), &TCustomImageList::BitmapAdv,
                           &TCustomImageList::SetBitmapAdv)})

QEV_DEFINE_CLASS(TImageList, TCustomImageList)

TCustomImageList::TCustomImageList(TComponent* AOwner) : TNonVisualComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int Value)
{
    FWidth = std::clamp(Value, 1, int(MaxSide));
    FDecoded.reset();
}

void TCustomImageList::SetHeight(int Value)
{
    FHeight = std::clamp(Value, 1, int(MaxSide));
    FDecoded.reset();
}

void TCustomImageList::SetBitmap(const TBytes& Value)
{
    FBitmap = Value;
    FDecoded.reset();
}

void TCustomImageList::SetBitmapAdv(const TBytes& Value)
{
    FBitmapAdv = Value;
    FDecoded.reset();
}

const TCustomImageList::TDecoded& TCustomImageList::Decoded() const
{
    if (!FDecoded) {
        TImages images = DecodeImageListStream(FBitmap, FWidth, FHeight);
        if (images.empty()) images = DecodeImageListStream(FBitmapAdv, FWidth, FHeight);
        FDecoded = std::make_unique<TDecoded>(TDecoded{std::move(images)});
    }
    return *FDecoded;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const
{
    const TBitmap* image = Image(Index);
    TBitmap* target = Canvas ? Canvas->Target() : nullptr;
    if (!image || !target) return;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const int tx = X + x, ty = Y + y;
            if (tx < 0 || ty < 0 || tx >= target->Width() || ty >= target->Height()) continue;
            uint32_t p = image->Pixels()[size_t(y) * size_t(image->Width()) + size_t(x)];
            uint32_t alpha = p >> 24;
            if (!Enabled) {  // grey, half see-through
                uint32_t grey = ((p & 0xFF) * 30 + (p >> 8 & 0xFF) * 59 + (p >> 16 & 0xFF) * 11) / 100;
                p = grey | grey << 8 | grey << 16;
                alpha /= 2;
            }
            uint32_t& q = target->Pixels()[size_t(ty) * size_t(target->Width()) + size_t(tx)];
            uint32_t blended = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t over = p >> shift & 0xFF, under = q >> shift & 0xFF;
                blended |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
            }
            q = blended;
        }
    target->Changed(Rect(X, Y, X + image->Width(), Y + image->Height()));
}

int TCustomImageList::Count() const
{
    return int(Decoded().Images.size());
}

const TBitmap* TCustomImageList::Image(int Index) const
{
    const TImages& images = Decoded().Images;
    return Index >= 0 && size_t(Index) < images.size() ? images[size_t(Index)].get() : nullptr;
}
