// Files that a program makes (pictures) among a person's files: what it writes never takes
// the place of the form it reads, of another form, or of a file it didn't make.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TOutputRule {
    std::vector<std::string> Inputs;  // the files the program reads: never overwritten
    std::string_view Signature;       // how a file of the kind written begins
    std::string_view Kind;            // its name in messages: "a PNG picture"
    bool Force = false;               // --force: any other file may be overwritten

    // Raises EFCreateError "Cannot write file "NAME": …" when FileName
    // - is one of Inputs, by any name: through a symbolic or a hard link too (even with Force);
    // - is a read-only file (even with Force; see RefuseReadOnlyFile);
    // - is an existing regular file that is not empty and doesn't begin with Signature (a form
    //   file or anything else the program didn't write), or is named like a form file (.dfm,
    //   .lfm), unless Force.
    // Other kinds of file (a terminal, a pipe, /dev/stdout) are written as they are.
    void Check(const std::string& fileName) const;
};

// The rule for a PNG picture drawn from Inputs.
TOutputRule PngOutput(std::vector<std::string> inputs, bool force);
