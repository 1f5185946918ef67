#include "rtl/SafeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace SafeFileDetail {

TSysCalls& SysCalls()
{
    static TSysCalls calls{
        ::pwrite,
        ::fsync,
        [](int dir, const char* name, int flags, mode_t mode) { return ::openat(dir, name, flags, mode); },
        ::linkat,
        ::renameat,
        ::flock,
    };
    return calls;
}

}  // namespace SafeFileDetail

namespace {

using SafeFileDetail::SysCalls;

String FileError(const char16_t* what, const std::string& fileName, const String& reason)
{
    return String(what) + u" \"" + Utf8ToString(fileName) + u"\": " + reason;
}

String ErrnoText(int error)
{
    return Utf8ToString(std::strerror(error));
}

[[noreturn]] void FailWrite(const std::string& fileName, int error)
{
    throw EWriteError(FileError(u"Cannot write file", fileName, ErrnoText(error)));
}

[[noreturn]] void FailCreate(const std::string& fileName, const String& reason)
{
    throw EFCreateError(FileError(u"Cannot write file", fileName, reason));
}

// A file descriptor that is closed when it goes out of scope.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0) ::close(FFd);
    }
    TFd(TFd&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TFd& operator=(TFd&& other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }
    operator int() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

// While it lives, a write past the file-size limit fails with EFBIG instead of killing us.
class TIgnoreSignal {
public:
    explicit TIgnoreSignal(int signal) : FSignal(signal)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(FSignal, &ignore, &FOld);
    }
    ~TIgnoreSignal() { ::sigaction(FSignal, &FOld, nullptr); }
    TIgnoreSignal(const TIgnoreSignal&) = delete;
    TIgnoreSignal& operator=(const TIgnoreSignal&) = delete;

private:
    int FSignal;
    struct sigaction FOld {};
};

TFileStamp StampOf(const struct stat& st, std::string_view content)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, std::hash<std::string_view>{}(content)};
}

// Reads from the start to the end; 0 or the errno of the failure.
int ReadAll(int fd, std::string& text, size_t expected)
{
    text.resize(expected);
    size_t done = 0;
    for (;;) {
        if (done == text.size()) text.resize(text.size() + 4096);
        ssize_t n = ::pread(fd, text.data() + done, text.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        done += size_t(n);
    }
    text.resize(done);
    return 0;
}

// Writes all of Bytes from the start of the file; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = SysCalls().PWrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        done += size_t(n);
    }
    return 0;
}

int FSyncRetrying(int fd)
{
    int r;
    while ((r = SysCalls().FSync(fd)) != 0 && errno == EINTR) {
    }
    return r == 0 ? 0 : errno;
}

// A saved link writes the file it points to and stays a link.
std::string LinkTarget(const std::string& fileName)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(fileName, ec)) return fileName;
    std::filesystem::path resolved = std::filesystem::canonical(fileName, ec);
    return ec ? fileName : resolved.string();
}

std::string TempName(const std::string& base)
{
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = "." + base.substr(0, 200) + ".";
    for (int i = 0; i < 8; ++i) name += digits[random() % 36];
    return name;
}

// Runs Call with fresh temporary names while the name is taken.
template <class TCall>
int WithFreeName(const std::string& base, std::string& name, TCall call)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TempName(base);
        int r = call(name.c_str());
        if (r >= 0 || errno != EEXIST) return r;
    }
    return -1;
}

// Removes the named temporary file unless the save went through.
class TTempName {
public:
    TTempName(int dir) : FDir(dir) {}
    ~TTempName()
    {
        if (!Name.empty()) ::unlinkat(FDir, Name.c_str(), 0);
    }
    TTempName(const TTempName&) = delete;
    TTempName& operator=(const TTempName&) = delete;
    std::string Name;

private:
    int FDir;
};

std::vector<std::string> AttributeNames(int fd)
{
    std::vector<char> list;
    for (;;) {
        ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) return {};
        list.resize(size_t(size));
        size = ::flistxattr(fd, list.data(), list.size());
        if (size >= 0) {
            list.resize(size_t(size));
            break;
        }
        if (errno != ERANGE) return {};
    }
    std::vector<std::string> names;
    for (size_t at = 0; at < list.size(); at += names.back().size() + 1) names.emplace_back(list.data() + at);
    return names;
}

// The new file gets the old one's extended attributes, its ACL among them, and none that
// the folder gave it besides (a default ACL); false when the platform refuses one.
bool CopyAttributes(int from, int to)
{
    const std::vector<std::string> names = AttributeNames(from);
    for (const std::string& name : AttributeNames(to))
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    std::vector<char> value;
    for (const std::string& name : names) {
        ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(size_t(size));
        size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (size < 0 || ::fsetxattr(to, name.c_str(), value.data(), size_t(size), 0) != 0) return false;
    }
    return true;
}

