// A peer that runs as a program of its own (Free Pascal's, the LCL's): started with its
// arguments, it does one timed pass over its work for each line it is sent and answers with
// one line of three numbers, the first the pass's nanoseconds.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

class TPeerProgram {
public:
    // What the peer writes on its standard error goes to /dev/null.
    TPeerProgram(const std::string& program, const std::vector<std::string>& arguments);
    ~TPeerProgram();
    TPeerProgram(const TPeerProgram&) = delete;
    TPeerProgram& operator=(const TPeerProgram&) = delete;

    // Sends Line and reads the answer: false when the peer didn't give one.
    bool Pass(const std::string& line, long long& nanoseconds, long long& first, long long& second);

private:
    pid_t FPid = -1;
    FILE* FTo = nullptr;
    FILE* FFrom = nullptr;
};
