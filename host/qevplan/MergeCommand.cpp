// qevplan merge: the three-way merge of form files by objects and properties, as git's merge
// driver (merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P
// --conflict-style git), and as the driver of git's merge of several merge bases
// (merge.<driver>.recursive, with --virtual-base).
#include "Commands.h"
#include "GitRun.h"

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

TConflictStyle StyleNamed(const std::string& name)
{
    if (name == "merge") return TConflictStyle::csMerge;
    if (name == "diff3" || name == "zdiff3") return TConflictStyle::csDiff3;  // a conflict is one property or object already
    throw EUsageError(u"--conflict-style takes merge, diff3, zdiff3 or git, not '" + Utf8ToString(name) + u"'");
}

TConflictStyle Style(const TCommandLine& line)
{
    if (line.Has("--virtual-base")) {
        if (line.Has("--conflict-style")) throw EUsageError(u"--virtual-base marks no conflicts: it takes no --conflict-style");
        return TConflictStyle::csBase;
    }
    const std::string* given = line.Value("--conflict-style");
    if (!given) return TConflictStyle::csMerge;
    if (*given != "git") return StyleNamed(*given);
    // git gives a merge driver no style: the repository's configuration says it, merge unless set.
    const TGitRun config = Git({"config", "--get", "merge.conflictStyle"});
    if (config.Status != 0) return TConflictStyle::csMerge;
    try {
        return StyleNamed(config.Out);
    } catch (const EUsageError&) {
        return TConflictStyle::csMerge;
    }
}

int Run(const TCommandLine& Line)
{
    const std::string &baseFile = Line.Args()[0], &oursFile = Line.Args()[1], &theirsFile = Line.Args()[2];
    const std::string output = Line.Has("-o") ? *Line.Value("-o") : oursFile;
    const std::string name = Line.Has("--name") ? *Line.Value("--name") : oursFile;
    TFormMergeOptions options;
    options.MarkerSize = MarkerSize(Line);
    options.Style = Style(Line);
    try {
        // Another qevplan's change of OURS waits for ours, and one made meanwhile by others is
        // noticed when the result is written over it.
        std::optional<TFileLock> lock;
        if (output == oursFile) lock.emplace(oursFile, TFileLock::ForWriting, LockWaitFor(oursFile));
        TFileStamp oursStamp;
        // A base that git merged from several may hold conflicts, where its sides differ.
        const std::optional<TFormFile> base = ReadFormTree(baseFile, baseFile, nullptr, TConflicts::AsTheirBase);
        const std::optional<TFormFile> ours = ReadFormTree(oursFile, name, &oursStamp);
        const std::optional<TFormFile> theirs = ReadFormTree(theirsFile, theirsFile);
        if (!ours || !theirs)
            throw EReadError(Utf8ToString((!ours ? name : theirsFile) + ": an empty file is no form to merge"));
        const TFormMergeResult result = MergeForms(base ? &*base : nullptr, *ours, *theirs, options);
        SaveFileSafely(output, result.Text, output == oursFile ? &oursStamp : nullptr);
        for (const String& note : result.Notes) std::cerr << "qevplan: " << ShownBytes(name) << ": " << ShownText(note) << '\n';
        if (options.Style == TConflictStyle::csBase) {
            for (const TFormConflict& c : result.Conflicts)
                std::cerr << "qevplan: " << ShownBytes(name) << ": the merge bases differ at " << ShownText(c.Path) << " ("
                          << ShownText(c.Reason) << "): their base's version is kept\n";
            return 0;
        }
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
    {"--conflict-style", "STYLE", "merge: a conflict shows ours' and theirs' versions (the default); diff3 or zdiff3:\n"
                                  "the base's version too, after a ||||||| base line; git: as the repository's\n"
                                  "merge.conflictStyle says."},
    {"--virtual-base", nullptr, "Merges two merge bases into the one that git merges the sides over, where a\n"
                                "history has several (merge.<driver>.recursive): each conflict is left as their\n"
                                "base's version, unmarked, and the status is 0 when the result reads."},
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
    "until they are resolved. An empty BASE is a form both sides added; a BASE with conflicts\n"
    "(git's merge of several merge bases) is their base's version at each. As git's merge\n"
    "driver: merge.<driver>.driver = qevplan merge %O %A %B --marker-size %L --name %P\n"
    "--conflict-style git (git-setup writes it). Exit status 0 when clean, 1 with conflicts, 2\n"
    "when a file can't be read or the result couldn't be read back (then nothing is written).",
    3, 3, Options, Run, 2};
