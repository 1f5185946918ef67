// Reading and saving a person's files as careful editors do: a save writes nothing when the
// file already holds the text, refuses a read-only file and a file that changed on disk
// since it was read, keeps what the old file was (owner, group, mode, ACL and extended
// attributes, hard links, a symbolic link to it), and on any failure, kill or signal leaves
// the old file or the new one whole and no temporary file beside it.
#pragma once

#include "rtl/SysUtils.h"

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

// A save refused because the file is no longer what was read (another program wrote,
// replaced or removed it); saving under a name chosen anew does not check.
QEV_EXCEPTION(EFileChanged, EWriteError)

// What a file was when it was read or saved: its identity, size, modification time and a
// hash of its content, so that a change is noticed even within the clock's resolution.
struct TFileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};
    size_t ContentHash = 0;

    bool operator==(const TFileStamp& other) const;
};

// The whole of a regular file, and its stamp when asked. EFOpenError "Cannot open file
// "NAME": reason" when it can't be read, isn't a regular file or is larger than MaxSize.
// What a stopped save of the file left is settled first: a rewrite in place stopped half-way
// gets its old text back from its copy (EFOpenError, naming the copy, when it can't), and
// temporary files of ours that no save holds go from its folder.
std::string ReadFileStamped(const std::string& fileName, uint64_t maxSize, TFileStamp* stamp = nullptr);

struct TSaveResult {
    bool Written = false;  // false: the file held the text already and was left alone
    TFileStamp Stamp;      // the file as it is now
};

// Makes Bytes the content of FileName (of the file a symbolic link points to).
// - Nothing is written when the file holds Bytes already.
// - AsRead, when given, is the file as it was read: a file since changed, replaced or
//   removed raises EFileChanged.
// - A read-only file (no write permission for its owner, whoever saves) and a file the
//   caller may not write raise EFCreateError, whatever its folder allows.
// - The text goes to an anonymous file in the same folder, given the old file's owner,
//   group, extended attributes (ACLs included) and mode, flushed to disk and only then
//   renamed over the old file. Where the new file can't be made what the old one was (it has
//   other hard links; the platform refuses its owner or an attribute), or can't be made at
//   all (a folder the person may not write holds a file they may), the old file is
//   rewritten in place instead, its space reserved first; replacing would split the links
//   or hand the file to the person saving.
// - On a failure (full disk, file-size limit, vanished folder …) the old file is whole and
//   nothing is left beside it: EFCreateError or EWriteError names the file and the reason.
//   Killed, the save leaves the old file, or finishes: its last steps (link and rename, or
//   the rewrite in place) run in a short-lived child process of its own session with every
//   signal blocked, which no kill of ours or of our process group (Ctrl+C, a hang-up) stops.
// - A rewrite in place first keeps a copy of the old and the new text in the user's state
//   folder ($XDG_STATE_HOME, else ~/.local/state: qevplan/rewrites), flushed, and removes it
//   once the file is whole; there is no copy beside the file. Should the rewrite be stopped
//   all the same (its child killed by its own process id, the machine stopping), the saver
//   puts the old text back, or else the next read or save of the file does. Without a state
//   folder to keep the copy in, a rewrite in place is refused (EFCreateError).
// - Where the file system has no anonymous files, the new file is a hidden named one until
//   it is renamed; one that a kill left behind goes at the next read or save of the file.
TSaveResult SaveFileSafely(const std::string& fileName, std::string_view bytes, const TFileStamp* asRead = nullptr);

// For a file written by other means than SaveFileSafely (a picture): EFCreateError "Cannot
// write file "NAME": the file is read-only" when FileName is a file without write permission
// for its owner, which a person made read-only to keep it, even from root.
void RefuseReadOnlyFile(const std::string& fileName);

// An advisory lock (flock) on an existing file, held for the object's life. Writers take it
// alone for their read-change-write, so that they run one after the other; readers share
// it, so that none sees a writer's change half made and readers don't wait for each other.
// A save that replaced the file while a program waited is noticed and the lock taken on
// the new file. A writer that can't open or lock the file gets EFOpenError; a reader then
// goes on without the lock (a read-only medium, a file system without locks), and its read
// says what is wrong with a file it can't read.
//
// A lock that another program holds is waited for as Wait says: as long as it is held, or
// Seconds at most, after which both kinds raise EFOpenError "Cannot lock file "NAME":
// another program holds its lock". OnWait, when given, is called once the wait has lasted
// NoticeAfter seconds, so that a person learns why nothing happens.
struct TLockWait {
    double Seconds = -1;  // negative: as long as the lock is held
    double NoticeAfter = 1;
    std::function<void()> OnWait;
};

class TFileLock {
public:
    enum TKind { ForWriting, ForReading };
    explicit TFileLock(const std::string& fileName, TKind kind = ForWriting, const TLockWait& wait = {});
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    int FFd = -1;
};

namespace SafeFileDetail {

// The calls through which a save changes the disk and a lock is taken, for tests to make
// them fail.
struct TSysCalls {
    ssize_t (*PWrite)(int fd, const void* data, size_t size, off_t offset);
    int (*FSync)(int fd);
    int (*OpenAt)(int dir, const char* name, int flags, mode_t mode);
    int (*LinkAt)(int fromDir, const char* from, int toDir, const char* to, int flags);
    int (*RenameAt)(int fromDir, const char* from, int toDir, const char* to);
    int (*Flock)(int fd, int operation);
};
TSysCalls& SysCalls();

}  // namespace SafeFileDetail
