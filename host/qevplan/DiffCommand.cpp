// qevplan diff: what changed between two versions of a form, by objects and properties;
// also git's external diff (seven arguments) and textconv (one) for form files.
#include "Commands.h"

#include "formfile/FormBinary.h"
#include "formfile/FormDiff.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <iostream>

namespace {

// Prints the changes; whether there were any. Files that differ only in layout say so.
bool PrintChanges(const std::string& oldFile, const std::string& newFile, const std::string& oldName, const std::string& newName)
{
    const std::optional<TFormFile> before = ReadFormTree(oldFile, oldName), after = ReadFormTree(newFile, newName);
    const std::vector<String> changes = DiffForms(before ? &*before : nullptr, after ? &*after : nullptr);
    for (const String& line : changes) std::cout << ShownText(line) << '\n';
    if (changes.empty() && before && after && *before->Source() != *after->Source())
        std::cout << "  (the same objects and values; only the layout differs)\n";
    return !changes.empty();
}

int Run(const TCommandLine& Line)
{
    const TCommandArgs& Args = Line.Args();
    if (Args.size() != 1 && Args.size() != 2 && Args.size() != 7)
        throw EUsageError(u"diff takes OLD NEW, one FORM (git's textconv) or git's seven arguments, " +
                          IntToStr(int64_t(Args.size())) + u" given");
    try {
        switch (Args.size()) {
        case 1: {
            // textconv: the form as text, for git to compare by lines; a binary one converted.
            const std::string bytes = ReadFileStamped(Args[0], MaxFormFileSize);
            std::cout << (IsBinaryForm(bytes) ? TFormFile::Parse(bytes).TextAs(TFormFormat::ffText) : bytes);
            return 0;
        }
        case 2: return PrintChanges(Args[0], Args[1], Args[0], Args[1]) ? 1 : 0;
        default:
            // git's external diff: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE; git
            // stops at a status other than 0, so a difference is no failure here.
            std::cout << "diff --form a/" << ShownBytes(Args[0]) << " b/" << ShownBytes(Args[0]) << '\n';
            PrintChanges(Args[1], Args[4], "a/" + Args[0], "b/" + Args[0]);
            return 0;
        }
    } catch (const EFilerError& e) {
        // Trouble is status 2, as diff's; what else fails is the program's own failure.
        std::cout.flush();
        std::cerr << "qevplan: " << ShownMessage(e.what()) << '\n';
        return 2;
    }
}

}  // namespace

extern const TCommand DiffCommand{
    "diff", "OLD NEW",
    "Lists what changed from form file OLD to NEW, by objects and properties: objects added\n"
    "(+ btnHelp: TButton in Panel1), removed (-), renamed, moved (>) to another parent or\n"
    "place, and each property changed with its old and new value (~ btnOK.Caption: 'OK' ->\n"
    "'Go'). An empty file, or /dev/null, is a form without objects. Exit status 0 when the\n"
    "objects and values are the same, 1 when they differ, 2 when a file can't be read. As\n"
    "git's external diff (diff.<driver>.command) it takes git's seven arguments; with one FORM\n"
    "it prints the form as text (a binary form converted), for diff.<driver>.textconv.",
    1, 7, {}, Run, 2};
