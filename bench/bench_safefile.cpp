// Saving a form file of 32 KiB (the corpus's files average 28 KiB) as the designer and the
// command line save it: with a change (an anonymous file given the old one's owner, mode and
// attributes, flushed, linked in and renamed over the old one by a short-lived child, the
// folder flushed); without one (read and compared, nothing written); and with a second hard
// link (rewritten in place, by the child). Beside Qt's QSaveFile and the plain
// write-flush-rename of a named temporary file, on the same folder and texts.
#include "rtl/SafeFile.h"

#include <benchmark/benchmark.h>

#include <QSaveFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Two texts of one size that differ, so that every save writes.
std::string FormText(char variant)
{
    std::string text = "object Form1: TForm1\r\n";
    for (int i = 0; text.size() < 32 * 1024; ++i)
        text += "  object Label" + std::to_string(i) + ": TLabel\r\n    Caption = '" + variant + "'\r\n  end\r\n";
    return text + "end\r\n";
}

// A folder of its own with one form in it, removed at the end.
class TBenchFolder {
public:
    TBenchFolder()
        : FDir(fs::temp_directory_path() / ("qev_bench_safefile_" + std::to_string(::getpid()))),
          FForm((FDir / "form.dfm").string())
    {
        fs::remove_all(FDir);
        fs::create_directories(FDir);
        std::ofstream(FForm, std::ios::binary) << FormText('a');
    }
    ~TBenchFolder() { fs::remove_all(FDir); }
    const fs::path& Dir() const { return FDir; }
    const std::string& Form() const { return FForm; }

private:
    fs::path FDir;
    std::string FForm;
};

void BM_SaveFileSafely(benchmark::State& state)
{
    TBenchFolder folder;
    const std::string texts[] = {FormText('b'), FormText('a')};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SaveFileSafely(folder.Form(), texts[i++ % 2]).Written);
}
BENCHMARK(BM_SaveFileSafely)->Unit(benchmark::kMicrosecond);

void BM_SaveFileSafelyUnchanged(benchmark::State& state)
{
    TBenchFolder folder;
    const std::string text = FormText('a');
    for (auto _ : state) benchmark::DoNotOptimize(SaveFileSafely(folder.Form(), text).Written);
}
BENCHMARK(BM_SaveFileSafelyUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SaveFileSafelyInPlace(benchmark::State& state)
{
    TBenchFolder folder;
    fs::create_hard_link(folder.Form(), folder.Dir() / "other.dfm");
    const std::string texts[] = {FormText('b'), FormText('a')};
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SaveFileSafely(folder.Form(), texts[i++ % 2]).Written);
}
BENCHMARK(BM_SaveFileSafelyInPlace)->Unit(benchmark::kMicrosecond);

void BM_Peer_QSaveFile(benchmark::State& state)
{
    TBenchFolder folder;
    const std::string texts[] = {FormText('b'), FormText('a')};
    const QString name = QString::fromStdString(folder.Form());
    int i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % 2];
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(text.data(), qint64(text.size()));
        if (!file.commit()) state.SkipWithError("QSaveFile::commit failed");
    }
}
BENCHMARK(BM_Peer_QSaveFile)->Unit(benchmark::kMicrosecond);

// A named temporary file written, flushed and renamed over the form, the folder flushed.
void BM_Peer_WriteFsyncRename(benchmark::State& state)
{
    TBenchFolder folder;
    const std::string texts[] = {FormText('b'), FormText('a')};
    const std::string folderName = folder.Dir().string();
    int i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % 2];
        std::string temp = folderName + "/.form.dfm.XXXXXX";
        int fd = ::mkstemp(temp.data());
        bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && ::rename(temp.c_str(), folder.Form().c_str()) == 0;
        int dir = ::open(folderName.c_str(), O_RDONLY | O_DIRECTORY);
        ok = ok && ::fsync(dir) == 0;
        ::close(dir);
        if (!ok) state.SkipWithError("the plain save failed");
    }
}
BENCHMARK(BM_Peer_WriteFsyncRename)->Unit(benchmark::kMicrosecond);

}  // namespace
