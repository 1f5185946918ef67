#include "rtl/SafeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;
using SafeFileDetail::SysCalls;
using SafeFileDetail::TSysCalls;

// A file that can't be opened reads as an empty string, with no error.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncates and refills the existing file, so its inode and hard links stay; tests that need a
// replaced file must rename one over it.
void WriteBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Every extended attribute of a file, by name.
std::map<std::string, std::string> Attributes(const fs::path& path)
{
    std::map<std::string, std::string> result;
    char names[4096];
    ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    // The names lie one after another, each ended by a zero byte, so a step is the name's length
    // plus one. A failed listing gives -1, the loop never runs and the map is empty.
    for (ssize_t at = 0; at < size; at += ssize_t(std::strlen(names + at)) + 1) {
        char value[4096];
        ssize_t n = ::getxattr(path.c_str(), names + at, value, sizeof value);
        // An attribute that is listed but can't be read is kept as "?", so it still counts in
        // comparisons.
        result[names + at] = n < 0 ? "?" : std::string(value, size_t(n));
    }
    return result;
}

// A POSIX access ACL in the kernel's xattr form: its owner, one named user, its group, mask
// and others (tag, permissions, id).
std::string AclBytes(uint32_t namedUser)
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const uint32_t none = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, none}, {0x02, 4, namedUser}, {0x04, 4, none}, {0x10, 4, none}, {0x20, 0, none}};
    // Four header bytes come first, then the entries as they lie in memory: two 16-bit fields and
    // a 32-bit one leave no padding, so five entries of 8 bytes make 44 bytes in all.
    std::string bytes(4, '\0');
    bytes[0] = 2;  // version
    for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

