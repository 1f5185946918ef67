// The commands of the qevplan program. Each lives in its own <Name>Command.cpp and is
// listed in the command table of main.cpp.
#pragma once

#include "DesignSession.h"
#include "rtl/SafeFile.h"

#include <string>
#include <string_view>
#include <vector>

using TCommandArgs = std::vector<std::string>;

struct TCommand {
    const char* Name;
    const char* Arguments;  // as the usage text shows them: "FORM COMP.PROP VALUE"
    const char* Help;
    size_t MinArgs, MaxArgs;
    // Returns the exit status. Errors are exceptions, which main reports with status 1.
    int (*Run)(const TCommandArgs& Args);
};

extern const TCommand PackageInfoCommand;
extern const TCommand RegistrationsCommand;
extern const TCommand ValuesCommand;
extern const TCommand InspectCommand;
extern const TCommand GetCommand;
extern const TCommand SetCommand;
extern const TCommand EditCommand;
extern const TCommand DrawCommand;
extern const TCommand PictureCommand;
extern const TCommand PickCommand;
extern const TCommand CheckFormsCommand;
extern const TCommand ConvertCommand;

// The design session of this run, made on first use. main closes it after the command and
// after reporting its error, so that nothing of the package is in use once it is unloaded.
TDesignSession& Session();
// --verbose: OpenFormSession lists each problem of the form file instead of their count.
extern bool VerboseProblems;
// Whether Args[Index] is the command's option Option: it is, and stands before "--" (which
// main takes out), after which every word is an argument whatever it looks like.
bool IsOption(const TCommandArgs& Args, size_t Index, std::string_view Option);
// The session with the package beside the program loaded and FormFile open; what the form
// file holds that can't be applied is reported on standard error (ReportProblems). The form
// is locked until the program ends: alone by a command that may write it, shared by one
// that only reads it.
TDesignSession& OpenFormSession(const std::string& FormFile, TFileLock::TKind Lock);
// The actions that pick and edit take: Args from First on or, when these are "--actions FILE",
// the words of FILE ("-": standard input), so that a list of any length fits.
TCommandArgs ActionArguments(const TCommandArgs& Args, size_t First);
// Writes UTF-16 text to standard output, followed by a line break.
void PrintLine(StringView Text);
// Saves the session's form when an editor changed it and its text differs from the file's,
// and says so on standard output.
void SaveFormIfModified(TDesignSession& session, const std::string& FormFile);
