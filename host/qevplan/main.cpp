// qevplan: the design host on the command line.
#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const TCommand* const CommandTable[] = {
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
    &PickCommand,
};

std::unique_ptr<TDesignSession>& SessionHolder()
{
    static std::unique_ptr<TDesignSession> session;
    return session;
}

void PrintUsage(std::ostream& out)
{
    out << "Usage: qevplan COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const TCommand* c : CommandTable) out << "  " << c->Name << ' ' << c->Arguments << "\n      " << c->Help << '\n';
    out << "  help [COMMAND]\n      Shows this text, or the usage of COMMAND (as does COMMAND --help).\n"
           "  --help\n      Shows this text.\n"
           "  --version\n      Prints the program's version.\n"
           "  COMMAND … --verbose\n      Lists each part of the form file kept as it is (unknown classes, properties or\n"
           "      values), where without it one line gives their count.\n"
           "  COMMAND … -- ARGUMENT…\n      Ends the options: each word after it is an argument, one that looks like an option\n"
           "      too (qevplan set FORM Label1.Caption -- --verbose).\n";
}

void PrintCommandUsage(std::ostream& out, const TCommand& command)
{
    out << "Usage: qevplan " << command.Name << ' ' << command.Arguments << "\n      " << command.Help << '\n';
}

const TCommand* FindCommand(std::string_view name)
{
    for (const TCommand* c : CommandTable)
        if (name == c->Name) return c;
    return nullptr;
}

bool IsHelpOption(std::string_view arg)
{
    return arg == "--help" || arg == "-h";
}

// A message's text with control characters given by their code, so that a name or value
// typed on the command line can't move the cursor or recolour the terminal.
std::string Readable(std::string_view utf8)
{
    return StringToUtf8(ReadableText(Utf8ToString(utf8)));
}

std::string ArgumentCount(size_t count)
{
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

// Says what is wrong with the number of arguments, or returns an empty text.
std::string ArgumentCountError(const TCommand& command, size_t count)
{
    if (count < command.MinArgs)
        return std::string(command.Name) + " needs " + (command.MinArgs == command.MaxArgs ? "" : "at least ") +
               ArgumentCount(command.MinArgs) + ", " + std::to_string(count) + " given";
    if (count > command.MaxArgs)
        return std::string(command.Name) + " takes " + (command.MinArgs == command.MaxArgs ? "" : "at most ") +
               ArgumentCount(command.MaxArgs) + ", " + std::to_string(count) + " given";
    return {};
}

// The program's own options and the help command; returns the exit status, or -1 when
// Args name a command to run.
int RunHelp(const std::vector<std::string_view>& args)
{
    if (args.empty()) {
        PrintUsage(std::cerr);
        return 1;
    }
    if (args[0] == "--version") {
        std::cout << "qevplan " QEV_VERSION "\n";
        return 0;
    }
    if (IsHelpOption(args[0]) || (args[0] == "help" && args.size() == 1)) {
        PrintUsage(std::cout);
        return 0;
    }
    if (args[0] != "help") return -1;
    if (args.size() > 2) {
        std::cerr << "qevplan: help takes one command name, " << args.size() - 1 << " given\n";
        return 1;
    }
    const TCommand* command = FindCommand(args[1]);
    if (!command) {
        std::cerr << "qevplan: unknown command '" << Readable(args[1]) << "'; 'qevplan help' lists the commands\n";
        return 1;
    }
    PrintCommandUsage(std::cout, *command);
    return 0;
}

}  // namespace

bool VerboseProblems = false;

namespace {

// Where "--" stood among the command's arguments: none from there on is an option.
size_t OptionsEnd = size_t(-1);

}  // namespace

bool IsOption(const TCommandArgs& Args, size_t Index, std::string_view Option)
{
    return Index < OptionsEnd && Index < Args.size() && Args[Index] == Option;
}

TDesignSession& Session()
{
    auto& session = SessionHolder();
    if (!session) session = std::make_unique<TDesignSession>();
    return *session;
}

TDesignSession& OpenFormSession(const std::string& FormFile, TFileLock::TKind Lock)
{
    // Held until the program ends: another run's read-change-write of the form waits for ours.
    static std::optional<TFileLock> lock;
    lock.emplace(FormFile, Lock);
    TDesignSession& session = Session();
    if (!session.Package()) session.LoadPackage();
    session.OpenForm(FormFile);
    ReportProblems(std::cerr, Readable(FormFile), session.Form()->Problems(), VerboseProblems);
    return session;
}

TCommandArgs ActionArguments(const TCommandArgs& Args, size_t First)
{
    if (!IsOption(Args, First, "--actions")) return TCommandArgs(Args.begin() + First, Args.end());
    if (Args.size() != First + 2)
        throw EInvalidOperation(u"--actions takes one FILE (- for standard input) and no actions after it");
    const std::string& name = Args[First + 1];
    std::ifstream file;
    if (name != "-") {
        file.open(name);
        if (!file) throw EFOpenError(Utf8ToString("Cannot open file \"" + name + "\": " + std::strerror(errno)));
    }
    std::istream& in = name == "-" ? std::cin : file;
    // No action or number comes near this length: a longer word means the file is no list of
    // actions (a binary file, /dev/zero), which would otherwise be read until memory ran out.
    constexpr size_t MaxWord = 256;
    TCommandArgs actions;
    for (std::string word; in >> std::setw(MaxWord + 1) >> word;) {
        if (word.size() > MaxWord)
            throw EInOutError(Utf8ToString(name + " is not a list of actions: it holds a word of more than " +
                                           std::to_string(MaxWord) + " characters"));
        actions.push_back(word);
    }
    if (in.bad()) throw EInOutError(Utf8ToString("Cannot read the actions from " + name));
    return actions;
}

void PrintLine(StringView Text)
{
    std::cout << StringToUtf8(Text) << '\n';
}

void SaveFormIfModified(TDesignSession& session, const std::string& FormFile)
{
    if (!session.Modified() || !session.SaveForm()) return;
    std::cout << "Saved " << Readable(FormFile) << '\n';
}

int main(int argc, char** argv)
{
    if (int status = RunHelp({argv + 1, argv + argc}); status >= 0) return status;
    const TCommand* command = FindCommand(argv[1]);
    if (!command) {
        std::cerr << "qevplan: unknown command '" << Readable(argv[1]) << "'\n\n";
        PrintUsage(std::cerr);
        return 1;
    }
    if (argc > 2 && IsHelpOption(argv[2])) {
        PrintCommandUsage(std::cout, *command);
        return 0;
    }
    TCommandArgs args;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (OptionsEnd == size_t(-1) && arg == "--") OptionsEnd = args.size();
        else if (OptionsEnd == size_t(-1) && arg == "--verbose") VerboseProblems = true;
        else args.emplace_back(arg);
    }
    if (std::string error = ArgumentCountError(*command, args.size()); !error.empty()) {
        std::cerr << "qevplan: " << error << "\nUsage: qevplan " << command->Name << ' ' << command->Arguments
                  << "\nTry 'qevplan help " << command->Name << "' for more information.\n";
        return 1;
    }
    int status = 1;
    try {
        status = command->Run(args);
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << Readable(e.what()) << '\n';
    }
    std::cout.flush();
    try {
        if (SessionHolder()) SessionHolder()->Close();
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << Readable(e.what()) << '\n';
        status = 1;
    }
    return status;
}
