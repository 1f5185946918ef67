// What the command table says of the commands, in each form a person meets it: the usage
// that help prints, the man page and the bash completion.
#pragma once

#include "CommandLine.h"

#include <iosfwd>

// "qevplan draw FORM COMP.PROP --rect L,T,R,B --png OUT [OPTIONS]"
std::string Synopsis(const TCommand& command);
// Every command with its arguments and what it does, the common options and the exit statuses.
void PrintUsage(std::ostream& out);
// One command's synopsis, what it does and its options.
void PrintCommandUsage(std::ostream& out, const TCommand& command);
// The manual page, in the man macros of roff.
void PrintManPage(std::ostream& out, std::string_view version);
// A bash completion script for qevplan: commands, options, form files, and the components,
// properties and values of the form already typed (which it asks qevplan for).
void PrintBashCompletion(std::ostream& out);
