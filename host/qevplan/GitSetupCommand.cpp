// qevplan git-setup: makes git diff and merge the repository's form files through qevplan.
#include "Commands.h"
#include "GitRun.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <filesystem>
#include <iostream>

namespace {

// The program as git's shell reads it.
std::string ShellWord(const std::string& s)
{
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") == std::string::npos) return s;
    std::string quoted = "'";
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

constexpr const char* Attributes[] = {
    "*.[dD][fF][mM] merge=qevplan diff=qevplan",
    "*.[lL][fF][mM] merge=qevplan diff=qevplan",
};

// The attribute lines that the file doesn't hold yet.
std::vector<std::string> MissingAttributes(const std::string& text)
{
    std::vector<std::string> missing;
    for (const char* line : Attributes) {
        bool found = false;
        for (size_t start = 0; start <= text.size() && !found;) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view have(text.data() + start, end - start);
            if (have.ends_with('\r')) have.remove_suffix(1);
            found = have == line;
            start = end + 1;
        }
        if (!found) missing.push_back(line);
    }
    return missing;
}

int Run(const TCommandLine&)
{
    const TGitRun top = Git({"rev-parse", "--show-toplevel"});
    if (top.Status != 0) throw EInOutError(u"Not in a git repository (git rev-parse --show-toplevel failed)");
    const std::string root = top.Out;
    const std::string program = ShellWord(std::filesystem::canonical("/proc/self/exe").string());
    const std::pair<std::string, std::string> config[] = {
        {"merge.qevplan.name", "form files merged by objects and properties (qevplan)"},
        {"merge.qevplan.driver", program + " merge %O %A %B --marker-size %L --name %P --conflict-style git"},
        // Where a history has more than one merge base, git merges them into one first, and the
        // sides over that: conflicts there take the bases' own version, so that it reads.
        {"merge.qevplan.recursive", "qevplan-bases"},
        {"merge.qevplan-bases.name", "the merge bases of form files, merged into one for git (qevplan)"},
        {"merge.qevplan-bases.driver", program + " merge %O %A %B --name %P --virtual-base"},
        {"diff.qevplan.command", program + " diff"},
        {"diff.qevplan.textconv", program + " diff"},
        // Hunk headers of line diffs name the object the lines belong to.
        {"diff.qevplan.xfuncname", "^[ \t]*((object|inherited|inline)[ \t].*)$"},
    };

    const std::string attributesFile = root + "/.gitattributes";
    std::string attributes;
    TFileStamp stamp;
    const bool exists = std::filesystem::exists(attributesFile);
    if (exists) attributes = ReadFileStamped(attributesFile, 1 << 20, &stamp);
    const std::vector<std::string> missing = MissingAttributes(attributes);
    std::vector<std::pair<std::string, std::string>> changes;
    for (const auto& [key, value] : config)
        if (Git({"config", "--local", "--get", key}).Out != value) changes.emplace_back(key, value);

    if (missing.empty() && changes.empty()) {
        std::cout << "Already set up: " << ShownBytes(attributesFile) << " and the repository's git config have qevplan's entries\n";
        return 0;
    }
    if (!missing.empty()) {
        std::cout << "Adding to " << ShownBytes(attributesFile) << ":\n";
        for (const std::string& line : missing) std::cout << "  " << line << '\n';
    }
    if (!changes.empty()) {
        std::cout << "Setting in the repository's git config:\n";
        for (const auto& [key, value] : changes) std::cout << "  " << key << " = " << ShownBytes(value) << '\n';
    }
    std::cout.flush();
    if (!missing.empty()) {
        const std::string lineBreak = attributes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        std::string text = attributes;
        if (!text.empty() && text.back() != '\n') text += lineBreak;
        for (const std::string& line : missing) text += line + lineBreak;
        SaveFileSafely(attributesFile, text, exists ? &stamp : nullptr);
    }
    for (const auto& [key, value] : changes)
        if (Git({"config", "--local", key, value}).Status != 0)
            throw EInOutError(Utf8ToString("git config " + key + " failed"));
    std::cout << "Done: git diff, git log -p and git merge now read .dfm and .lfm files as forms\n";
    return 0;
}

}  // namespace

extern const TCommand GitSetupCommand{
    "git-setup", "",
    "Sets up the current git repository for form files: adds to its .gitattributes the lines\n"
    "that give .dfm and .lfm files the qevplan merge and diff drivers, and sets those drivers\n"
    "in its git config (merge.qevplan.*, diff.qevplan.*: this program's merge as the merge\n"
    "driver, in the repository's merge.conflictStyle, and for git's merge of several merge\n"
    "bases, merge.qevplan-bases.*; its diff as the external diff and textconv). Shows what it\n"
    "will write first; writes nothing that is there already.",
    0, 0, {}, Run};
