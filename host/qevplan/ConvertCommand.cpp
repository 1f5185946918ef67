// qevplan convert: a form file in the other format, text or binary, with every object and
// value it holds; the file itself (saved as any form is), another file or standard output.
#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <iostream>
#include <optional>

namespace {

TFormFormat FormatNamed(const std::string& name)
{
    if (name == "text") return TFormFormat::ffText;
    if (name == "binary") return TFormFormat::ffBinary;
    throw EConvertError(u"--to takes text or binary, not '" + Utf8ToString(name) + u"'");
}

int Run(const TCommandArgs& Args)
{
    const std::string& form = Args[0];
    std::optional<TFormFormat> to;
    std::optional<std::string> out;
    for (size_t i = 1; i < Args.size(); ++i) {
        const bool hasValue = i + 1 < Args.size();
        if (IsOption(Args, i, "--to") && hasValue) to = FormatNamed(Args[++i]);
        else if (IsOption(Args, i, "-o") && hasValue) out = Args[++i];
        else throw EConvertError(u"Unknown or incomplete option '" + Utf8ToString(Args[i]) + u"'");
    }
    if (!to) throw EConvertError(u"convert needs --to text or --to binary");
    const bool inPlace = !out || *out == form;
    TFileLock lock(form, inPlace ? TFileLock::ForWriting : TFileLock::ForReading);
    TFileStamp stamp;
    TFormFile tree;
    try {
        tree = TFormFile::Parse(ReadFileStamped(form, MaxFormFileSize, &stamp));
    } catch (const EReadError& e) {
        throw EReadError(Utf8ToString(form) + u": " + e.Message());
    }
    const std::string converted = tree.TextAs(*to);
    // What would not open again, or not as the same objects and values, is never written.
    if (converted.size() > MaxFormFileSize)
        throw EWriteError(u"The converted form would take " + IntToStr(int64_t(converted.size())) +
                          u" bytes, more than the limit of " + IntToStr(int64_t(MaxFormFileSize)) + u" bytes of a form file");
    if (!SameFormObjects(TFormFile::Parse(converted).Root, tree.Root))
        throw EWriteError(u"The converted form does not read back as the same objects and values; nothing was written");
    if (out && *out == "-") {
        std::cout << converted;
        return 0;
    }
    const std::string& target = out ? *out : form;
    bool written = SaveFileSafely(target, converted, inPlace ? &stamp : nullptr).Written;
    std::cout << (written ? "Wrote " : "Unchanged ") << StringToUtf8(ReadableText(Utf8ToString(target))) << " ("
              << (*to == TFormFormat::ffText ? "text" : "binary") << ")\n";
    return 0;
}

}  // namespace

const TCommand ConvertCommand{"convert", "FORM --to text|binary [-o OUT|-]",
                              "Writes the form file in the object text format or as a binary form stream\n"
                              "      (with the IDE's resource header): into FORM itself, saved as any form is, or\n"
                              "      into OUT (- for standard output). What does not read back as the same objects\n"
                              "      and values is never written.",
                              3, 5, Run};
