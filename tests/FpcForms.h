// Free Pascal's form conversions (tests/formfile/FpcFormConvert.pas), the reference that the
// binary form tests hold ours to: binary versions of the corpus's text forms made with it,
// and its text of a binary form; and the LCL's, for what only they write (a currency). Without
// fpc (or the LCL) at build time there is none, and the tests that need it skip.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline bool HaveFpc()
{
    return std::string(QEV_FPC_CONVERT).size() > 0;
}

inline std::string NoFpcMessage()
{
    return "fpc was not found when the tests were built (scripts/install-deps.sh installs it)";
}

// Converts each of Inputs with Program's Mode into Folder, under the input's name with
// Extension added; the outputs' paths, in the inputs' order, empty for a file it refused.
inline std::vector<std::string> RunFormConverter(const std::string& program, const std::string& mode,
                                                 const std::vector<std::string>& inputs,
                                                 const std::filesystem::path& folder, const std::string& extension)
{
    auto quote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::filesystem::create_directories(folder);
    std::vector<std::string> outputs;
    std::string command = quote(program) + " " + mode;
    for (const std::string& input : inputs) {
        outputs.push_back((folder / std::filesystem::path(input).filename()).string() + extension);
        std::filesystem::remove(outputs.back());
        command += " " + quote(input) + " " + quote(outputs.back());
    }
    [[maybe_unused]] int status = std::system((command + " 2>/dev/null").c_str());  // what it refused has no output
    for (std::string& output : outputs)
        if (!std::filesystem::exists(output)) output.clear();
    return outputs;
}

// Free Pascal's: Mode is "text-to-binary", "text-to-resource", "binary-to-text" or
// "resource-to-text".
inline std::vector<std::string> FpcConvert(const std::string& mode, const std::vector<std::string>& inputs,
                                           const std::filesystem::path& folder, const std::string& extension)
{
    return RunFormConverter(QEV_FPC_CONVERT, mode, inputs, folder, extension);
}

// The LCL's (the same program built with them), when the LCL is installed too: Mode is
// "text-to-binary" or "binary-to-text".
inline bool HaveLcl()
{
    return std::string(QEV_LCL_CONVERT).size() > 0;
}

inline std::vector<std::string> LclConvert(const std::string& mode, const std::vector<std::string>& inputs,
                                           const std::filesystem::path& folder, const std::string& extension)
{
    return RunFormConverter(QEV_LCL_CONVERT, "lcl-" + mode, inputs, folder, extension);
}
