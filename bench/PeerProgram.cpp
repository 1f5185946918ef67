#include "PeerProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

TPeerProgram::TPeerProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    int toPeer[2], fromPeer[2];
    if (pipe(toPeer) != 0) return;
    if (pipe(fromPeer) != 0) {
        close(toPeer[0]);
        close(toPeer[1]);
        return;
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
        dup2(toPeer[0], 0);
        dup2(fromPeer[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(toPeer[1]);
        close(fromPeer[0]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(toPeer[0]);
    close(fromPeer[1]);
    FTo = fdopen(toPeer[1], "w");
    FFrom = fdopen(fromPeer[0], "r");
}

TPeerProgram::~TPeerProgram()
{
    if (FTo) std::fclose(FTo);
    if (FFrom) std::fclose(FFrom);
    if (FPid > 0) waitpid(FPid, nullptr, 0);
}

bool TPeerProgram::Pass(const std::string& line, long long& nanoseconds, long long& first, long long& second)
{
    if (!FTo || !FFrom || FPid < 0) return false;
    std::fprintf(FTo, "%s\n", line.c_str());
    std::fflush(FTo);
    return std::fscanf(FFrom, "%lld %lld %lld", &nanoseconds, &first, &second) == 3;
}