// Runs Body in a child process: its result is the exit status, -1 when the child did not
// exit (killed by a signal), 98 when it threw.
template <class TBody>
int InChild(TBody body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 98 when the body throws. The exception must end here and the child must leave by
        // _exit, or the child would carry on as a second copy of the test runner.
        int code = 98;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The save's system calls as a test made them, for as long as it lives.
class TInjected {
public:
    // FSaved is initialised before the constructor's body runs, so it holds the table as it was
    // before the change. Objects of this class must therefore die in reverse order of creation, as
    // locals do.
    explicit TInjected(void (*inject)(TSysCalls&)) : FSaved(SysCalls()) { inject(SysCalls()); }
    ~TInjected() { SysCalls() = FSaved; }
    TInjected(const TInjected&) = delete;
    TInjected& operator=(const TInjected&) = delete;

private:
    TSysCalls FSaved;
};

// openat is variadic and doesn't match the table's four-parameter entry; this wrapper has the
// fixed signature.
int RealOpenAt(int dir, const char* name, int flags, mode_t mode)
{
    return ::openat(dir, name, flags, mode);
}

// A file system without anonymous files.
int OpenAtWithoutTmpFile(int dir, const char* name, int flags, mode_t mode)
{
    // O_TMPFILE includes the bit of O_DIRECTORY, so all its bits are compared; a plain test for a
    // non-zero result would also refuse the opening of a folder.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return RealOpenAt(dir, name, flags, mode);
}

// While it lives, processes orphaned below us come to us, so that we can wait for them all.
class TSubreaper {
public:
    TSubreaper() { EXPECT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    ~TSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    TSubreaper(const TSubreaper&) = delete;
    TSubreaper& operator=(const TSubreaper&) = delete;
    static void WaitForAll()
    {
        // Blocks until a child ends and repeats until none is left, when waitpid fails with
        // ECHILD. An interrupted wait is tried again.
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
};

pid_t Saver;  // the process that a test's save is killed in
std::string StateFolder;  // the tests' XDG_STATE_HOME, where rewrites in place keep their copies

// Whether Fd is the copy that a rewrite in place keeps (which the hooks below let be).
bool IsRewriteCopy(int fd)
{
    char path[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return n > 0 && std::string_view(path, size_t(n)).starts_with(StateFolder);
}

// The copies that rewrites in place keep now.
std::vector<std::string> RewriteCopies()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(StateFolder + "/qevplan/rewrites", ec))
        names.push_back(e.path().filename().string());
    return names;
}

// Takes on the user nobody in a child process, with a state folder of its own; false when
// that can't be done here.
bool BecomeNobody()
{
    const std::string state = StateFolder + "/nobody";
    std::error_code ec;
    fs::create_directories(state, ec);
    if (::chown(state.c_str(), 65534, 65534) != 0) return false;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

ssize_t WriteHalfThenKillTheSaver(int fd, const void* data, size_t size, off_t offset)
{
    if (IsRewriteCopy(fd)) return ::pwrite(fd, data, size, offset);
    ssize_t n = ::pwrite(fd, data, size > 1 ? size / 2 : size, offset);
    ::kill(Saver, SIGKILL);
    return n;
}

// In the child that rewrites in place, once: half the new text, then that child alone is
// killed (as a kill of its own process id does), or it and the saver both. (The child
// shares the saver's memory: Fired tells the saver's later children.)
bool Fired;
ssize_t WriteHalfThenKillTheRewrite(int fd, const void* data, size_t size, off_t offset)
{
    if (IsRewriteCopy(fd) || ::getpid() == Saver || std::exchange(Fired, true)) return ::pwrite(fd, data, size, offset);
    ssize_t n = ::pwrite(fd, data, size / 2, offset);
    ::raise(SIGKILL);
    return n;
}
ssize_t WriteHalfThenKillBoth(int fd, const void* data, size_t size, off_t offset)
{
    if (IsRewriteCopy(fd) || ::getpid() == Saver || std::exchange(Fired, true)) return ::pwrite(fd, data, size, offset);
    ssize_t n = ::pwrite(fd, data, size / 2, offset);
    ::kill(Saver, SIGKILL);
    ::raise(SIGKILL);
    return n;
}

// The link is made first, so the new name is already in the folder when the saver dies and someone
// has to rename or remove it.
int LinkThenKillTheSaver(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    int r = ::linkat(fromDir, from, toDir, to, flags);
    ::kill(Saver, SIGKILL);
    return r;
}

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("qev_safefile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "form.dfm";
        WriteBytes(file, oldText);
        StateFolder = dir.string() + "_state";
        fs::remove_all(StateFolder);
        ::setenv("XDG_STATE_HOME", StateFolder.c_str(), 1);
    }
    void TearDown() override
    {
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
        fs::remove_all(StateFolder);
        ::unsetenv("XDG_STATE_HOME");
    }
    // What the folder holds: no temporary file beside the forms.
    std::vector<std::string> Names(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Names() const { return Names(dir); }
    String Message(const char* reason) const
    {
        return u"Cannot write file \"" + Utf8ToString(file.string()) + u"\": " + Utf8ToString(reason);
    }

    fs::path dir, file;
    // 39 bytes against 50 in the new text, so the two differ in length as well as content.
    const std::string oldText = "object Form1: TForm1\r\n  Left = 8\r\nend\r\n";
    const std::string newText = "object Form1: TForm1\r\n  Left = 9\r\n  Top = 4\r\nend\r\n";
};

}  // namespace

TEST_F(SafeFile, NothingIsWrittenWhenTheFileHoldsTheText)
{
    TFileStamp asRead;
    ReadFileStamped(file.string(), 1 << 20, &asRead);
    // Taken before the modes change. A chmod moves neither the inode nor the modification time, so
    // a difference in either would show that the save touched the file.
    const struct stat before = StatOf(file);
    for (mode_t mode : {0644, 0444}) {  // unchanged is not refused, read-only or not
        ::chmod(file.c_str(), mode);
        TSaveResult saved = SaveFileSafely(file.string(), oldText, &asRead);
        EXPECT_FALSE(saved.Written);
        // The stamp was read before the chmod and must still match, so a change of mode alone is
        // no change of the file.
        EXPECT_EQ(saved.Stamp, asRead);
        const struct stat after = StatOf(file);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
}

// Judged by the mode, so the superuser is refused too.
TEST_F(SafeFile, AReadOnlyFileIsRefusedAndLeftAlone)
{
    // None of these modes has the owner's write bit, which is what they have in common.
    for (mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        ::chmod(file.c_str(), mode);
        const ino_t inode = StatOf(file).st_ino;
        try {
            SaveFileSafely(file.string(), newText);
            ADD_FAILURE() << "saved";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), Message("the file is read-only"));
        }
        EXPECT_EQ(ReadBytes(file), oldText);
        EXPECT_EQ(StatOf(file).st_ino, inode);
        EXPECT_EQ(StatOf(file).st_mode & 07777, mode);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
}

TEST_F(SafeFile, TheNewFileKeepsOwnerGroupModeAndAttributes)
{
    // A second file without an ACL in a folder whose default ACL every new file inherits:
    // the saved file must not gain it.
    const fs::path plain = dir / "plain.dfm";
    WriteBytes(plain, oldText);
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(::setxattr(file.c_str(), "user.origin", "planner", 7, 0), 0) << std::strerror(errno);
    // The length is given because the value starts with a zero byte, at which a plain C string
    // would end.
    const std::string binary("\0\x01\xff", 3);
    ASSERT_EQ(::setxattr(file.c_str(), "user.binary", binary.data(), binary.size(), 0), 0);
    const std::string acl = AclBytes(65534);
    // The folder gets its default ACL only after both files exist, so plain.dfm has none of its
    // own. Where the file system has no ACLs the first call fails, the second isn't tried and the
    // rest of the test still runs.
    const bool acls = ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0 &&
                      ::setxattr(dir.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) == 0;
    if (::geteuid() == 0) (void)!::chown(file.c_str(), 65534, 65534);  // where the ids exist
    // Read after the mode, ACL and owner are set, so it holds what really took effect, even if the
    // chown was refused.
    const struct stat before = StatOf(file);
    const auto attributes = Attributes(file);
    const auto plainAttributes = Attributes(plain);
    EXPECT_EQ(attributes.count("user.origin"), 1u);
    EXPECT_EQ(attributes.count("system.posix_acl_access"), acls ? 1u : 0u);

    for (const fs::path& f : {file, plain}) EXPECT_TRUE(SaveFileSafely(f.string(), newText).Written);

    const struct stat after = StatOf(file);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not rewritten
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Attributes(file), attributes);
    EXPECT_EQ(Attributes(plain), plainAttributes);
    EXPECT_EQ(ReadBytes(file), newText);
    EXPECT_EQ(Names(), (std::vector<std::string>{"form.dfm", "plain.dfm"}));
}

TEST_F(SafeFile, AFileWithOtherHardLinksIsRewrittenInPlace)
{
    const fs::path other = dir / "other.dfm";
    fs::create_hard_link(file, other);
    const ino_t inode = StatOf(file).st_ino;
    // The text goes from 39 bytes to 50 and then to 17. If the file weren't cut to its new length,
    // 33 bytes of the longer text would still follow the last one.
    for (const std::string& text : {newText, std::string("object A: TA\nend\n")}) {  // longer, then shorter
        EXPECT_TRUE(SaveFileSafely(file.string(), text).Written);
        EXPECT_EQ(ReadBytes(other), text);
        EXPECT_EQ(StatOf(file).st_ino, inode);
        EXPECT_EQ(StatOf(file).st_nlink, 2u);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"form.dfm", "other.dfm"}));
}

