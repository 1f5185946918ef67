// TIPicture::LoadFromFile on any file: either the picture holds the file's bytes and an image
// of sane size, or a platform exception leaves it exactly as it was. Bad input must never
// crash, hang or allocate without bound (the decoders' caps are checked before allocating).
#include "FuzzCheck.h"
#include "planner/Iwwebplanimg.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// A 1 × 1 bitmap, loaded before each input so that a failed load can be seen to keep it.
const TBytes& KnownPicture()
{
    static const TBytes bytes = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,  // 1 × 1, 24 bits
        0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x30, 0x20, 0x10, 0};  // blue, green, red, padding
    return bytes;
}

const std::string& InputFileName()
{
    static const std::string name = [] {
        const char* dir = getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/qev-fuzz-picture-" + std::to_string(getpid());
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(InputFileName(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        FUZZ_CHECK(out.good());
    }
    TIPicture picture;
    picture.SetData(KnownPicture());
    FUZZ_CHECK(picture.Width() == 1 && picture.Height() == 1);
    const uint32_t knownPixel = picture.Pixels().at(0);
    try {
        picture.LoadFromFile(Utf8ToString(InputFileName()));
        FUZZ_CHECK(!picture.Empty());
        FUZZ_CHECK(picture.Data() == TBytes(data, data + size));
        FUZZ_CHECK(picture.Width() > 0 && picture.Width() <= MaxPictureSide);
        FUZZ_CHECK(picture.Height() > 0 && picture.Height() <= MaxPictureSide);
        FUZZ_CHECK(int64_t(picture.Width()) * picture.Height() <= MaxPicturePixels);
        FUZZ_CHECK(picture.Pixels().size() == size_t(picture.Width()) * size_t(picture.Height()));
        // The same bytes in memory decode to the same image.
        TIPicture copy;
        copy.SetData(picture.Data());
        FUZZ_CHECK(copy.Pixels() == picture.Pixels());
    } catch (const Exception&) {
        FUZZ_CHECK(picture.Data() == KnownPicture());
        FUZZ_CHECK(picture.Width() == 1 && picture.Height() == 1 && picture.Pixels().at(0) == knownPixel);
    }
    return 0;
}
