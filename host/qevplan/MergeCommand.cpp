// qevplan merge: the three-way merge of form files by objects and properties, as git's
// merge driver (merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P).
#include "Commands.h"

#include "formfile/FormMerge.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <iostream>

namespace {

// The length of the conflict markers, as git's %L gives it.
int MarkerSize(const TCommandLine& line)
{
    const std::string* given = line.Value("--marker-size");
    if (!given) return TFormMergeOptions().MarkerSize;
    int32_t size = 0;
    if (!TryStrToInt(Utf8ToString(*given), size) || size < 3 || size > 100)
        throw EUsageError(u"--marker-size takes a number from 3 to 100, not '" + Utf8ToString(*given) + u"'");
    return size;
}

int Run(const TCommandLine& Line)
{
    const std::string &baseFile = Line.Args()[0], &oursFile = Line.Args()[1], &theirsFile = Line.Args()[2];
    const std::string output = Line.Has("-o") ? *Line.Value("-o") : oursFile;
    const std::string name = Line.Has("--name") ? *Line.Value("--name") : oursFile;
    TFormMergeOptions options;
    options.MarkerSize = MarkerSize(Line);
    try {
        // Another qevplan's change of OURS waits for ours, and one made meanwhile by others is
        // noticed when the result is written over it.
        std::optional<TFileLock> lock;
        if (output == oursFile) lock.emplace(oursFile, TFileLock::ForWriting, LockWaitFor(oursFile));
        TFileStamp oursStamp;
        const std::optional<TFormFile> base = ReadFormTree(baseFile, baseFile);
        const std::optional<TFormFile> ours = ReadFormTree(oursFile, name, &oursStamp);
        const std::optional<TFormFile> theirs = ReadFormTree(theirsFile, theirsFile);
        if (!ours || !theirs)
            throw EReadError(Utf8ToString((!ours ? name : theirsFile) + ": an empty file is no form to merge"));
        const TFormMergeResult result = MergeForms(base ? &*base : nullptr, *ours, *theirs, options);
        SaveFileSafely(output, result.Text, output == oursFile ? &oursStamp : nullptr);
        for (const String& note : result.Notes) std::cerr << "qevplan: " << ShownBytes(name) << ": " << ShownText(note) << '\n';
        for (const TFormConflict& c : result.Conflicts)
            std::cerr << "CONFLICT " << ShownBytes(name) << ":" << c.Line << ": " << ShownText(c.Path) << ": " << ShownText(c.Reason)
                      << '\n';
        return result.Conflicts.empty() ? 0 : 1;
    } catch (const Exception& e) {
        // Status 2, and OURS as it was: under git, the merge is then a conflict with ours' file.
        std::cerr << "qevplan: " << ShownMessage(e.what()) << "; nothing was written\n";
        return 2;
    }
}

const TOption Options[] = {
    {"-o", "OUT", "Writes the result to OUT instead of over OURS."},
    {"--marker-size", "N", "Conflict markers of N characters (git's %L), 7 when not given."},
    {"--name", "PATH", "Names OURS so in messages (git's %P: OURS is a temporary file then)."},
    WaitOption,
};

}  // namespace

extern const TCommand MergeCommand{
    "merge", "BASE OURS THEIRS",
    "Merges the changes from BASE to THEIRS into OURS, by objects and properties: changes to\n"
    "different properties, items or objects merge whatever their lines, an object moved by one\n"
    "side keeps the other side's edits, objects added on both sides are kept. Where both sides\n"
    "changed one thing differently, the property, item or object is marked with <<<<<<< ours,\n"
    "======= and >>>>>>> theirs lines around both versions, and the reader refuses the file\n"
    "until they are resolved. An empty BASE is a form both sides added. As git's merge driver:\n"
    "merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P. Exit status 0\n"
    "when clean, 1 with conflicts, 2 when a file can't be read or the result couldn't be read\n"
    "back (then nothing is written).",
    3, 3, Options, Run};
