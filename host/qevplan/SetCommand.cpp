#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

int Run(const TCommandLine& Line)
{
    TDesignSession& session = OpenFormSession(Line, Line.Args()[0], TFileLock::ForWriting);
    const String path = Utf8ToString(Line.Args()[1]), value = Utf8ToString(Line.Args()[2]);
    TIntf<IProperty> prop = session.FindProperty(path);
    if (prop->GetAttributes() & Attr(paReadOnly)) throw EPropertyError(path + u" is read-only in the inspector");
    // As one step of the form, so that what follows a change (a rename's references kept as
    // text) follows it here too.
    std::vector<TPersistent*> objects;
    for (int i = 0; i < prop->PropCount(); ++i) objects.push_back(prop->GetComponent(i));
    try {
        session.Form().Change(u"Set " + path, objects, [&] { prop->SetValue(value); });
    } catch (const Exception& e) {
        throw EPropertyError(u"Cannot set " + path + u" to '" + value + u"': " + e.Message());
    }
    // The new value is printed once it is in the file.
    if (session.Modified()) session.SaveForm();
    PrintLine(path + u" = " + prop->GetValue());
    return 0;
}

const TOption Options[] = {VerboseOption, QuietOption, WaitOption, UnitPathOption};

}  // namespace

extern const TCommand SetCommand{"set", "FORM COMP.PROP VALUE",
                          "Sets the property through its editor and saves the form when it changed.\n"
                          "On an error the form file is left as it was.",
                          3, 3, Options, Run};
