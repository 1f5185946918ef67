#include "Commands.h"

namespace {

int Run(const TCommandArgs& Args)
{
    PrintLine(OpenFormSession(Args[0], TFileLock::ForReading).FindProperty(Utf8ToString(Args[1]))->GetValue());
    return 0;
}

}  // namespace

const TCommand GetCommand{"get", "FORM COMP.PROP", "Prints the property's value as its editor shows it.", 2, 2, Run};
