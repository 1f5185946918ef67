// qevplan: the design host on the command line.
#include "Commands.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <optional>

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
    out << "  --help\n      Shows this text.\n";
}

}  // namespace

TDesignSession& Session()
{
    auto& session = SessionHolder();
    if (!session) session = std::make_unique<TDesignSession>();
    return *session;
}

TDesignSession& OpenFormSession(const std::string& FormFile)
{
    // Held until the program ends: another run's read-change-write of the form waits for ours.
    static std::optional<TFileLock> lock;
    lock.emplace(FormFile);
    TDesignSession& session = Session();
    if (!session.Package()) session.LoadPackage();
    session.OpenForm(FormFile);
    for (const String& problem : session.Form()->Problems())
        std::cerr << "qevplan: " << FormFile << ": " << StringToUtf8(problem) << '\n';
    return session;
}

void PrintLine(StringView Text)
{
    std::cout << StringToUtf8(Text) << '\n';
}

void SaveFormIfModified(TDesignSession& session, const std::string& FormFile)
{
    if (!session.Modified() || !session.SaveForm()) return;
    std::cout << "Saved " << FormFile << '\n';
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintUsage(std::cerr);
        return 1;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(std::cout);
        return 0;
    }
    const TCommand* command = nullptr;
    for (const TCommand* c : CommandTable)
        if (std::strcmp(c->Name, argv[1]) == 0) command = c;
    if (!command) {
        std::cerr << "qevplan: unknown command '" << argv[1] << "'\n\n";
        PrintUsage(std::cerr);
        return 1;
    }
    TCommandArgs args(argv + 2, argv + argc);
    if (args.size() < command->MinArgs || args.size() > command->MaxArgs) {
        std::cerr << "Usage: qevplan " << command->Name << ' ' << command->Arguments << '\n';
        return 1;
    }
    int status = 1;
    try {
        status = command->Run(args);
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << e.what() << '\n';
    }
    std::cout.flush();
    try {
        if (SessionHolder()) SessionHolder()->Close();
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << e.what() << '\n';
        status = 1;
    }
    return status;
}
