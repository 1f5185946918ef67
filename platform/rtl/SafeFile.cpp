#include "rtl/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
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

// What RunToTheEnd gives when its child was killed before it ended.
constexpr int StepsStopped = -1;

String ErrnoText(int error)
{
    return error == StepsStopped ? String(u"the save was stopped before it finished")
                                 : Utf8ToString(std::strerror(error));
}

String FileError(const char16_t* what, const std::string& fileName, const String& reason)
{
    return String(what) + u" \"" + Utf8ToString(fileName) + u"\": " + reason;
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

// A text's hash, made piece by piece (ContentPiece bytes at a time, from the start), so that a
// file can be hashed as it is read, without holding it whole.
constexpr size_t ContentPiece = size_t(64) << 10;

size_t AddContentPiece(size_t hash, std::string_view piece)
{
    return hash * 0x9E3779B97F4A7C15ULL ^ std::hash<std::string_view>{}(piece);
}

size_t ContentHash(std::string_view content)
{
    size_t hash = 0;
    for (size_t at = 0; at < content.size(); at += ContentPiece) hash = AddContentPiece(hash, content.substr(at, ContentPiece));
    return hash;
}

TFileStamp StampOf(const struct stat& st, std::string_view content)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, ContentHash(content)};
}

// Reads from the start to the end; 0 or the errno of the failure. The text takes the size
// expected and no more: what lies past it (a file that grew) is read into a small buffer
// first, so that a large form isn't held in twice its room.
int ReadAll(int fd, std::string& text, size_t expected)
{
    text.resize(expected);
    size_t done = 0;
    char more[4096];
    for (;;) {
        const bool inText = done < text.size();
        ssize_t n = inText ? ::pread(fd, text.data() + done, text.size() - done, off_t(done))
                           : ::pread(fd, more, sizeof more, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        if (!inText) text.append(more, size_t(n));
        done += size_t(n);
    }
    text.resize(done);
    return 0;
}

// Reads the file from the start to the end a piece at a time: the hash ContentHash gives its
// content, and whether that is Bytes; 0 or the errno of the failure. A save compares a large
// form with its file without holding a second copy of it.
int CompareAll(int fd, std::string_view bytes, size_t& hash, bool& same)
{
    std::string piece(ContentPiece, '\0');
    size_t done = 0;
    hash = 0;
    same = true;
    for (;;) {
        size_t filled = 0;
        while (filled < piece.size()) {
            ssize_t n = ::pread(fd, piece.data() + filled, piece.size() - filled, off_t(done + filled));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) break;
            filled += size_t(n);
        }
        const std::string_view read(piece.data(), filled);
        same = same && done + filled <= bytes.size() && bytes.substr(done, filled) == read;
        if (filled) hash = AddContentPiece(hash, read);
        done += filled;
        if (filled < piece.size()) break;
    }
    same = same && done == bytes.size();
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

// Temporary names of ours: "." + the file's name (its first 200 bytes) + "." + eight random
// letters or digits + TempSuffix. A save holds its temporary file locked (flock) while it
// lives, so that one nobody holds is known to be left by a save that was killed.
constexpr std::string_view TempSuffix = ".qevsave";
constexpr size_t TempRandomLength = 8;

std::string TempName(const std::string& base)
{
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = "." + base.substr(0, 200) + ".";
    for (size_t i = 0; i < TempRandomLength; ++i) name += digits[random() % 36];
    return name + std::string(TempSuffix);
}

bool IsTempName(std::string_view name)
{
    if (name.size() < 1 + 1 + TempRandomLength + TempSuffix.size() || name[0] != '.' || !name.ends_with(TempSuffix))
        return false;
    const std::string_view random = name.substr(name.size() - TempSuffix.size() - TempRandomLength, TempRandomLength);
    return name[name.size() - TempSuffix.size() - TempRandomLength - 1] == '.' &&
           std::all_of(random.begin(), random.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// Removes the temporary files of ours in the file's folder that no save holds: where the
// file system has no anonymous files, a save killed while it wrote leaves one. A folder is
// looked through again only when it changed since, so that reading many files of one
// folder reads the folder once.
void RemoveStaleTemporaries(const std::string& target)
{
    std::string folder = std::filesystem::path(target).parent_path().string();
    if (folder.empty()) folder = ".";
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (!dir || ::fstat(dir, &st) != 0) return;
    static std::mutex lock;
    static std::map<std::pair<dev_t, ino_t>, timespec> lookedThrough;
    std::lock_guard<std::mutex> guard(lock);
    const auto key = std::pair(st.st_dev, st.st_ino);
    if (auto it = lookedThrough.find(key); it != lookedThrough.end() && it->second.tv_sec == st.st_mtim.tv_sec &&
                                            it->second.tv_nsec == st.st_mtim.tv_nsec)
        return;
    DIR* entries = ::fdopendir(::dup(dir));
    if (!entries) return;
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsTempName(entry->d_name)) continue;
        TFd temp(::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {}, named {};
        if (!temp || ::fstat(temp, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(temp, LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(entries);
    if (::fstat(dir, &st) == 0) lookedThrough[key] = st.st_mtim;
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

// Runs Steps, which make only system calls, in a child process of its own session with every
// signal blocked: once begun they end whatever becomes of us or of our process group (Ctrl+C,
// a hang-up, a kill of the group), so that no signal stops a save half-way (the new file
// linked in under its temporary name, a file rewritten in place half new, half old). Only a
// SIGKILL sent to the child itself, or the machine stopping, can stop it: a rewrite in place
// keeps a copy for that (TRewriteCopy). The child is made with signals blocked and leaves our
// session as its first step: a signal that reaches it before is held, and a kill of the
// group before kills it before it did anything. 0 or the errno of the failure; StepsStopped.
// The child shares our memory while we wait (vfork): it costs no copy of a large process's
// page tables, and it only calls and exits.
template <class TSteps>
int RunToTheEnd(TSteps steps)
{
    sigset_t all, old;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    pid_t child = ::vfork();
    if (child == 0) {
        ::setsid();
        ::_exit(steps());
    }
    int result = 0;
    if (child < 0) {
        result = steps();
    } else {
        int status = 0;
        pid_t waited;
        while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
        }
        result = waited < 0 ? errno : WIFEXITED(status) ? WEXITSTATUS(status) : StepsStopped;
    }
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return result;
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
    // Held by us and by the child that puts it in place, till both are gone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    if (old && !GiveWhatTheOldFileWas(oldFd, *old, fd)) return std::nullopt;
    if (int error = WriteAll(fd, bytes)) FailWrite(fileName, error);
    if (int error = FSyncRetrying(fd)) FailWrite(fileName, error);
    struct stat st {};
    if (::fstat(fd, &st) != 0) FailWrite(fileName, errno);
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back(TempName(base));
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    int error = RunToTheEnd([&] { return PutInPlace(fd, self.c_str(), dir, base, temp.Name, names); });
    if (error == StepsStopped) {
        // Killed on its own: the new file is in place, or its temporary name goes.
        auto isNew = [&](const std::string& name) {
            struct stat named {};
            return ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
                   named.st_ino == st.st_ino;
        };
        if (isNew(base)) error = 0;
        for (const std::string& name : names)
            if (isNew(name)) ::unlinkat(dir, name.c_str(), 0);
    }
    if (error) FailWrite(fileName, error);
    temp.Name.clear();
    // The rename reaches the disk; a file system that can't flush a folder says EINVAL.
    if (int error = FSyncRetrying(dir); error && error != EINVAL) FailWrite(fileName, error);
    return StampOf(st, bytes);
}

// ---- The copy that a rewrite in place keeps ---------------------------------------------
// A file rewritten in place is whole again only when the rewrite ends. Till then a copy of
// its old and its new text waits in the folder of rewrites, the user's state folder (not
// beside the file: a file is rewritten in place where its folder may take no new file),
// named after the file's device and inode: a first line "qevplan rewrite OLDSIZE NEWSIZE",
// then the old text, then the new one. The save holds the copy locked (flock) and removes it
// when the file is whole; a copy that nobody holds is what a stopped rewrite left behind,
// and the next open of that file settles it (SettleStoppedRewrite).

constexpr std::string_view RewriteMagic = "qevplan rewrite ";

// $XDG_STATE_HOME/qevplan/rewrites, else the same under ~/.local/state; empty without a home.
std::string RewritesFolder()
{
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        const passwd* user = home && home[0] == '/' ? nullptr : ::getpwuid(::geteuid());
        if (user && user->pw_dir) home = user->pw_dir;
        if (!home || home[0] != '/') return {};
        base = std::string(home) + "/.local/state";
    }
    return base + "/qevplan/rewrites";
}

std::string RewriteCopyName(const struct stat& st)
{
    return std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino);
}

// What a file is against the texts of a rewrite in place: the old text, the new one, torn
// between them by the rewrite (every byte the old or the new one at its place, the size
// the old one's, the new one's or between), or some other file now (its inode used anew).
enum class TRewritten { Old, New, Torn, Other };

TRewritten RewriteStateOf(std::string_view text, std::string_view oldText, std::string_view newText)
{
    if (text == oldText) return TRewritten::Old;
    if (text == newText) return TRewritten::New;
    const size_t size = text.size();
    if (size != newText.size() && (size < oldText.size() || size > std::max(oldText.size(), newText.size())))
        return TRewritten::Other;
    for (size_t i = 0; i < size; ++i)
        if (!(i < oldText.size() && text[i] == oldText[i]) && !(i < newText.size() && text[i] == newText[i]))
            return TRewritten::Other;
    return TRewritten::Torn;
}

// Overwrites the open file Fd with Text, in a child that no signal stops; 0 or the errno.
int OverwriteSteps(int fd, std::string_view text)
{
    int error = WriteAll(fd, text);
    if (!error && ::ftruncate(fd, off_t(text.size())) != 0) error = errno;
    if (!error) error = FSyncRetrying(fd);
    return error;
}

// The copy, made and held for one rewrite in place. Dropped without Remove (a failure
// before the rewrite began), it goes; once the rewrite began, only Remove takes it away.
class TRewriteCopy {
public:
    TRewriteCopy(const std::string& fileName, const struct stat& old, std::string_view oldText, std::string_view newText)
        : FFileName(fileName), FFolder(RewritesFolder()), FName(RewriteCopyName(old))
    {
        if (FFolder.empty())
            FailCreate(fileName, u"there is no home folder to keep its old text in while it is rewritten in place");
        std::error_code ec;
        std::filesystem::create_directories(FFolder, ec);
        FDir = TFd(::open(FFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!FDir) Fail(errno);
        FFd = TFd(::openat(FDir, FName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!FFd) Fail(errno);
        if (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
            FFd = TFd();
            FailCreate(fileName, u"another program is rewriting it");
        }
        FMade = true;
        const std::string header = std::string(RewriteMagic) + std::to_string(oldText.size()) + " " +
                                   std::to_string(newText.size()) + "\n";
        std::string content = header;
        content.append(oldText).append(newText);
        int error = ::ftruncate(FFd, 0) == 0 ? WriteAll(FFd, content) : errno;
        if (!error) error = FSyncRetrying(FFd);
        if (!error && (error = FSyncRetrying(FDir)) == EINVAL) error = 0;
        if (error) Fail(error);
    }
    ~TRewriteCopy()
    {
        if (FMade && !FBegun) ::unlinkat(FDir, FName.c_str(), 0);
    }
    TRewriteCopy(const TRewriteCopy&) = delete;
    TRewriteCopy& operator=(const TRewriteCopy&) = delete;

    void Begin() { FBegun = true; }
    // Takes the copy away once the file is whole; only system calls, for the rewrite's child.
    void Remove() const
    {
        ::unlinkat(FDir, FName.c_str(), 0);
        FSyncRetrying(FDir);
    }
    std::string Path() const { return FFolder + "/" + FName; }

private:
    [[noreturn]] void Fail(int error) const
    {
        throw EFCreateError(FileError(u"Cannot write file", FFileName,
                                      u"its old text can't be kept in " + Utf8ToString(Path()) +
                                          u" while it is rewritten in place: " + ErrnoText(error)));
    }
    std::string FFileName, FFolder, FName;
    TFd FDir, FFd;
    bool FMade = false, FBegun = false;
};

std::optional<std::string> ReadAllOf(int fd, size_t expected)
{
    std::string text;
    if (ReadAll(fd, text, expected) != 0) return std::nullopt;
    return text;
}

// Settles a stopped rewrite of the open file Fd (Status: its status; WriteError: why Fd can't
// be written, or 0): torn, the old text is put back, in a child that no signal stops; then,
// unless that failed, the copy goes (Copy, or CopyName in CopyDir). The result is what the
// file was found to be; a file that can't be read is left as it is, with its copy (Other).
// A failed putting back raises EFOpenError.
TRewritten SettleRewrite(const std::string& fileName, int fd, const struct stat& st, int writeError,
                         const TRewriteCopy* copy, int copyDir, const std::string& copyName, std::string_view oldText,
                         std::string_view newText)
{
    TFd reader(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
    const std::optional<std::string> text = ReadAllOf(reader ? int(reader) : fd, size_t(st.st_size));
    if (!text) return TRewritten::Other;
    const TRewritten state = RewriteStateOf(*text, oldText, newText);
    auto removeCopy = [&] {
        if (copy) {
            copy->Remove();
        } else {
            ::unlinkat(copyDir, copyName.c_str(), 0);
            FSyncRetrying(copyDir);
        }
    };
    if (state != TRewritten::Torn) {
        removeCopy();
        return state;
    }
    int error = writeError ? writeError : RunToTheEnd([&] {
        int error = OverwriteSteps(fd, oldText);
        if (!error) removeCopy();
        return error;
    });
    if (error)
        throw EFOpenError(FileError(u"Cannot open file", fileName,
                                    u"a save that was stopped left it half rewritten, and its old text can't be put "
                                    u"back (" + ErrnoText(error) + u"); the old text is kept in " +
                                        Utf8ToString(copy ? copy->Path() : RewritesFolder() + "/" + copyName)));
    return state;
}

// Settles what a stopped rewrite in place of the file left: a copy of it that no save holds.
void SettleStoppedRewrite(const std::string& fileName)
{
    struct stat st {};
    const std::string folder = RewritesFolder();
    if (folder.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const std::string name = RewriteCopyName(st);
    TFd copy(dir ? ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    struct stat copied {};
    if (!copy || ::flock(copy, LOCK_EX | LOCK_NB) != 0 || ::fstat(copy, &copied) != 0) return;
    // A copy that is not whole was never begun from (a rewrite begins once its copy is
    // flushed): its save was stopped before it changed the file.
    const std::optional<std::string> read = ReadAllOf(copy, size_t(copied.st_size));
    if (!read) return;
    const std::string& content = *read;
    const size_t lineEnd = content.find('\n');
    size_t oldSize = 0, newSize = 0;
    if (!content.starts_with(RewriteMagic) || lineEnd == std::string::npos ||
        std::sscanf(content.c_str() + RewriteMagic.size(), "%zu %zu", &oldSize, &newSize) != 2 ||
        oldSize > content.size() - lineEnd - 1 || newSize != content.size() - lineEnd - 1 - oldSize) {
        ::unlinkat(dir, name.c_str(), 0);
        return;
    }
    const std::string_view body = std::string_view(content).substr(lineEnd + 1);
    int writeError = 0;
    TFd fd(::open(fileName.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd) {
        writeError = errno;
        fd = TFd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    }
    struct stat now {};
    if (!fd || ::fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) return;
    SettleRewrite(fileName, fd, now, writeError, nullptr, dir, name, body.substr(0, oldSize), body.substr(oldSize));
}

// Overwrites the file with Bytes where it is, keeping its inode and so everything it was.
// Space is reserved and the size limit checked before the first byte changes, and the copy
// made; should a write fail, the old text is put back; should the rewrite be stopped
// (its child killed on its own), the file is settled from the copy at once.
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
    TRewriteCopy copy(fileName, old, oldContent, bytes);
    copy.Begin();
    int error = RunToTheEnd([&] {
        int error = OverwriteSteps(fd, bytes);
        if (!error || OverwriteSteps(fd, oldContent) == 0) copy.Remove();
        return error;
    });
    if (error == StepsStopped) {
        struct stat now {};
        if (::fstat(fd, &now) != 0) FailWrite(fileName, errno);
        if (SettleRewrite(fileName, fd, now, 0, &copy, -1, {}, oldContent, bytes) == TRewritten::New) error = 0;
    }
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
    SettleStoppedRewrite(fileName);
    RemoveStaleTemporaries(LinkTarget(fileName));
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
    SettleStoppedRewrite(target);
    RemoveStaleTemporaries(target);
    TFd old(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!old) {
        if (errno != ENOENT) FailCreate(fileName, ErrnoText(errno));
        if (asRead) throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was removed since it was read"));
        return {true, *Replace(target, fileName, bytes, -1, nullptr)};
    }
    struct stat st {};
    if (::fstat(old, &st) != 0) FailCreate(fileName, ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) throw EWriteError(FileError(u"Cannot write file", fileName, u"not a regular file"));
    TFileStamp now{st.st_dev, st.st_ino, st.st_size, st.st_mtim, 0};
    bool same = false;
    if (int error = CompareAll(old, bytes, now.ContentHash, same)) FailCreate(fileName, ErrnoText(error));
    if (asRead && now != *asRead)
        throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was changed on disk since it was read"));
    if (same) return {false, now};

    if (!(st.st_mode & S_IWUSR)) FailCreate(fileName, u"the file is read-only");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) FailCreate(fileName, ErrnoText(errno));
    if (st.st_nlink == 1)
        if (std::optional<TFileStamp> stamp = Replace(target, fileName, bytes, old, &st)) return {true, *stamp};
    // Rewritten in place, the old text is kept till the new one is whole.
    std::string content;
    if (int error = ReadAll(old, content, size_t(st.st_size))) FailCreate(fileName, ErrnoText(error));
    if (ContentHash(content) != now.ContentHash)
        throw EFileChanged(FileError(u"Cannot write file", fileName, u"it was changed on disk while it was being saved"));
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
