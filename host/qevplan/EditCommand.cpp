#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

// Applies "add", "delete N" and "select N" in order, then prints the editor's list with
// the selected item marked.
void DriveCollectionEditor(TCollectionEditor& editor, const TCommandArgs& actions)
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
    PrintLine(editor.Caption());
    for (int i = 0; i < editor.Count(); ++i) PrintLine((i == editor.Selected() ? u"* " : u"  ") + editor.ItemText(i));
}

int Run(const TCommandArgs& Args)
{
    TDesignSession& session = OpenFormSession(Args[0], TFileLock::ForWriting);
    const String target = Utf8ToString(Args[1]);
    const TCommandArgs actions = ActionArguments(Args, 2);
    bool opened = false;
    {
        THeadlessDesignFrontEnd frontEnd([&](TCollectionEditor& editor) {
            opened = true;
            DriveCollectionEditor(editor, actions);
        });
        if (target.find(u'.') == String::npos)
            GetComponentEditor(session.FindComponent(target), &session.Designer())->Edit();
        else
            session.FindProperty(target)->Edit();
    }
    if (!opened && !actions.empty())
        throw EInvalidOperation(u"No collection editor was opened for " + target + u", so there is nothing to " +
                                Utf8ToString(actions[0]));
    if (!opened && target.find(u'.') == String::npos) PrintLine(target + u": no property editor was opened");
    SaveFormIfModified(session, Args[0]);
    return 0;
}

}  // namespace

const TCommand EditCommand{
    "edit", "FORM COMP[.PROP] [ACTION... | --actions FILE]",
    "Runs the component editor of COMP (a double-click) or the Edit of a property (its ellipsis button),\n"
    "      headless; a collection editor that opens takes the actions given (add, delete N, select N) and\n"
    "      prints its items. Saves the form when it changed. --actions reads the actions from FILE\n"
    "      (- for standard input).",
    2, size_t(-1), Run};
