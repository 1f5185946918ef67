// Runs a command and prints the most memory it had resident, as the system counts it:
// "<peak RSS in KiB> <exit status>"; what the command writes goes to /dev/null. The benchmarks run it between themselves and the
// command they measure, because a process's peak counts what the process that made it had
// when it was forked (or vforked): a small program in between keeps the benchmark
// program's own memory out of the figure.
//
//   qev_peak_rss COMMAND [ARGUMENT…]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: qev_peak_rss COMMAND [ARGUMENT...]\n");
        return 2;
    }
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    std::printf("%ld %d\n", usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