TEST_F(SafeFile, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory(dir / "real");
    fs::rename(file, dir / "real" / "form.dfm");
    // The target is relative to the folder of the link, not to the current directory, and must
    // read back unchanged below.
    fs::create_symlink("real/form.dfm", file);
    EXPECT_TRUE(SaveFileSafely(file.string(), newText).Written);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "real/form.dfm");
    EXPECT_EQ(ReadBytes(dir / "real" / "form.dfm"), newText);
    // Both folders are listed, since a temporary file could be left beside the link or beside its
    // target.
    EXPECT_EQ(Names(dir / "real"), std::vector<std::string>{"form.dfm"});
    EXPECT_EQ(Names(), (std::vector<std::string>{"form.dfm", "real"}));
}

TEST_F(SafeFile, AFileChangedOnDiskSinceItWasReadIsRefused)
{
    // Our own saves are not changes: each save's stamp is what the next one expects.
    TFileStamp stamp;
    ReadFileStamped(file.string(), 1 << 20, &stamp);
    // The stamp goes in as the expected state and is then overwritten by the one the save returns.
    // Keeping the first stamp would make the second save look like a conflict.
    for (const std::string& text : {newText, oldText}) stamp = SaveFileSafely(file.string(), text, &stamp).Stamp;

    const std::string theirs = "object Form1: TForm1\r\n  Left = 7\r\nend\r\n";  // as long as ours: same size
    struct Case {
        const char* what;
        // The lambdas capture nothing, which lets them convert to plain function pointers; the
        // path and the text come in as arguments.
        void (*change)(const fs::path& file, const std::string& theirs);
        const char* reason;
    } cases[] = {
        {"rewritten in place", [](const fs::path& f, const std::string& t) { WriteBytes(f, t); },
         "it was changed on disk since it was read"},
        {"replaced",
         [](const fs::path& f, const std::string& t) {
             WriteBytes(f.string() + ".new", t);
             fs::rename(f.string() + ".new", f);
         },
         "it was changed on disk since it was read"},
        {"removed", [](const fs::path& f, const std::string&) { fs::remove(f); }, "it was removed since it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from a present file and a fresh stamp, as the case before left other
        // text or removed the file.
        WriteBytes(file, oldText);
        ReadFileStamped(file.string(), 1 << 20, &stamp);
        c.change(file, theirs);
        try {
            SaveFileSafely(file.string(), newText, &stamp);
            ADD_FAILURE() << "saved";
        } catch (const EFileChanged& e) {
            EXPECT_EQ(e.Message(), Message(c.reason));
        }
        // After a removal both sides are "(none)". Had the save created the file again, its new
        // text would be compared with theirs and fail.
        EXPECT_EQ(fs::exists(file) ? ReadBytes(file) : "(none)", fs::exists(file) ? theirs : "(none)");
        EXPECT_LE(Names().size(), 1u);
    }
}

// A large form is compared with its file piece by piece: a change in any piece counts, one
// that keeps the size and the time of change included.
TEST_F(SafeFile, ALargeFileIsComparedToItsLastByte)
{
    std::string large = "object Form1: TForm1\r\n";
    while (large.size() < 300000) large += "  Caption = 'A caption of some length'\r\n";
    large += "end\r\n";
    WriteBytes(file, large);
    TFileStamp stamp;
    ReadFileStamped(file.string(), 1 << 20, &stamp);
    EXPECT_FALSE(SaveFileSafely(file.string(), large, &stamp).Written);
    for (size_t at : {size_t(5), size_t(200000), large.size() - 3}) {
        SCOPED_TRACE(at);
        std::string changed = large;
        changed[at] = 'x';
        TSaveResult saved = SaveFileSafely(file.string(), changed, &stamp);  // ours, one byte other
        EXPECT_TRUE(saved.Written);
        EXPECT_EQ(ReadBytes(file), changed);
        // Theirs, the same byte put back on disk at the same size and time: refused.
        const struct stat before = StatOf(file);
        WriteBytes(file, large);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        EXPECT_THROW(SaveFileSafely(file.string(), changed, &saved.Stamp), EFileChanged);
        ReadFileStamped(file.string(), 1 << 20, &stamp);
    }
}

TEST_F(SafeFile, AFailedSaveLeavesTheOldFileWholeAndNothingBesideIt)
{
    struct Case {
        const char* what;
        // The replacements set errno and then yield -1 through the comma operator, as a failing
        // system call does.
        void (*inject)(TSysCalls&);
        bool create;  // EFCreateError, else EWriteError
        const char* reason;
    } cases[] = {
        {"full disk",
         [](TSysCalls& c) { c.PWrite = [](int, const void*, size_t, off_t) -> ssize_t { return errno = ENOSPC, -1; }; },
         false, "No space left on device"},
        {"flush fails", [](TSysCalls& c) { c.FSync = [](int) { return errno = EIO, -1; }; }, false, "Input/output error"},
        {"folder vanished before the link",
         [](TSysCalls& c) { c.LinkAt = [](int, const char*, int, const char*, int) { return errno = ENOENT, -1; }; },
         false, "No such file or directory"},
        {"rename refused, as in an append-only folder",
         [](TSysCalls& c) { c.RenameAt = [](int, const char*, int, const char*) { return errno = EPERM, -1; }; },
         false, "Operation not permitted"},
        {"no anonymous files, full disk",
         [](TSysCalls& c) {
             // Refuses only anonymous files, so the save goes on to a temporary file with a name,
             // which it has to remove itself when the next step fails.
             c.OpenAt = OpenAtWithoutTmpFile;
             c.PWrite = [](int, const void*, size_t, off_t) -> ssize_t { return errno = ENOSPC, -1; };
         },
         false, "No space left on device"},
        {"no anonymous files, rename refused",
         [](TSysCalls& c) {
             c.OpenAt = OpenAtWithoutTmpFile;
             c.RenameAt = [](int, const char*, int, const char*) { return errno = EPERM, -1; };
         },
         false, "Operation not permitted"},
    };
    const ino_t inode = StatOf(file).st_ino;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one round, so the real calls are back before the next case changes the table.
        TInjected injected(c.inject);
        try {
            SaveFileSafely(file.string(), newText);
            ADD_FAILURE() << "saved";
        } catch (const EFilerError& e) {
            // The common base class is caught and the exact kind checked here, so an error of the
            // wrong kind is reported under its case and the loop goes on.
            EXPECT_EQ(dynamic_cast<const EFCreateError*>(&e) != nullptr, c.create);
            EXPECT_EQ(dynamic_cast<const EWriteError*>(&e) != nullptr, !c.create);
            const String what = c.create ? u"Cannot create file \"" : u"Cannot write file \"";
            EXPECT_EQ(e.Message(), what + Utf8ToString(file.string()) + u"\": " + Utf8ToString(c.reason));
        }
        EXPECT_EQ(ReadBytes(file), oldText);
        EXPECT_EQ(StatOf(file).st_ino, inode);
        EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
    }
}

