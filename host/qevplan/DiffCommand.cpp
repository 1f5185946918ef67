// qevplan diff: what changed between two versions of a form, by objects and properties;
// also git's external diff (seven arguments) and textconv (one) for form files.
#include "Commands.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"
#include "formfile/FormDiff.h"

#include <iostream>

namespace {

// Prints the changes; whether there were any. Files that differ only in layout say so.
bool PrintChanges(const std::string& oldFile, const std::string& newFile, const std::string& oldName, const std::string& newName)
{
    const std::optional<TFormFile> before = ReadFormTree(oldFile, oldName), after = ReadFormTree(newFile, newName);
    const std::vector<String> changes = DiffForms(before ? &*before : nullptr, after ? &*after : nullptr);
    for (const String& line : changes) std::cout << StringToUtf8(ReadableText(line)) << '\n';
    if (changes.empty() && before && after && *before->Source() != *after->Source())
        std::cout << "  (the same objects and values; only the layout differs)\n";
    return !changes.empty();
}

int Run(const TCommandArgs& Args)
{
    try {
        switch (Args.size()) {
        case 1:
            // textconv: the form as text, for git to compare by lines.
            std::cout << ReadFileStamped(Args[0], MaxFormFileSize);
            return 0;
        case 2: return PrintChanges(Args[0], Args[1], Args[0], Args[1]) ? 1 : 0;
        case 7:
            // git's external diff: PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE NEW-HEX NEW-MODE; git
            // stops at a status other than 0, so a difference is no failure here.
            std::cout << "diff --form a/" << Readable(Args[0]) << " b/" << Readable(Args[0]) << '\n';
            PrintChanges(Args[1], Args[4], "a/" + Args[0], "b/" + Args[0]);
            return 0;
        default:
            std::cerr << "qevplan: diff takes OLD NEW, one FORM (textconv) or git's seven arguments, " << Args.size()
                      << " given\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "qevplan: " << Readable(e.what()) << '\n';
        return 2;
    }
}

}  // namespace

const TCommand DiffCommand{
    "diff", "OLD NEW",
    "Lists what changed from form file OLD to NEW, by objects and properties: objects added\n"
    "      (+ btnHelp: TButton in Panel1), removed (-), renamed, moved (>) to another parent or\n"
    "      place, and each property changed with its old and new value (~ btnOK.Caption: 'OK' ->\n"
    "      'Go'). An empty file, or /dev/null, is a form without objects. Exit status\n"
    "      0 when the objects and values are the same, 1 when they differ, 2 when a file can't\n"
    "      be read. As git's external diff (diff.<driver>.command) it takes git's seven\n"
    "      arguments; with one FORM it prints the form as text, for diff.<driver>.textconv.",
    1, 7, Run};
