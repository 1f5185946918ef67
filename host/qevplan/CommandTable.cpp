// The command table: a command is its own file, its name among the declarations and one
// line in the table.
#include "CommandLine.h"

extern const TCommand PackageInfoCommand, RegistrationsCommand, ValuesCommand, InspectCommand, GetCommand, SetCommand,
    EditCommand, DrawCommand, PictureCommand, CheckFormsCommand, ConvertCommand, DiffCommand, MergeCommand, GitSetupCommand,
    PickCommand;

std::span<const TCommand* const> Commands()
{
    static const TCommand* const table[] = {
        &PackageInfoCommand,
        &RegistrationsCommand,
        &ValuesCommand,
        &InspectCommand,
        &GetCommand,
        &SetCommand,
        &EditCommand,
        &DrawCommand,
        &PictureCommand,
        &CheckFormsCommand,
        &ConvertCommand,
        &DiffCommand,
        &MergeCommand,
        &GitSetupCommand,
        &PickCommand,
    };
    return table;
}

const TCommand* FindCommand(std::string_view name)
{
    for (const TCommand* command : Commands())
        if (name == command->Name) return command;
    return nullptr;
}