TEST_F(SafeFile, WithoutAnonymousFilesANamedTemporaryFileTakesTheirPlace)
{
    // Real temporary names are created here, so the final listing also shows that the name was
    // renamed away.
    TInjected injected([](TSysCalls& c) { c.OpenAt = OpenAtWithoutTmpFile; });
    ::chmod(file.c_str(), 0604);
    EXPECT_TRUE(SaveFileSafely(file.string(), newText).Written);
    EXPECT_EQ(ReadBytes(file), newText);
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0604u);
    EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
}

// A file the person may write, in a folder they may not: no new file can go beside it, so it
// is rewritten where it is, keeping its owner and inode.
TEST_F(SafeFile, AFileInAFolderThatTakesNoNewFileIsRewrittenInPlace)
{
    {
        TInjected injected([](TSysCalls& c) { c.OpenAt = [](int, const char*, int, mode_t) { return errno = EACCES, -1; }; });
        const ino_t inode = StatOf(file).st_ino;
        EXPECT_TRUE(SaveFileSafely(file.string(), newText).Written);
        EXPECT_EQ(ReadBytes(file), newText);
        EXPECT_EQ(StatOf(file).st_ino, inode);
        EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
    }
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
    WriteBytes(file, oldText);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const struct stat before = StatOf(file);
    int status = InChild([&] {
        if (!BecomeNobody()) return 3;
        return SaveFileSafely(file.string(), newText).Written ? 0 : 1;
    });
    if (status == 3) GTEST_SKIP() << "the user nobody can't be taken on here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(file), newText);
    EXPECT_EQ(StatOf(file).st_ino, before.st_ino);
    EXPECT_EQ(StatOf(file).st_uid, 65534u);
    EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
}

