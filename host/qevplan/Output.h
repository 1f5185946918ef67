// What the commands print. Text is shown so that a person sees every character and a script
// can read it back exactly; --json gives the exact text as JSON; output that could not be
// written is a failure.
#pragma once

#include "rtl/SysUtils.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Text for the terminal, in UTF-8: a control character, a character that shows nothing (a
// byte order mark, zero-width and direction marks) and a lone surrogate are given by their
// code as "#$001B", and a '#' before a '$' as "#$0023", so that every "#$" and four
// hexadecimal digits in the output stands for one UTF-16 code unit and nothing else does.
std::string ShownText(StringView text);
// The same for bytes that should be UTF-8 (a file name): a byte that isn't is shown as the
// code #$DC80 … #$DCFF (0x80 … 0xFF in the low byte), which no character of text has.
std::string ShownBytes(std::string_view bytes);
// An error message, in UTF-8: the parts it quotes from a file were made readable where it was
// made, so only what is still invisible is given by its code (a '#' before a '$' stays).
std::string ShownMessage(std::string_view message);

// Writes Text, shown, to standard output, followed by a line break.
void PrintLine(StringView Text);
// One line of fields separated by tabs, each shown (a tab in a field is "#$0009").
void PrintFields(std::initializer_list<StringView> Fields);

// A JSON string with the exact text: a lone surrogate as its \u escape.
std::string JsonString(StringView text);
std::string JsonString(std::string_view bytes);

// Prints a JSON array one element a line: "[", the elements separated by commas, "]"; left
// open when an error ends the command, so that no script takes what was printed for all.
class TJsonArrayPrinter {
public:
    TJsonArrayPrinter();
    ~TJsonArrayPrinter();
    TJsonArrayPrinter(const TJsonArrayPrinter&) = delete;
    TJsonArrayPrinter& operator=(const TJsonArrayPrinter&) = delete;
    void Add(const std::string& Json);

private:
    bool FFirst = true;
    int FExceptions;
};

// Makes std::cout write to standard output's descriptor, keeping the reason of a write that
// failed; called once, first thing.
void WriteStandardOutputDirectly();
// Flushes standard output and closes it, as the program ends; false, with the reason on
// standard error, when what was printed could not all be written (a full disk, a closed
// descriptor).
bool CloseStandardOutput();
