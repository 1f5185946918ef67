// qevplan convert: a form file in the other format, text or binary, with every object and
// value it holds; the file itself (saved as any form is), another file or standard output.
#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <sys/stat.h>

#include <iostream>

namespace {

TFormFormat FormatNamed(const std::string& name)
{
    if (name == "text") return TFormFormat::ffText;
    if (name == "binary") return TFormFormat::ffBinary;
    throw EUsageError(u"--to takes text or binary, not '" + Utf8ToString(name) + u"'");
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat x {}, y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

int Run(const TCommandLine& Line)
{
    const std::string& form = Line.Args()[0];
    const TFormFormat to = FormatNamed(*Line.Value("--to"));
    const std::string* out = Line.Value("-o");
    const bool toStandardOutput = out && *out == "-";
    const bool inPlace = !out || SameFile(*out, form);
    struct stat existing {};
    if (out && !toStandardOutput && !inPlace && ::stat(out->c_str(), &existing) == 0 && !Line.Has("--force"))
        throw EFCreateError(Utf8ToString("Cannot write file \"" + *out + "\": it exists (--force overwrites it)"));

    TFileLock lock(form, inPlace ? TFileLock::ForWriting : TFileLock::ForReading, LockWaitFor(form));
    TFileStamp stamp;
    TFormFile tree;
    try {
        tree = TFormFile::Parse(ReadFileStamped(form, MaxFormFileSize, &stamp));
    } catch (const EReadError& e) {
        throw EReadError(Utf8ToString(form) + u": " + e.Message());
    }
    const std::string converted = tree.TextAs(to);
    // What would not open again, or not as the same objects and values, is never written.
    if (converted.size() > MaxFormFileSize)
        throw EWriteError(u"The converted form would take " + IntToStr(int64_t(converted.size())) +
                          u" bytes, more than the limit of " + IntToStr(int64_t(MaxFormFileSize)) + u" bytes of a form file");
    TFormFile back;
    try {
        back = TFormFile::Parse(converted);
    } catch (const EReadError& e) {
        throw EWriteError(u"The converted form does not read back (" + e.Message() + u"); nothing was written");
    }
    if (!SameFormObjects(back.Root, tree.Root))
        throw EWriteError(u"The converted form does not read back as the same objects and values; nothing was written");
    if (toStandardOutput) {
        std::cout << converted;
        return 0;
    }
    const std::string& target = inPlace ? form : *out;
    const bool written = SaveFileSafely(target, converted, inPlace ? &stamp : nullptr).Written;
    std::cout << (written ? "Wrote " : "Unchanged ") << ShownBytes(target) << " ("
              << (to == TFormFormat::ffText ? "text" : "binary") << ")\n";
    return 0;
}

const TOption Options[] = {
    {"--to", "text|binary", "The format to write: the object text format, or the binary form stream with the\n"
                            "IDE's resource header.", true},
    {"-o", "OUT|-", "Writes OUT (- for standard output) instead of FORM itself."},
    {"--force", nullptr, "Overwrites OUT when it exists."},
    WaitOption,
};

}  // namespace

extern const TCommand ConvertCommand{"convert", "FORM",
                                     "Writes the form file in the other format, with every object and value it holds:\n"
                                     "into FORM itself, saved as any form is, or into OUT. What does not read back as\n"
                                     "the same objects and values is never written.",
                                     1, 1, Options, Run};