// Rewriting in place, a write that fails half-way puts the old text back. (The writes run in
// a child process: the count starts anew in each save.)
TEST_F(SafeFile, AFailedRewriteInPlacePutsTheOldTextBack)
{
    fs::create_hard_link(file, dir / "other.dfm");
    static int writes;
    writes = 0;
    TInjected injected([](TSysCalls& c) {
        c.PWrite = [](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
            if (IsRewriteCopy(fd)) return ::pwrite(fd, data, size, offset);
            switch (++writes) {
            case 1: return ::pwrite(fd, data, size / 2, offset);  // half of the new text
            case 2: return errno = ENOSPC, -1;
            default: return ::pwrite(fd, data, size, offset);
            }
        };
    });
    EXPECT_THROW(SaveFileSafely(file.string(), newText), EWriteError);
    EXPECT_EQ(ReadBytes(file), oldText);
    EXPECT_TRUE(RewriteCopies().empty());
}

// Past the limit a write fails with EFBIG; nothing is killed by SIGXFSZ, nothing is left.
TEST_F(SafeFile, AFileSizeLimitFailsTheSaveInsteadOfKillingIt)
{
    // The unlinked round has to come first: the link made in the second stays until the folder is
    // removed.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "rewritten in place" : "replaced");
        if (linked) fs::create_hard_link(file, dir / "other.dfm");
        const String expected = Message("File too large");
        int status = InChild([&] {
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Lower than both texts, 39 and 50 bytes, so the new one can't be written whole. Only
            // the soft limit is lowered, and only in the child, because the test process must go
            // on writing.
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                SaveFileSafely(file.string(), newText);
            } catch (const EWriteError& e) {
                // 0 is the expected error, 2 the right type with another message and 1 a save that
                // went through. Death by a signal comes out of InChild as -1, so it fails the
                // check as well.
                return e.Message() == expected ? 0 : 2;
            }
            return 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadBytes(file), oldText);
        EXPECT_EQ(Names().size(), linked ? 2u : 1u);
    }
}

