// qevplan: the design host on the command line.
#include "CommandDocs.h"
#include "Commands.h"

#include "FormAncestors.h"
#include "formfile/FormBinary.h"
#include "formfile/FormFile.h"
#include "formfile/FormMerge.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <malloc.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Statuses as git and coreutils give them: a script tells a typo from a form it can't use.
constexpr int Failure = 1, UsageError = 2;

// Kept apart from Session() so that main can ask whether a session exists without creating one.
std::unique_ptr<TDesignSession>& SessionHolder()
{
    static std::unique_ptr<TDesignSession> session;
    return session;
}

// The program's own options and the help command; returns the exit status, or -1 when
// Args name a command to run.
int RunHelp(const std::vector<std::string_view>& args)
{
    if (args.empty()) {
        PrintUsage(std::cerr);
        return UsageError;
    }
    if (args[0] == "--version") {
        std::cout << "qevplan " QEV_VERSION "\n";
        return 0;
    }
    if (args[0] == "--help" || args[0] == "-h" || (args[0] == "help" && args.size() == 1)) {
        PrintUsage(std::cout);
        return 0;
    }
    if (args[0] != "help") return -1;
    if (args.size() > 2) {
        std::cerr << "qevplan: help takes one command name, " << args.size() - 1 << " given\n";
        return UsageError;
    }
    if (args[1] == "--man") {
        PrintManPage(std::cout, QEV_VERSION);
        return 0;
    }
    if (args[1] == "--bash-completion") {
        PrintBashCompletion(std::cout);
        return 0;
    }
    const TCommand* command = FindCommand(args[1]);
    if (!command) {
        std::cerr << "qevplan: unknown command '" << ShownBytes(args[1]) << "'; 'qevplan help' lists the commands\n";
        return UsageError;
    }
    PrintCommandUsage(std::cout, *command);
    return 0;
}

void ReportUsageError(const TCommand& command, const std::exception& e)
{
    std::cerr << "qevplan: " << ShownMessage(e.what()) << "\nUsage: " << Synopsis(command) << "\nTry 'qevplan help "
              << command.Name << "' for more information.\n";
}

// The process that holds a lock on File, as the kernel lists it: "process 1234 (qevplan)".
std::string LockHolder(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pid, where;
        if (!(fields >> number >> type)) continue;
        if (type == "->") fields >> type;  // a waiter
        if (!(fields >> mode >> access >> pid >> where) || where != id) continue;
        std::string name;
        std::getline(std::ifstream("/proc/" + pid + "/comm"), name);
        return "process " + pid + (name.empty() ? "" : " (" + ShownBytes(name) + ")");
    }
    return {};
}

bool VerboseProblems = false, QuietProblems = false;
TLockWait LockWait;

void TakeCommonOptions(const TCommandLine& line)
{
    VerboseProblems = line.Has(VerboseOption.Name);
    QuietProblems = line.Has(QuietOption.Name);
    if (VerboseProblems && QuietProblems) throw EUsageError(u"--verbose and --quiet exclude each other");
    if (const std::string* wait = line.Value(WaitOption.Name)) {
        char* end = nullptr;
        errno = 0;
        const double seconds = std::strtod(wait->c_str(), &end);
        if (wait->empty() || *end || errno || !std::isfinite(seconds) || seconds < 0)
            throw EUsageError(u"--wait takes a number of seconds, not '" + Utf8ToString(*wait) + u"'");
        LockWait.Seconds = seconds;
    }
}

// The whole of standard input, as large as a form file may be at most.
std::string ReadStandardInput()
{
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
        text.append(buffer, n);
        if (text.size() > MaxFormFileSize)
            throw EFOpenError(u"Cannot read the form from standard input: it holds more than " +
                              IntToStr(int64_t(MaxFormFileSize >> 20)) + u" MiB");
    }
    if (std::ferror(stdin)) throw EFOpenError(u"Cannot read the form from standard input: " + Utf8ToString(std::strerror(errno)));
    return text;
}

}  // namespace

// Creates the session on the first call and returns the same one afterwards. SessionHolder owns
// it, so callers must not keep the reference beyond the program's end.
TDesignSession& Session()
{
    auto& session = SessionHolder();
    if (!session) session = std::make_unique<TDesignSession>();
    return *session;
}

TLockWait LockWaitFor(const std::string& FormFile)
{
    TLockWait wait = LockWait;
    wait.OnWait = [FormFile] {
        const std::string holder = LockHolder(FormFile);
        std::cerr << "qevplan: waiting for " << ShownBytes(FormFile) << ": " << (holder.empty() ? "another program" : holder)
                  << " holds its lock (--wait SECONDS gives up)\n";
    };
    return wait;
}

void UseUnitPaths(const TCommandLine& Line)
{
    const std::string* given = Line.Value(UnitPathOption.Name);
    if (!given) return;
    std::vector<std::string> folders;
    for (size_t start = 0; start <= given->size();) {
        size_t colon = given->find(':', start);
        if (colon == std::string::npos) colon = given->size();
        if (colon > start) folders.push_back(given->substr(start, colon - start));
        start = colon + 1;
    }
    SetUnitPaths(std::move(folders));
}

