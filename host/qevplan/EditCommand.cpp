#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

// Applies "add", "delete N" and "select N" in order, then returns the editor's list with
// the selected item marked, to be printed once the form is saved.
std::vector<String> DriveCollectionEditor(TCollectionEditor& editor, const TCommandArgs& actions)
{
    for (size_t i = 0; i < actions.size(); ++i) {
        const std::string& action = actions[i];
        if (action == "add") {
            editor.Add();
            continue;
        }
        if (action != "delete" && action != "select")
            throw EInvalidOperation(u"Unknown collection editor action '" + Utf8ToString(action) +
                                    u"' (expected add, delete N or select N)");
        if (i + 1 == actions.size())
            throw EInvalidOperation(u"Collection editor action '" + Utf8ToString(action) +
                                    u"' needs the number N of an item");
        const String number = Utf8ToString(actions[++i]);
        int32_t index;
        if (!TryStrToInt(number, index))
            throw EConvertError(u"Collection editor action '" + Utf8ToString(action) + u"': '" + number +
                                u"' is not a valid integer value");
        if (action == "delete") editor.Delete(index);
        else editor.Select(index);
    }
    std::vector<String> lines{editor.Caption()};
    for (int i = 0; i < editor.Count(); ++i) lines.push_back((i == editor.Selected() ? u"* " : u"  ") + editor.ItemText(i));
    return lines;
}

int Run(const TCommandLine& Line)
{
    const TCommandArgs actions = ActionArguments(Line, 2);
    const std::string& form = Line.Args()[0];
    TDesignSession& session = OpenFormSession(Line, form, TFileLock::ForWriting);
    const String target = Utf8ToString(Line.Args()[1]);
    bool opened = false;
    std::vector<String> lines;
    {
        THeadlessDesignFrontEnd frontEnd([&](TCollectionEditor& editor) {
            opened = true;
            lines = DriveCollectionEditor(editor, actions);
        });
        if (target.find(u'.') == String::npos)
            GetComponentEditor(session.FindComponent(target), &session.Designer())->Edit();
        else
            session.FindProperty(target)->Edit();
    }
    if (!opened && !actions.empty())
        throw EInvalidOperation(u"No collection editor was opened for " + target + u", so there is nothing to " +
                                Utf8ToString(actions[0]));
    SaveFormIfModified(session, form);
    if (!opened && target.find(u'.') == String::npos) PrintLine(target + u": no property editor was opened");
    for (const String& line : lines) PrintLine(line);
    return 0;
}

const TOption Options[] = {
    {"--actions", "FILE", "Reads the actions from FILE (- for standard input), however many."},
    VerboseOption, QuietOption, WaitOption, UnitPathOption,
};

}  // namespace

extern const TCommand EditCommand{
    "edit", "FORM COMP[.PROP] [ACTION...]",
    "Runs the component editor of COMP (a double-click) or the Edit of a property (its ellipsis button),\n"
    "headless; a collection editor that opens takes the actions given (add, delete N, select N) and\n"
    "prints its items. Saves the form when it changed.",
    2, size_t(-1), Options, Run};