// A save killed at any moment leaves the old text or the new one, and no temporary file.
TEST_F(SafeFile, AKilledSaveLeavesTheOldOrTheNewFileAndNothingElse)
{
    // One repeated letter and a different length for each text make a mixed or cut file differ
    // from both.
    const std::string a(100000, 'a'), b(200000, 'b');
    WriteBytes(file, a);
    TSubreaper subreaper;
    // The fixed seed gives the same delays in each run, though where a kill lands still depends on
    // the machine.
    std::mt19937 random(7);
    for (int kill = 0; kill < 40; ++kill) {
        if (kill == 20) fs::create_hard_link(file, dir / "other.dfm");  // from here rewritten in place
        pid_t pid = ::fork();
        // The child saves until it is killed. It alternates b and a, because saving the text
        // already in the file would write nothing and leave no moment worth hitting.
        if (pid == 0)
            for (int i = 0;; ++i) SaveFileSafely(file.string(), i % 2 ? a : b);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(pid, SIGKILL);
        // Must come before the checks: a helper still at work could change the file or the folder
        // while they look.
        TSubreaper::WaitForAll();  // with the child that finishes a save's last steps
        ASSERT_EQ(Names().size(), kill < 20 ? 1u : 2u) << "kill " << kill;
        const std::string text = ReadBytes(file);
        ASSERT_TRUE(text == a || text == b) << "kill " << kill << ": " << text.size() << " bytes";
    }
}

// Killed at the worst moments: half-way through writing the new file (which vanishes with
// us), between linking it in and renaming it, half-way through a rewrite in place (both
// finished by the save's own child).
TEST_F(SafeFile, ASaveKilledHalfWayLeavesTheOldTextOrFinishes)
{
    struct Case {
        const char* what;
        bool linked;
        void (*inject)(TSysCalls&);
        // Whether the new text is expected in the end; otherwise the old one must still be there.
        bool finished;
    } cases[] = {
        {"writing the new file", false, [](TSysCalls& c) { c.PWrite = WriteHalfThenKillTheSaver; }, false},
        {"between link and rename", false, [](TSysCalls& c) { c.LinkAt = LinkThenKillTheSaver; }, true},
        {"rewriting in place", true, [](TSysCalls& c) { c.PWrite = WriteHalfThenKillTheSaver; }, true},
    };
    TSubreaper subreaper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(file, oldText);
        if (c.linked) fs::create_hard_link(file, dir / "other.dfm");
        pid_t pid = ::fork();
        if (pid == 0) {
            // Set after the fork, so it names the child that saves and not the test process.
            Saver = ::getpid();
            TInjected injected(c.inject);
            SaveFileSafely(file.string(), newText);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        TSubreaper::WaitForAll();
        // Makes sure the hook was reached and killed the saver; an undisturbed save would end with
        // status 0.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadBytes(file), c.finished ? newText : oldText);
        EXPECT_EQ(Names().size(), c.linked ? 2u : 1u);
        // Takes away the link, if there is one, so that the next case starts with a single name;
        // removing a missing file is no error.
        fs::remove(dir / "other.dfm");
    }
}

// A rewrite in place stopped half-way by a kill of its own child (the one thing besides the
// machine stopping that can stop it): the saver puts the old text back from the copy and
// says so; with the saver killed too, the next open of the file does.
TEST_F(SafeFile, ARewriteStoppedHalfWayIsPutBackFromItsCopy)
{
    fs::create_hard_link(file, dir / "other.dfm");
    const std::string longer = newText + std::string(5000, 'x');  // the half written reaches past the old end
    TSubreaper subreaper;
    struct Case {
        const char* what;
        ssize_t (*write)(int, const void*, size_t, off_t);
        int saverStatus;  // 0: the save raised EWriteError with the reason; -1: killed
    } cases[] = {
        {"the rewrite's child killed", WriteHalfThenKillTheRewrite, 0},
        {"the child and the saver killed", WriteHalfThenKillBoth, -1},
    };
    static ssize_t (*write)(int, const void*, size_t, off_t);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write = c.write;
        Fired = false;
        const String expected = Message("the save was stopped before it finished");
        int status = InChild([&] {
            Saver = ::getpid();
            TInjected injected([](TSysCalls& calls) { calls.PWrite = write; });
            try {
                SaveFileSafely(file.string(), longer);
            } catch (const EWriteError& e) {
                return e.Message() == expected ? 0 : 2;
            }
            return 1;
        });
        TSubreaper::WaitForAll();
        EXPECT_EQ(status, c.saverStatus);
        if (c.saverStatus != 0) {
            EXPECT_NE(ReadBytes(file), oldText);  // torn, its copy waiting
            EXPECT_EQ(RewriteCopies().size(), 1u);
            EXPECT_EQ(ReadFileStamped(file.string(), 1 << 20), oldText);
        }
        EXPECT_EQ(ReadBytes(file), oldText);
        EXPECT_EQ(ReadBytes(dir / "other.dfm"), oldText);
        EXPECT_TRUE(RewriteCopies().empty());
        EXPECT_EQ(Names(), (std::vector<std::string>{"form.dfm", "other.dfm"}));
    }
}

