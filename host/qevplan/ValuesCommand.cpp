#include "Commands.h"

#include "rtl/SysUtils.h"

#include <iostream>

namespace {

int Run(const TCommandLine& Line)
{
    const std::string& path = Line.Args()[1];
    TIntf<IProperty> prop = OpenFormSession(Line, Line.Args()[0], TFileLock::ForReading).FindProperty(Utf8ToString(path));
    if (!(prop->GetAttributes() & Attr(paValueList)))
        throw EPropertyError(Utf8ToString(path) + u" has no list of values (its editor is " + EditorOf(prop)->ClassName() +
                             u")");
    TStringList values;
    values.SetSorted((prop->GetAttributes() & Attr(paSortList)) != 0);
    prop->GetValues([&values](const String& s) { values.Add(s); });
    if (!Line.Has(JsonOption.Name)) {
        for (const String& value : values) PrintLine(value);
        return 0;
    }
    std::cout << "{\"path\": " << JsonString(path) << ", \"values\": [";
    for (int i = 0; i < values.Count(); ++i) std::cout << (i ? ", " : "") << JsonString(values.Strings(i));
    std::cout << "]}\n";
    return 0;
}

const TOption Options[] = {JsonOption, VerboseOption, QuietOption, WaitOption, UnitPathOption};

}  // namespace

extern const TCommand ValuesCommand{"values", "FORM COMP.PROP",
                             "Prints the values that the property's editor offers, sorted when the editor asks for it;\n"
                             "a property without a list of values is an error.",
                             2, 2, Options, Run};
