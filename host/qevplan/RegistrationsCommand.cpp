/*
 * Loads a package into the session and prints one numbered line for each editor registration found
 * for it. Both kinds of registration share six columns, so a component editor shows "-" for the
 * property type and name.
 */
#include "Commands.h"

#include "rtl/SysUtils.h"

namespace {

int Run(const TCommandArgs& Args)
{
    TDesignPackage* package = Session().LoadPackage(Args.empty() ? DefaultPackagePath() : Args[0]);
    int number = 0;
    for (const TEditorRegistration& r : EditorRegistrationsOf(package->Instance())) {
        String fields[] = {
            IntToStr(++number),
            r.ComponentEditor ? u"RegisterComponentEditor" : u"RegisterPropertyEditor",
            r.ComponentEditor ? u"-" : r.PropertyType->Name,
            r.ComponentClass ? r.ComponentClass->ClassName() : u"nil",
            r.ComponentEditor ? u"-" : r.PropertyName,
            r.EditorClass->ClassName(),
        };
        String line;
        // The first field is a number and so never empty; each later field therefore gets its tab,
        // even when it is empty itself.
        for (const String& field : fields) line += (line.empty() ? u"" : u"\t") + field;
        PrintLine(line);
    }
    return 0;
}

}  // namespace

const TCommand RegistrationsCommand{
    "registrations", "[PACKAGE]",
    "Loads the package as the designer does and prints its registrations in the order made:\n"
    "      number, operation, property type, component class, property name, editor class (tab-separated).",
    0, 1, Run};
