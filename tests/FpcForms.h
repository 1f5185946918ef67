// Free Pascal's form conversions (tests/formfile/FpcFormConvert.pas), the reference that the
// binary form tests hold ours to: binary versions of the corpus's text forms made with it,
// and its text of a binary form. Without fpc at build time there is none, and the tests
// that need it skip with NoFpcMessage.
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

// Converts each of Inputs with Mode ("text-to-binary", "text-to-resource", "binary-to-text",
// "resource-to-text") into Folder, under the input's name with Extension added; the outputs'
// paths, in the inputs' order, empty for a file that Free Pascal refused.
inline std::vector<std::string> FpcConvert(const std::string& mode, const std::vector<std::string>& inputs,
                                           const std::filesystem::path& folder, const std::string& extension)
{
    auto quote = [](const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    std::filesystem::create_directories(folder);
    std::vector<std::string> outputs;
    std::string command = quote(QEV_FPC_CONVERT) + " " + mode;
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