// Owner and group first (a change of owner clears the set-id bits), the mode last (it sets
// the ACL's mask as the old file had it); false when the platform refuses any of it.
bool GiveWhatTheOldFileWas(int oldFd, const struct stat& old, int newFd)
{
    return ::fchown(newFd, old.st_uid, old.st_gid) == 0 && CopyAttributes(oldFd, newFd) &&
           ::fchmod(newFd, old.st_mode & 07777) == 0;
}

// Links the anonymous file Fd into Dir as Name: 0 or the errno of the failure.
int LinkUnder(int fd, const char* self, int dir, const char* name)
{
    if (SysCalls().LinkAt(AT_FDCWD, self, dir, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    // No /proc, or the folder is gone: linking by the descriptor tells which.
    if (SysCalls().LinkAt(fd, "", dir, name, AT_EMPTY_PATH) == 0) return 0;
    return errno == EEXIST ? EEXIST : ENOENT;
}

// Runs Steps, which make only system calls, in a child process of their own: once begun they
// end whatever becomes of us, so that a kill never stops a save half-way (the new file
// linked in under its temporary name, a file rewritten in place half new, half old).
// 0 or the errno of the failure. The child shares our memory while we wait (vfork): it
// costs no copy of a large process's page tables, and it only calls and exits.
template <class TSteps>
int RunToTheEnd(TSteps steps)
{
    pid_t child = ::vfork();
    if (child == 0) ::_exit(steps());
    if (child < 0) return steps();
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return errno;
    return WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
}

// Puts the new file Fd (Self: its name under /proc) in place of Base: links it in under the
// first free one of Names (unless it has a name already, Named) and renames that over Base;
// 0 or the errno of the failure, with nothing left under a temporary name.
int PutInPlace(int fd, const char* self, int dir, const std::string& base, const std::string& named,
               const std::vector<std::string>& names)
{
    const char* temp = named.empty() ? nullptr : named.c_str();
    for (size_t i = 0; !temp && i < names.size(); ++i) {
        int error = LinkUnder(fd, self, dir, names[i].c_str());
        if (error == 0) temp = names[i].c_str();
        else if (error != EEXIST || i + 1 == names.size()) return error;
    }
    if (SysCalls().RenameAt(dir, temp, dir, base.c_str()) == 0) return 0;
    int error = errno;
    ::unlinkat(dir, temp, 0);
    return error;
}

// Writes Bytes to a new file that takes the old one's place (Old: the old file, open, and
// its status; none for a new file). Nullopt when the new file can't be given what the old
// one was: nothing is changed then.
std::optional<TFileStamp> Replace(const std::string& target, const std::string& fileName, std::string_view bytes,
                                  int oldFd, const struct stat* old)
{
    std::filesystem::path path(target);
    std::string folder = path.parent_path().string();
    if (folder.empty()) folder = ".";
    const std::string base = path.filename().string();
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) throw EFCreateError(FileError(u"Cannot create file", fileName, ErrnoText(errno)));

    // An anonymous file vanishes with us, whenever we die; where the file system can't make
    // one, a hidden named file that only a kill can leave behind.
    const mode_t mode = old ? 0600 : 0666;
    TTempName temp(dir);
    TFd fd(SysCalls().OpenAt(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!fd && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = TFd(WithFreeName(base, temp.Name, [&](const char* n) {
            return SysCalls().OpenAt(dir, n, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        }));
    if (!fd) {
        int error = errno;
        temp.Name.clear();
        // A folder that takes no new file, where the file itself may be written: it is
        // rewritten where it is, as the person may change it.
        if (old && error == EACCES) return std::nullopt;
        throw EFCreateError(FileError(u"Cannot create file", fileName, ErrnoText(error)));
    }
    if (old && !GiveWhatTheOldFileWas(oldFd, *old, fd)) return std::nullopt;
    if (int error = WriteAll(fd, bytes)) FailWrite(fileName, error);
    if (int error = FSyncRetrying(fd)) FailWrite(fileName, error);
    struct stat st {};
    if (::fstat(fd, &st) != 0) FailWrite(fileName, errno);
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back(TempName(base));
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (int error = RunToTheEnd([&] { return PutInPlace(fd, self.c_str(), dir, base, temp.Name, names); }))
        FailWrite(fileName, error);
    temp.Name.clear();
    // The rename reaches the disk; a file system that can't flush a folder says EINVAL.
    if (int error = FSyncRetrying(dir); error && error != EINVAL) FailWrite(fileName, error);
    return StampOf(st, bytes);
}

// Overwrites the file with Bytes where it is, keeping its inode and so everything it was.
// Space is reserved and the size limit checked before the first byte changes; should a
// write still fail, the old text is put back.
TFileStamp RewriteInPlace(const std::string& target, const std::string& fileName, std::string_view bytes,
                          const struct stat& old, std::string_view oldContent)
{
    TFd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) FailCreate(fileName, ErrnoText(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) FailWrite(fileName, errno);
    if (st.st_dev != old.st_dev || st.st_ino != old.st_ino)
        throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was replaced while it was being saved"));
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
        FailWrite(fileName, EFBIG);
    if (bytes.size() > size_t(old.st_size) && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
        errno != EOPNOTSUPP)
        FailWrite(fileName, errno);
    int error = RunToTheEnd([&] {
        int error = WriteAll(fd, bytes);
        if (!error && ::ftruncate(fd, off_t(bytes.size())) != 0) error = errno;
        if (!error) error = FSyncRetrying(fd);
        if (error && WriteAll(fd, oldContent) == 0 && ::ftruncate(fd, old.st_size) == 0) FSyncRetrying(fd);
        return error;
    });
    if (error) FailWrite(fileName, error);
    if (::fstat(fd, &st) != 0) FailWrite(fileName, errno);
    return StampOf(st, bytes);
}

}  // namespace

bool TFileStamp::operator==(const TFileStamp& other) const
{
    return Device == other.Device && Inode == other.Inode && Size == other.Size &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
           ContentHash == other.ContentHash;
}

std::string ReadFileStamped(const std::string& fileName, uint64_t maxSize, TFileStamp* stamp)
{
    TFd fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) throw EFOpenError(FileError(u"Cannot open file", fileName, ErrnoText(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw EFOpenError(FileError(u"Cannot open file", fileName, ErrnoText(errno)));
    if (!S_ISREG(st.st_mode)) throw EFOpenError(FileError(u"Cannot open file", fileName, u"not a regular file"));
    if (uint64_t(st.st_size) > maxSize)
        throw EFOpenError(FileError(u"Cannot open file", fileName,
                                    u"larger than the limit of " + IntToStr(int64_t(maxSize)) + u" bytes"));
    std::string text;
    if (int error = ReadAll(fd, text, size_t(st.st_size)))
        throw EFOpenError(FileError(u"Cannot open file", fileName, ErrnoText(error)));
    if (stamp) *stamp = StampOf(st, text);
    return text;
}

TSaveResult SaveFileSafely(const std::string& fileName, std::string_view bytes, const TFileStamp* asRead)
{
    const std::string target = LinkTarget(fileName);
    TIgnoreSignal fileSizeLimit(SIGXFSZ);
    TFd old(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old) {
        if (errno != ENOENT) FailCreate(fileName, ErrnoText(errno));
        if (asRead) throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was removed since it was read"));
        return {true, *Replace(target, fileName, bytes, -1, nullptr)};
    }
    struct stat st {};
    if (::fstat(old, &st) != 0) FailCreate(fileName, ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) throw EWriteError(FileError(u"Cannot write file", fileName, u"not a regular file"));
    std::string content;
    if (int error = ReadAll(old, content, size_t(st.st_size))) FailCreate(fileName, ErrnoText(error));
    const TFileStamp now = StampOf(st, content);
    if (asRead && now != *asRead)
        throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was changed on disk since it was read"));
    if (content == bytes) return {false, now};

    if (!(st.st_mode & S_IWUSR)) FailCreate(fileName, u"the file is read-only");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) FailCreate(fileName, ErrnoText(errno));
    if (st.st_nlink == 1)
        if (std::optional<TFileStamp> stamp = Replace(target, fileName, bytes, old, &st)) return {true, *stamp};
    return {true, RewriteInPlace(target, fileName, bytes, st, content)};
}

void RefuseReadOnlyFile(const std::string& fileName)
{
    struct stat st {};
    if (::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        FailCreate(fileName, u"the file is read-only");
}

TFileLock::TFileLock(const std::string& fileName, TKind kind, const TLockWait& wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto waited = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    bool noticed = false;
    for (;;) {
        TFd fd(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!fd) {
            if (kind == ForReading) return;
            throw EFOpenError(FileError(u"Cannot open file", fileName, ErrnoText(errno)));
        }
        // Tried without blocking, again and again, so that the wait can end and be told of.
        int r;
        for (auto pause = std::chrono::milliseconds(1);;) {
            r = SafeFileDetail::SysCalls().Flock(fd, (kind == ForReading ? LOCK_SH : LOCK_EX) | LOCK_NB);
            if (r == 0 || (errno != EWOULDBLOCK && errno != EINTR)) break;
            if (errno == EINTR) continue;
            if (wait.Seconds >= 0 && waited() >= wait.Seconds)
                throw EFOpenError(FileError(u"Cannot lock file", fileName, u"another program holds its lock"));
            if (!noticed && wait.OnWait && waited() >= wait.NoticeAfter) {
                noticed = true;
                wait.OnWait();
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        if (r != 0) {
            if (kind == ForReading) return;
            throw EFOpenError(FileError(u"Cannot lock file", fileName, ErrnoText(errno)));
        }
        // The one who held the lock may have replaced the file: then lock the new one.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && ::stat(fileName.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            FFd = fd.Release();
            return;
        }
    }
}

TFileLock::~TFileLock()
{
    if (FFd >= 0) ::close(FFd);
}
