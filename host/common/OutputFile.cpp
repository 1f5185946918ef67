#include "OutputFile.h"

#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

[[noreturn]] void Refuse(const std::string& fileName, const std::string& reason)
{
    throw EFCreateError(Utf8ToString("Cannot write file \"" + fileName + "\": " + reason));
}

bool NamedLikeAForm(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of("./");
    if (dot == std::string::npos || fileName[dot] != '.') return false;
    std::string extension = fileName.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".dfm" || extension == ".lfm";
}

// Whether the regular file begins with Signature, or is empty.
bool HoldsNothingElse(const std::string& fileName, std::string_view signature)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // the write says why it can't be made
    std::string head(signature.size(), '\0');
    const ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    return n == 0 || (n == ssize_t(signature.size()) && head == signature);
}

}  // namespace

void TOutputRule::Check(const std::string& fileName) const
{
    struct stat output {};
    const bool exists = ::stat(fileName.c_str(), &output) == 0;
    if (exists)
        for (const std::string& input : Inputs) {
            struct stat read {};
            if (::stat(input.c_str(), &read) == 0 && read.st_dev == output.st_dev && read.st_ino == output.st_ino)
                Refuse(fileName, "it is the form that is read (" + input + ")");
        }
    if (exists) RefuseReadOnlyFile(fileName);
    if (Force) return;
    if (NamedLikeAForm(fileName)) Refuse(fileName, "the name is a form file's (--force writes it all the same)");
    if (exists && S_ISREG(output.st_mode) && !HoldsNothingElse(fileName, Signature))
        Refuse(fileName, "it exists and is not " + std::string(Kind) + " (--force overwrites it)");
}

TOutputRule PngOutput(std::vector<std::string> inputs, bool force)
{
    return {std::move(inputs), std::string_view("\x89PNG\r\n\x1a\n", 8), "a PNG picture", force};
}