// Where the file system has no anonymous files, a save killed while it writes leaves its
// named temporary file: the next open of the form removes it, and nothing that is not a
// stale one of ours.
TEST_F(SafeFile, AStaleTemporaryFileOfOursGoesAtTheNextOpen)
{
    const int status = InChild([&] {
        Saver = ::getpid();
        TInjected injected([](TSysCalls& c) {
            c.OpenAt = OpenAtWithoutTmpFile;
            c.PWrite = WriteHalfThenKillTheSaver;
        });
        SaveFileSafely(file.string(), newText);
        return 0;
    });
    EXPECT_EQ(status, -1);
    ASSERT_EQ(Names().size(), 2u);
    const std::string stale = Names()[0];
    EXPECT_TRUE(stale.starts_with(".form.dfm.") && stale.ends_with(".qevsave")) << stale;
    // Another program's file of a like name, and a temporary file that a save still holds.
    WriteBytes(dir / ".form.dfm.12345678.other", "x");
    WriteBytes(dir / ".form.dfm.abcdefgh.qevsave", "held");
    const int held = ::open((dir / ".form.dfm.abcdefgh.qevsave").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(ReadFileStamped(file.string(), 1 << 20), oldText);
    EXPECT_EQ(Names(), (std::vector<std::string>{".form.dfm.12345678.other", ".form.dfm.abcdefgh.qevsave", "form.dfm"}));
    ::close(held);
}

// Ctrl+C, a hang-up, a kill of the group and SIGKILL sent to the saver's whole process group
// during rewrites in place of a hard-linked form: each leaves the old or the new form, both
// names the same file, and nothing beside it; the copy goes at the latest at the next open.
// QEV_SIGNAL_FORM_MB sizes the form (bench/signal_rewrites.sh runs it at 20 MB).
TEST_F(SafeFile, GroupSignalsDuringRewritesLeaveTheOldOrTheNewFormAndNothingElse)
{
    const char* megabytes = std::getenv("QEV_SIGNAL_FORM_MB");
    const size_t size = size_t(megabytes ? std::atof(megabytes) * (1 << 20) : 2 << 20);
    const std::string a(size, 'a'), b(size / 4 * 3, 'b');
    WriteBytes(file, a);
    fs::create_hard_link(file, dir / "other.dfm");
    TSubreaper subreaper;
    std::mt19937 random(11);
    const int signals[] = {SIGINT, SIGHUP, SIGTERM, SIGKILL};
    std::chrono::microseconds save{0};  // how long one save takes here, measured once
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);  // a group of its own, as a shell gives a command
            for (int i = 0;; ++i) {
                TFileLock lock(file.string());
                SaveFileSafely(file.string(), i % 2 ? a : b);
            }
        }
        ::setpgid(pid, pid);
        if (round == 0) {
            auto start = std::chrono::steady_clock::now();
            SaveFileSafely((dir / "measure").string(), a);
            save = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            fs::remove(dir / "measure");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (save.count() * 2 + 1000)));
        ASSERT_EQ(::kill(-pid, signals[round % 4]), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status));
        TSubreaper::WaitForAll();  // the rewrite's child, which left the group, ends its work
        ASSERT_EQ(Names(), (std::vector<std::string>{"form.dfm", "other.dfm"}));
        const std::string text = ReadFileStamped(file.string(), 64 << 20);
        ASSERT_TRUE(text == a || text == b) << text.size() << " bytes";
        EXPECT_EQ(StatOf(file).st_nlink, 2u);
        EXPECT_EQ(StatOf(file).st_ino, StatOf(dir / "other.dfm").st_ino);
        EXPECT_TRUE(RewriteCopies().empty());
    }
}

// Someone who may write the file but can't give a new one its owner gets it rewritten in
// place; someone who may not write it is refused, whatever the folder allows.
TEST_F(SafeFile, ForAnotherUserTheFileStaysItsOwners)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
    fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
    struct Case {
        mode_t mode;
        bool saved;
    } cases[] = {{0644, false}, {0666, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteBytes(file, oldText);
        ::chmod(file.c_str(), c.mode);
        const struct stat before = StatOf(file);
        const String refusal = Message("Permission denied");
        int status = InChild([&] {
            if (!BecomeNobody()) return 3;
            try {
                return SaveFileSafely(file.string(), newText).Written ? 0 : 1;
            } catch (const EFCreateError& e) {
                return e.Message() == refusal ? 10 : 2;
            }
        });
        if (status == 3) GTEST_SKIP() << "the user nobody can't be taken on here";
        EXPECT_EQ(status, c.saved ? 0 : 10);
        const struct stat after = StatOf(file);
        EXPECT_EQ(ReadBytes(file), c.saved ? newText : oldText);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, 0u);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Names(), std::vector<std::string>{"form.dfm"});
    }
}

