// Runs git for the commands that work with it (git-setup, merge as git's driver).
#pragma once

#include <string>
#include <vector>

struct TGitRun {
    int Status = -1;  // -1 when git did not exit normally
    std::string Out;  // its standard output, without the line break at its end
};

// Runs git with Args (no shell between) in the current folder, its standard output captured;
// EInOutError when it can't be started.
TGitRun Git(const std::vector<std::string>& args);
