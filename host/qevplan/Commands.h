// The commands of the qevplan program. Each lives in its own <Name>Command.cpp, which
// defines `extern const TCommand NameCommand{…}` (extern: the table refers to it from
// another file), and has one entry in the command table (CommandTable.cpp), which help,
// the man page and the bash completion are all made from.
#pragma once

#include "CommandLine.h"
#include "DesignSession.h"
#include "Output.h"
#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"

#include <optional>
#include <string>

// The design session of this run, made on first use. main closes it after the command and
// after reporting its error, so that nothing of the package is in use once it is unloaded.
TDesignSession& Session();
// The session with the package beside the program loaded and the form FormFile open ("-":
// read from standard input, for a command that only reads). What the form file holds that
// can't be applied is reported on standard error (ReportProblems), unless --quiet. The form
// is locked until the program ends: alone by a command that may write it, shared by one
// that only reads it; a lock held by another program is waited for as --wait says.
TDesignSession& OpenFormSession(const TCommandLine& Line, const std::string& FormFile, TFileLock::TKind Lock);
// The folders that --unit-path gives, for the ancestors of the forms opened from now on.
void UseUnitPaths(const TCommandLine& Line);
// How the lock of FormFile is waited for, as --wait says, telling on standard error that it waits.
TLockWait LockWaitFor(const std::string& FormFile);
// The actions that pick and edit take: the arguments from First on or, with --actions FILE,
// the words of FILE ("-": standard input), so that a list of any length fits.
TCommandArgs ActionArguments(const TCommandLine& Line, size_t First);
// Saves the session's form when an editor changed it and its text differs from the file's,
// and says so on standard output.
void SaveFormIfModified(TDesignSession& session, const std::string& FormFile);
// How a form file's conflict markers read: refused, as anything malformed; or as the base's
// version at each conflict (a merge base that git made of several).
enum class TConflicts : uint8_t { Refused, AsTheirBase };
// A form file as diff and merge read it, without the package: none for /dev/null or an
// empty file (a form that one version doesn't have). EFOpenError when it can't be read,
// EReadError "SHOWN: Line 3: …" when it isn't a form; Stamp, when given, is what it was.
std::optional<TFormFile> ReadFormTree(const std::string& fileName, const std::string& shownName,
                                      TFileStamp* stamp = nullptr, TConflicts conflicts = TConflicts::Refused);