// A program that waited for the lock while its holder replaced the file locks the new file.
TEST_F(SafeFile, AWaitingLockFollowsTheFileThatReplacedTheLockedOne)
{
    // The first pipe tells the waiter to start, the second tells us that it has the lock.
    int go[2], ready[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(ready), 0);
    pid_t waiter = ::fork();  // before we hold the lock, which a child would share
    if (waiter == 0) {
        char c;
        (void)!::read(go[0], &c, 1);
        TFileLock lock(file.string());
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    // Optional, so that the lock can be released in the middle of the test by reset().
    std::optional<TFileLock> held(std::in_place, file.string());
    (void)!::write(go[1], "x", 1);
    pollfd got{ready[0], POLLIN, 0};
    // Silence for 100 ms is expected, as the waiter must be blocked on the lock held here.
    EXPECT_EQ(::poll(&got, 1, 100), 0) << "the lock was taken twice";
    // Replaces the file while the waiter is blocked, so the path now leads to another inode than
    // the one locked at first.
    EXPECT_TRUE(SaveFileSafely(file.string(), newText).Written);
    held.reset();
    EXPECT_EQ(::poll(&got, 1, 5000), 1);

    // Opens the path anew and so reaches the replacement. The refused lock shows that the waiter,
    // paused with its lock held, has locked this file and not just the old one.
    int fd = ::open(file.c_str(), O_RDONLY);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
    ::kill(waiter, SIGKILL);
    ::waitpid(waiter, nullptr, 0);
    for (int fd : {go[0], go[1], ready[0], ready[1]}) ::close(fd);
}

// Readers share the lock, which a writer holds alone.
TEST_F(SafeFile, ReadersShareTheLockThatAWriterHoldsAlone)
{
    auto canTake = [&](int operation) {
        // A separate open gets a lock of its own, so it conflicts with a TFileLock even within one
        // process. Closing it gives back a lock that was taken, which keeps the probes from
        // disturbing each other.
        int fd = ::open(file.c_str(), O_RDONLY);
        bool taken = ::flock(fd, operation | LOCK_NB) == 0;
        ::close(fd);
        return taken;
    };
    {
        TFileLock reader(file.string(), TFileLock::ForReading);
        EXPECT_TRUE(canTake(LOCK_SH));
        EXPECT_FALSE(canTake(LOCK_EX));
    }
    {
        TFileLock writer(file.string(), TFileLock::ForWriting);
        EXPECT_FALSE(canTake(LOCK_SH));
    }
    // Possible only if both objects above released their locks when their blocks ended.
    EXPECT_TRUE(canTake(LOCK_EX));
}

// A reader that can't take the lock (a file system without locks, a file it can't open)
// goes on without it, and its read says what is wrong; a writer is refused.
TEST_F(SafeFile, AReaderGoesOnWithoutALockItCannotTake)
{
    const std::string missing = (file.parent_path() / "missing.dfm").string();
    // Leaves the table as it is, so that cases with and without working locks run through the same
    // code.
    void (*const locking)(TSysCalls&) = [](TSysCalls&) {};
    void (*const withoutLocks)(TSysCalls&) = [](TSysCalls& s) { s.Flock = [](int, int) { return errno = ENOLCK, -1; }; };
    struct Case {
        TFileLock::TKind kind;
        void (*fileSystem)(TSysCalls&);
        // An empty text means that the constructor must not throw.
        std::string name, refused;
    } cases[] = {
        {TFileLock::ForReading, withoutLocks, file.string(), ""},
        {TFileLock::ForReading, locking, missing, ""},
        {TFileLock::ForWriting, withoutLocks, file.string(), "Cannot lock file \"" + file.string() + "\""},
        {TFileLock::ForWriting, locking, missing, "Cannot open file \"" + missing + "\""},
    };
    for (const Case& c : cases) {
        TInjected injected(c.fileSystem);
        try {
            TFileLock lock(c.name, c.kind);
            EXPECT_EQ(c.refused, "") << c.name;
        } catch (const EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
            // Needed beside the search above, because an empty text is found in any message and an
            // unexpected error would pass unnoticed.
            EXPECT_NE(c.refused, "") << e.what();
        }
    }
}
