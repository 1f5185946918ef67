/*
 * Keeps a picture in two forms: the file's bytes, which the Data property exposes, and the RGBA
 * image decoded from them. LoadFromFile and SetData decode into a local image and touch the
 * members only after that has succeeded, so a picture that can't be decoded leaves the old one in
 * place. Assign copies both forms and Clear empties both, which keeps them in step.
 */
#include "planner/Iwwebplanimg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

PTypeInfo TypeInfoPictureData()
{
    static const TTypeInfo info{TTypeKind::tkBinary, u"TPictureData"};
    return &info;
}

String SystemError(int error)
{
    return Utf8ToString(std::strerror(error));
}

[[noreturn]] void CannotOpen(const String& fileName, const String& reason)
{
    throw EFOpenError(u"Cannot open file \"" + fileName + u"\": " + reason);
}

struct TFile {
    int Handle;
    // A failed open leaves -1 here, and the raise that follows still runs this destructor.
    ~TFile() { if (Handle >= 0) close(Handle); }
};

TBytes ReadPictureFile(const String& fileName)
{
    const std::string path = StringToUtf8(fileName);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) CannotOpen(fileName, SystemError(errno));
    if (!S_ISREG(info.st_mode)) CannotOpen(fileName, u"It is not a regular file.");
    // Non-blocking, and checked again on the open file, in case the name changed hands
    // in between.
    TFile file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.Handle < 0) CannotOpen(fileName, SystemError(errno));
    if (fstat(file.Handle, &info) != 0) CannotOpen(fileName, SystemError(errno));
    if (!S_ISREG(info.st_mode)) CannotOpen(fileName, u"It is not a regular file.");
    // Tested before the buffer is allocated, so the file's size can't force a huge allocation.
    if (uint64_t(info.st_size) > MaxPictureFileSize)
        throw EInvalidGraphic(u"Cannot load picture \"" + fileName + u"\": the file is larger than " + MaxPictureFileSizeText());

    TBytes bytes(size_t(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(file.Handle, bytes.data() + done, bytes.size() - done);
        // An interrupted read delivered nothing, so it is tried again at the same offset.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EInOutError(u"Cannot read file \"" + fileName + u"\". " + SystemError(errno));
        if (n == 0) break;  // the file shrank while it was read
        done += size_t(n);
    }
    // Cuts off the zero bytes left at the end if the file turned out shorter than fstat said.
    bytes.resize(done);
    return bytes;
}

}  // namespace

QEV_DEFINE_CLASS(TIPicture, TPersistent,
                 {Property(u"Data", TypeInfoPictureData(), &TIPicture::Data, &TIPicture::SetData)})

void TIPicture::LoadFromFile(const String& FileName)
{
    TBytes bytes = ReadPictureFile(FileName);
    TRGBAImage image;
    try {
        image = DecodePicture(bytes.data(), bytes.size());
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(u"Cannot load picture \"" + FileName + u"\": " + e.Message());
    }
    FData = std::move(bytes);
    FImage = std::move(image);
}

void TIPicture::SetData(const TBytes& value)
{
    // Empty data means no picture; DecodePicture would raise on it.
    if (value.empty()) {
        Clear();
        return;
    }
    TRGBAImage image;
    try {
        image = DecodePicture(value.data(), value.size());
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(u"Cannot read the stored picture: " + e.Message());
    }
    FData = value;
    FImage = std::move(image);
}

void TIPicture::Assign(TPersistent* Source)
{
    if (Source == nullptr) {
        Clear();
        return;
    }
    if (auto* other = Is<TIPicture>(Source)) {
        // Assigning a picture to itself changes nothing, so the copies are skipped.
        if (other == this) return;
        FData = other->FData;
        FImage = other->FImage;
        return;
    }
    // Sources of other types are left to the base class.
    TPersistent::Assign(Source);
}

void TIPicture::Clear()
{
    // Assigning fresh objects also sets the width and height back to 0.
    FData = TBytes();
    FImage = TRGBAImage();
}
