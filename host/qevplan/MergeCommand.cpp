// qevplan merge: the three-way merge of form files by objects and properties, as git's
// merge driver (merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P).
#include "Commands.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"
#include "formfile/FormMerge.h"

#include <iostream>

namespace {

struct TMergeArguments {
    std::string Base, Ours, Theirs, Output, Name;
    TFormMergeOptions Options;
};

TMergeArguments Parse(const TCommandArgs& Args)
{
    TMergeArguments parsed;
    std::vector<std::string> files;
    for (size_t i = 0; i < Args.size(); ++i) {
        const bool value = i + 1 < Args.size();
        if ((IsOption(Args, i, "-o") || IsOption(Args, i, "--output")) && value) {
            parsed.Output = Args[++i];
        } else if (IsOption(Args, i, "--name") && value) {
            parsed.Name = Args[++i];
        } else if (IsOption(Args, i, "--marker-size") && value) {
            int32_t size = 0;
            if (!TryStrToInt(Utf8ToString(Args[i + 1]), size) || size < 3 || size > 100)
                throw EConvertError(Utf8ToString("--marker-size takes a number from 3 to 100, not '" + Args[i + 1] + "'"));
            parsed.Options.MarkerSize = size;
            ++i;
        } else if (Args[i].size() > 1 && Args[i][0] == '-' && IsOption(Args, i, Args[i])) {
            throw EConvertError(Utf8ToString("merge does not take the option " + Args[i] + (value ? "" : " (or it needs a value)")));
        } else {
            files.push_back(Args[i]);
        }
    }
    if (files.size() != 3) throw EConvertError(Utf8ToString("merge takes BASE OURS THEIRS, " + std::to_string(files.size()) + " given"));
    parsed.Base = files[0];
    parsed.Ours = files[1];
    parsed.Theirs = files[2];
    if (parsed.Output.empty()) parsed.Output = parsed.Ours;
    if (parsed.Name.empty()) parsed.Name = parsed.Ours;
    return parsed;
}

int Run(const TCommandArgs& Args)
{
    try {
        const TMergeArguments a = Parse(Args);
        // Another qevplan's change of OURS waits for ours, and one made meanwhile by others is
        // noticed when the result is written over it.
        std::optional<TFileLock> lock;
        if (a.Output == a.Ours) lock.emplace(a.Ours, TFileLock::ForWriting);
        TFileStamp oursStamp;
        const std::optional<TFormFile> base = ReadFormTree(a.Base, a.Base);
        const std::optional<TFormFile> ours = ReadFormTree(a.Ours, a.Name, &oursStamp);
        const std::optional<TFormFile> theirs = ReadFormTree(a.Theirs, a.Theirs);
        if (!ours || !theirs)
            throw EReadError(Utf8ToString((!ours ? a.Name : a.Theirs) + ": an empty file is no form to merge"));
        const TFormMergeResult result = MergeForms(base ? &*base : nullptr, *ours, *theirs, a.Options);
        SaveFileSafely(a.Output, result.Text, a.Output == a.Ours ? &oursStamp : nullptr);
        for (const String& note : result.Notes) std::cerr << "qevplan: " << Readable(a.Name) << ": " << StringToUtf8(ReadableText(note)) << '\n';
        for (const TFormConflict& c : result.Conflicts)
            std::cerr << "CONFLICT " << Readable(a.Name) << ":" << c.Line << ": " << StringToUtf8(ReadableText(c.Path)) << ": "
                      << StringToUtf8(c.Reason) << '\n';
        return result.Conflicts.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << Readable(e.what()) << "; nothing was written\n";
        return 2;
    }
}

}  // namespace

const TCommand MergeCommand{
    "merge", "BASE OURS THEIRS [-o OUT] [--marker-size N] [--name PATH]",
    "Merges the changes from BASE to THEIRS into OURS (or into OUT), by objects and properties:\n"
    "      changes to different properties, items or objects merge whatever their lines, an object\n"
    "      moved by one side keeps the other side's edits, objects added on both sides are kept.\n"
    "      Where both sides changed one thing differently, the property, item or object is marked\n"
    "      with <<<<<<< ours, ======= and >>>>>>> theirs lines around both versions (N characters\n"
    "      each, 7 by default), and the reader refuses the file until they are resolved. An empty\n"
    "      BASE is a form both sides added. PATH names OURS in messages (git's %P). As git's merge\n"
    "      driver: merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P.\n"
    "      Exit status 0 when clean, 1 with conflicts, 2 when a file can't be read or the result\n"
    "      couldn't be read back (then nothing is written).",
    3, 9, Run};
