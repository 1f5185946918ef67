#include "Commands.h"

#include <iostream>

namespace {

int Run(const TCommandArgs& Args)
{
    TIntf<IProperty> prop = OpenFormSession(Args[0]).FindProperty(Utf8ToString(Args[1]));
    if (!(prop->GetAttributes() & Attr(paValueList))) {
        std::cerr << "qevplan: " << Args[1] << " has no list of values (its editor is "
                  << StringToUtf8(EditorOf(prop)->ClassName()) << ")\n";
        return 0;
    }
    TStringList values;
    values.SetSorted((prop->GetAttributes() & Attr(paSortList)) != 0);
    prop->GetValues([&values](const String& s) { values.Add(s); });
    for (const String& value : values) PrintLine(value);
    return 0;
}

}  // namespace

const TCommand ValuesCommand{"values", "FORM COMP.PROP",
                             "Prints the values that the property's editor offers, sorted when the editor asks for it.",
                             2, 2, Run};
