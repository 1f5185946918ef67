// Runs a command line through the shell for the tests of the programs: its words quoted for
// the shell, its standard output captured, its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// One word for the shell, whatever characters it holds.
inline std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct ShellResult {
    int status = -1;  // -1 when the program did not exit normally or could not be started
    std::string out;
};

inline ShellResult RunShell(const std::string& command)
{
    ShellResult r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