TDesignSession& OpenFormSession(const TCommandLine& Line, const std::string& FormFile, TFileLock::TKind Lock)
{
    UseUnitPaths(Line);
    const bool standardInput = FormFile == "-";
    if (standardInput && Lock == TFileLock::ForWriting)
        throw EUsageError(Utf8ToString(Line.Command().Name) + u" may change the form, so it can't be read from standard input");
    // Held until the program ends: another run's read-change-write of the form waits for ours.
    static std::optional<TFileLock> lock;
    if (!standardInput) lock.emplace(FormFile, Lock, LockWaitFor(FormFile));
    TDesignSession& session = Session();
    if (!session.Package()) session.LoadPackage();
    if (standardInput) session.OpenForm(TFormDocument::FromText(ReadStandardInput(), "standard input"));
    else session.OpenForm(FormFile);
    if (!QuietProblems)
        ReportProblems(std::cerr, ShownBytes(FormFile), session.Form().Document()->Problems(), VerboseProblems);
    return session;
}

TCommandArgs ActionArguments(const TCommandLine& Line, size_t First)
{
    const TCommandArgs& args = Line.Args();
    const std::string* name = Line.Value("--actions");
    if (!name) return TCommandArgs(args.begin() + std::ptrdiff_t(std::min(First, args.size())), args.end());
    if (args.size() > First) throw EUsageError(u"--actions takes the actions from its FILE: no actions may follow");
    std::ifstream file;
    if (*name != "-") {
        file.open(*name);
        if (!file) throw EFOpenError(Utf8ToString("Cannot open file \"" + *name + "\": " + std::strerror(errno)));
    }
    std::istream& in = *name == "-" ? std::cin : file;
    // No action or number comes near this length: a longer word means the file is no list of
    // actions (a binary file, /dev/zero), which would otherwise be read until memory ran out.
    constexpr size_t MaxWord = 256;
    TCommandArgs actions;
    for (std::string word; in >> std::setw(MaxWord + 1) >> word;) {
        if (word.size() > MaxWord)
            throw EInOutError(Utf8ToString(*name + " is not a list of actions: it holds a word of more than " +
                                           std::to_string(MaxWord) + " characters"));
        actions.push_back(word);
    }
    if (in.bad()) throw EInOutError(Utf8ToString("Cannot read the actions from " + *name));
    return actions;
}

std::optional<TFormFile> ReadFormTree(const std::string& fileName, const std::string& shownName, TFileStamp* stamp,
                                      TConflicts conflicts)
{
    if (fileName == "/dev/null") return std::nullopt;
    std::string text = ReadFileStamped(fileName, MaxFormFileSize, stamp);
    if (conflicts == TConflicts::AsTheirBase && !IsBinaryForm(text))
        if (std::optional<std::string> common = CommonVersionOfConflicts(text)) text = std::move(*common);
    if (text.empty()) return std::nullopt;
    try {
        return TFormFile::Parse(text);
    } catch (const EReadError& e) {
        throw EReadError(Utf8ToString(shownName) + u": " + e.Message());
    }
}

void SaveFormIfModified(TDesignSession& session, const std::string& FormFile)
{
    if (!session.Modified() || !session.SaveForm()) return;
    std::cout << "Saved " << ShownBytes(FormFile) << '\n';
}

int main(int argc, char** argv)
{
    // A form's text, the text it saves and the lists of a large form are blocks of megabytes,
    // freed in turn. Kept out of the heap (malloc would raise its threshold for them once the
    // first is freed), each goes back to the system when freed instead of leaving a hole.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    WriteStandardOutputDirectly();
    if (int status = RunHelp({argv + 1, argv + argc}); status >= 0) return CloseStandardOutput() ? status : Failure;
    const TCommand* command = FindCommand(argv[1]);
    if (!command) {
        std::cerr << "qevplan: unknown command '" << ShownBytes(argv[1]) << "'\n\n";
        PrintUsage(std::cerr);
        return UsageError;
    }
    std::optional<TCommandLine> line;
    try {
        line.emplace(*command, std::span<const char* const>(const_cast<const char* const*>(argv) + 2, size_t(argc - 2)));
        if (line->WantsHelp()) {
            PrintCommandUsage(std::cout, *command);
            return CloseStandardOutput() ? 0 : Failure;
        }
        TakeCommonOptions(*line);
    } catch (const EUsageError& e) {
        ReportUsageError(*command, e);
        return UsageError;
    }
    int status = command->TroubleStatus;
    try {
        status = command->Run(*line);
    } catch (const EUsageError& e) {
        ReportUsageError(*command, e);
        status = UsageError;
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << ShownMessage(e.what()) << '\n';
    }
    try {
        if (SessionHolder()) SessionHolder()->Close();
    } catch (const std::exception& e) {
        std::cerr << "qevplan: " << ShownMessage(e.what()) << '\n';
        if (status == 0) status = Failure;
    }
    if (!CloseStandardOutput()) status = std::max(status, command->TroubleStatus);
    return status;
}
