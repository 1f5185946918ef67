// The binary form stream reader on any bytes (after the signature, which every input is
// given): either EReadError naming the byte, or a tree that writes back byte for byte; that
// converts to text and back to the same objects and values; and that, with its values
// rewritten or properties removed, is written as a stream that reads back as edited.
#include "formfile/FormBinary.h"
#include "FormTreeChecks.h"
#include "FuzzCheck.h"
#include "rtl/SysUtils.h"

#include <string>

namespace {

// Bytes that a writer made, which must read.
TFormFile ReadBack(const std::string& bytes, const char* what)
{
    try {
        return TFormFile::Parse(bytes);
    } catch (const EReadError& e) {
        std::fprintf(stderr, "%s refused: %s\n", what, e.what());
        FuzzFault(what, __FILE__, __LINE__);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string stream(reinterpret_cast<const char*>(data), size);
    if (!IsBinaryForm(stream)) stream.insert(0, "TPF0");
    TFormFile file;
    try {
        file = TFormFile::Parse(stream);
    } catch (const EReadError& e) {
        FUZZ_CHECK(e.Message().starts_with(u"Byte "));
        return 0;
    }
    FUZZ_CHECK(file.Format == TFormFormat::ffBinary);
    FUZZ_CHECK(file.Text() == stream);
    FUZZ_CHECK(FoldsBack(file.Root));
    FUZZ_CHECK(file.Text() == stream);

    // Converted to text and back, the same objects and values: the text holds the names as
    // their bytes, whose encoding it tells as the stream does.
    TFormFile text = ReadBack(file.TextAs(TFormFormat::ffText), "the text of a stream");
    FUZZ_CHECK(text.Encoding == file.Encoding);
    FUZZ_CHECK(SameObject(text.Root, file.Root));
    TFormFile again = ReadBack(text.TextAs(TFormFormat::ffBinary), "the stream of its text");
    FUZZ_CHECK(SameObject(again.Root, file.Root));

    for (void (*edit)(std::vector<TFormProperty>&) : {RewriteValues, RemoveFirstProperties}) {
        TFormFile edited = TFormFile::Parse(stream);
        EditObjects(edited.Root, edit);
        std::string written;
        try {
            written = edited.Text();
        } catch (const EWriteError& e) {
            // An edit that would make the rest read in another encoding is refused.
            FUZZ_CHECK(e.Message().starts_with(u"Cannot write the form as a binary stream: its "));
            continue;
        }
        TFormFile read = ReadBack(written, "an edited stream");
        FUZZ_CHECK(SameObject(read.Root, edited.Root));
    }
    return 0;
}
