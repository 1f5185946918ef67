#include "Commands.h"

#include <iostream>

namespace {

int Run(const TCommandLine& Line)
{
    const std::string& path = Line.Args()[1];
    const String value = OpenFormSession(Line, Line.Args()[0], TFileLock::ForReading).FindProperty(Utf8ToString(path))->GetValue();
    if (Line.Has(JsonOption.Name))
        std::cout << "{\"path\": " << JsonString(path) << ", \"value\": " << JsonString(value) << "}\n";
    else
        PrintLine(value);
    return 0;
}

const TOption Options[] = {JsonOption, VerboseOption, QuietOption, WaitOption, UnitPathOption};

}  // namespace

extern const TCommand GetCommand{"get", "FORM COMP.PROP", "Prints the property's value as its editor shows it.", 2, 2, Options, Run};
