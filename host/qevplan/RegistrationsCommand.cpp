#include "Commands.h"

#include "rtl/SysUtils.h"

#include <iostream>
#include <optional>

namespace {

int Run(const TCommandLine& Line)
{
    TDesignPackage* package = Session().LoadPackage(Line.Args().empty() ? DefaultPackagePath() : Line.Args()[0]);
    const bool json = Line.Has(JsonOption.Name);
    std::optional<TJsonArrayPrinter> array;
    if (json) array.emplace();
    int number = 0;
    for (const TEditorRegistration& r : EditorRegistrationsOf(package->Instance())) {
        const String operation = r.ComponentEditor ? u"RegisterComponentEditor" : u"RegisterPropertyEditor";
        const String componentClass = r.ComponentClass ? r.ComponentClass->ClassName() : u"nil";
        ++number;
        if (!json) {
            PrintFields({IntToStr(number), operation, r.ComponentEditor ? u"-" : r.PropertyType->Name, componentClass,
                         r.ComponentEditor ? u"-" : r.PropertyName, r.EditorClass->ClassName()});
            continue;
        }
        // What a component editor's registration has no part in is null.
        std::string item = "{\"number\": " + std::to_string(number) + ", \"operation\": " + JsonString(operation) +
                           ", \"propertyType\": " + (r.ComponentEditor ? "null" : JsonString(r.PropertyType->Name)) +
                           ", \"componentClass\": " + (r.ComponentClass ? JsonString(componentClass) : "null") +
                           ", \"propertyName\": " + (r.ComponentEditor ? "null" : JsonString(r.PropertyName)) +
                           ", \"editor\": " + JsonString(r.EditorClass->ClassName()) + "}";
        array->Add(item);
    }
    return 0;
}

const TOption Options[] = {JsonOption};

}  // namespace

extern const TCommand RegistrationsCommand{
    "registrations", "[PACKAGE]",
    "Loads the package as the designer does and prints its registrations in the order made:\n"
    "number, operation, property type, component class, property name, editor class (tab-separated).",
    0, 1, Options, Run};
