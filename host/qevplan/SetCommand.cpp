#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

int Run(const TCommandArgs& Args)
{
    TDesignSession& session = OpenFormSession(Args[0]);
    TIntf<IProperty> prop = session.FindProperty(Utf8ToString(Args[1]));
    if (prop->GetAttributes() & Attr(paReadOnly))
        throw EPropertyError(Utf8ToString(Args[1]) + u" is read-only in the inspector");
    prop->SetValue(Utf8ToString(Args[2]));
    PrintLine(Utf8ToString(Args[1]) + u" = " + prop->GetValue());
    if (session.Modified()) session.SaveForm();
    return 0;
}

}  // namespace

const TCommand SetCommand{"set", "FORM COMP.PROP VALUE",
                          "Sets the property through its editor and saves the form when it changed.\n"
                          "      On an error the form file is left as it was.",
                          3, 3, Run};
