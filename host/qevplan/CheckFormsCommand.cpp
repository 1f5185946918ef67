// qevplan check-forms: reads form files with the classes of the platform and the planner,
// writes each back in memory as saving would, and says how it came back.
#include "Commands.h"

#include "formfile/FormFile.h"
#include "rtl/SafeFile.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The files named, with the form files (.dfm, .lfm) inside each folder named, in name order;
// a folder that can't be read is said on standard error and counted in Unreadable.
std::vector<std::string> FormFiles(const TCommandArgs& Args, int& unreadable)
{
    std::vector<std::string> files;
    for (const std::string& arg : Args) {
        if (!fs::is_directory(arg)) {
            files.push_back(arg);
            continue;
        }
        std::vector<std::string> inside;
        std::vector<fs::path> folders{arg};
        while (!folders.empty()) {
            fs::path folder = std::move(folders.back());
            folders.pop_back();
            std::error_code error;
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                const fs::directory_entry& entry = *it;
                std::error_code ignored;
                if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
                    folders.push_back(entry.path());
                    continue;
                }
                std::string ext = entry.path().extension().string();
                std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
                if ((ext == ".dfm" || ext == ".lfm") && !entry.is_directory(ignored)) inside.push_back(entry.path().string());
            }
            if (error) {
                ++unreadable;
                std::cerr << "qevplan: Cannot read folder \"" << ShownBytes(folder.string()) << "\": " << error.message() << '\n';
            }
        }
        std::sort(inside.begin(), inside.end());
        files.insert(files.end(), inside.begin(), inside.end());
    }
    return files;
}

std::string ReadFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

enum class TOutcome { Identical, Equivalent, Refused };

// Why a file was refused, without the file name that the message may start with.
std::string Reason(const std::string& fileName, const std::exception& e)
{
    std::string message = e.what();
    if (message.starts_with(fileName + ": ")) message.erase(0, fileName.size() + 2);
    return message;
}

TOutcome Check(const std::string& fileName, std::string& reason)
{
    try {
        // Both reads see the same file, whatever a writer does meanwhile.
        TFileLock lock(fileName, TFileLock::ForReading, LockWaitFor(fileName));
        std::unique_ptr<TFormDocument> document = TFormDocument::Open(fileName);
        std::string original = ReadFile(fileName);
        std::string written = document->Text();
        if (written == original) return TOutcome::Identical;
        if (SameFormObjects(TFormFile::Parse(written).Root, TFormFile::Parse(original).Root)) return TOutcome::Equivalent;
        reason = "written back with other objects or values";
    } catch (const Exception& e) {
        reason = Reason(fileName, e);
    }
    return TOutcome::Refused;
}

int Run(const TCommandLine& Line)
{
    Session();  // puts the classes of the platform in the class list
    UseUnitPaths(Line);
    int unreadable = 0;
    std::vector<std::string> files = FormFiles(Line.Args(), unreadable);
    if (files.empty() && !unreadable) throw EFOpenError(u"No form files (.dfm, .lfm) found");
    int identical = 0, equivalent = 0, refused = 0;
    for (const std::string& file : files) {
        std::string reason;
        switch (Check(file, reason)) {
        case TOutcome::Identical:
            ++identical;
            std::cout << "identical   " << ShownBytes(file) << '\n';
            break;
        case TOutcome::Equivalent:
            ++equivalent;
            std::cout << "equivalent  " << ShownBytes(file) << '\n';
            break;
        case TOutcome::Refused:
            ++refused;
            std::cout << "refused     " << ShownBytes(file) << ": " << ShownMessage(reason) << '\n';
            break;
        }
    }
    std::cout << identical + equivalent << " read, " << identical << " identical, " << equivalent << " equivalent, "
              << refused << " refused\n";
    return refused > 0 || unreadable > 0 ? 1 : 0;
}

const TOption Options[] = {WaitOption, UnitPathOption};

}  // namespace

extern const TCommand CheckFormsCommand{
    "check-forms", "DIR|FILE...",
    "Reads each form file (folders: every .dfm and .lfm inside), writes it back in memory as\n"
    "saving would and prints identical, equivalent (the same objects and values in another\n"
    "layout) or refused with the reason and its line; then the counts. A folder that can't\n"
    "be read is said on standard error. Exit status 1 when any was refused or unreadable.",
    1, size_t(-1), Options, Run};
