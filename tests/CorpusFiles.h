// The real-world form files that the reader, the writer and check-forms are tried on. Their
// folder is $QEV_CORPUS_DIR when set, else the one the build was configured with (CMake's
// QEV_CORPUS_DIR; by default shared/corpus/dfm beside the source tree). It is looked at
// when a test runs, so a corpus that appears after the build is tried, and a missing one
// skips its tests with a message that says where it was looked for.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::filesystem::path CorpusDir()
{
    const char* given = std::getenv("QEV_CORPUS_DIR");
    return given && *given ? std::filesystem::path(given) : std::filesystem::path(QEV_CORPUS_DIR);
}

// The .dfm and .lfm files of the corpus, in name order; none when there is no corpus.
inline std::vector<std::string> CorpusFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir(), error)) {
        const auto extension = entry.path().extension();
        if (extension == ".dfm" || extension == ".lfm") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string NoCorpusMessage()
{
    return "no form files in " + CorpusDir().string() + " (QEV_CORPUS_DIR names the corpus folder)";
}
