// The command table's entries and the command line's words as a command sees them: its
// arguments and the options given, checked against what the command takes.
#pragma once

#include "rtl/SysUtils.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TCommandArgs = std::vector<std::string>;

// A mistake in the command line itself (an unknown option, a missing or extra argument, a
// value an option can't take): main says what is wrong, shows the command's usage and exits
// with status 2, where a failure to do what was asked exits with 1.
QEV_EXCEPTION(EUsageError, Exception)

// An option of a command: "--png OUT" or a switch such as "--json".
struct TOption {
    const char* Name;   // "--png"
    const char* Value;  // what it takes, as the usage shows it ("OUT"); nullptr for a switch
    const char* Help;
    bool Required = false;
};

// The options that many commands share; a command lists those it takes with its own.
inline constexpr TOption VerboseOption{
    "--verbose", nullptr, "Lists each part of the form file kept as it is (unknown classes, properties or values)."};
inline constexpr TOption QuietOption{"--quiet", nullptr,
                                     "Says nothing of the parts of the form file kept as they are."};
inline constexpr TOption WaitOption{
    "--wait", "SECONDS",
    "Gives up after SECONDS when another program holds the form's lock (0: at once); without it\n"
    "the command waits as long as the lock is held, and says so after a second."};
inline constexpr TOption JsonOption{"--json", nullptr, "Prints the result as one JSON document."};
inline constexpr TOption UnitPathOption{
    "--unit-path", "DIRS",
    "Looks for the units and form files of inherited forms and frames in DIRS too (folders\n"
    "separated by ':'), besides the form's folder and the projects around it."};
inline constexpr TOption ForceOption{
    "--force", nullptr, "Overwrites an existing file that is not a PNG picture (never the form that is read)."};

struct TCommand {
    const char* Name;
    const char* Arguments;  // the words that are no options, as the usage shows them: "FORM COMP.PROP VALUE"
    const char* Help;
    size_t MinArgs, MaxArgs;
    std::span<const TOption> Options;
    // Returns the exit status. Errors are exceptions, which main reports with TroubleStatus
    // (EUsageError: 2).
    int (*Run)(const class TCommandLine& Line);
    // The status of a failure, output that could not be written too: 2 where 1 says
    // something else (diff: the forms differ).
    int TroubleStatus = 1;
};

// The commands in the order help lists them.
std::span<const TCommand* const> Commands();
const TCommand* FindCommand(std::string_view name);

// A command's words split into its arguments and the options given. An option given twice
// keeps the last value.
class TCommandLine {
public:
    // Raises EUsageError for an option Command doesn't take, a missing value or a wrong number
    // of arguments. "--" ends the options; "-" (standard input) and negative numbers ("-1",
    // "-$10") are arguments; "--name=value" gives an option its value in one word.
    TCommandLine(const TCommand& command, std::span<const char* const> words);
    const TCommand& Command() const { return *FCommand; }
    const TCommandArgs& Args() const { return FArgs; }
    bool Has(std::string_view option) const { return Value(option) != nullptr; }
    // The value of an option given (empty for a switch), or nullptr.
    const std::string* Value(std::string_view option) const;
    bool WantsHelp() const { return FHelp; }

private:
    const TCommand* FCommand;
    TCommandArgs FArgs;
    std::vector<std::pair<std::string, std::string>> FOptions;
    bool FHelp = false;
};
