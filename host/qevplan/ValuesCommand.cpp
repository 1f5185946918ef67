/*
 * Prints the values that a property's editor offers, one on each line. The form is opened under a
 * read lock and is not saved; a property without a value list is refused before its editor is
 * asked for values.
 */
#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

int Run(const TCommandArgs& Args)
{
    TIntf<IProperty> prop = OpenFormSession(Args[0], TFileLock::ForReading).FindProperty(Utf8ToString(Args[1]));
    if (!(prop->GetAttributes() & Attr(paValueList)))
        throw EPropertyError(Utf8ToString(Args[1]) + u" has no list of values (its editor is " +
                             EditorOf(prop)->ClassName() + u")");
    TStringList values;
    // Switched on before the values arrive, so each is put in its sorted place; otherwise the
    // editor's own order stays.
    values.SetSorted((prop->GetAttributes() & Attr(paSortList)) != 0);
    prop->GetValues([&values](const String& s) { values.Add(s); });
    for (const String& value : values) PrintLine(value);
    return 0;
}

}  // namespace

const TCommand ValuesCommand{"values", "FORM COMP.PROP",
                             "Prints the values that the property's editor offers, sorted when the editor asks for it;\n"
                             "      a property without a list of values is an error.",
                             2, 2, Run};
