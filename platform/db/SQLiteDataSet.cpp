#include "db/SQLiteDataSet.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

QEV_DEFINE_CLASS(TSQLiteDataSet, TDataSet,
                 {Property(u"DatabaseName", &TSQLiteDataSet::DatabaseName, &TSQLiteDataSet::SetDatabaseName),
                  Property(u"TableName", &TSQLiteDataSet::TableName, &TSQLiteDataSet::SetTableName),
                  Property(u"SQL", &TSQLiteDataSet::SQL, &TSQLiteDataSet::SetSQL)})

namespace {

struct TConnection {
    sqlite3* Handle = nullptr;
    ~TConnection() { sqlite3_close_v2(Handle); }
};

struct TStatement {
    sqlite3_stmt* Handle = nullptr;
    ~TStatement() { sqlite3_finalize(Handle); }
};

[[noreturn]] void Fail(const String& path, const String& reason)
{
    throw EDatabaseError(u"Database \"" + path + u"\": " + reason);
}

// What went wrong, in the words of what a person can do about it where SQLite's own words
// ("attempt to write a readonly database", "database is locked") would mislead.
String ErrorOf(sqlite3* db, int rc, const std::string& file)
{
    switch (rc) {
    case SQLITE_READONLY_ROLLBACK:
        return Utf8ToString("a program stopped in the middle of writing it and left its rollback journal " + file +
                            "-journal; open the database once with write access (for example with sqlite3) so "
                            "that SQLite rolls the unfinished change back");
    case SQLITE_READONLY_RECOVERY:
    case SQLITE_READONLY_CANTINIT:
        return Utf8ToString("its write-ahead log " + file +
                            "-wal needs a recovery that only a program with write access can make; open the "
                            "database once with write access (for example with sqlite3)");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"another program holds it locked while it writes; try again when that program has finished";
    default: return Utf8ToString(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    }
}

// A "file:" URI naming an absolute path: every byte but the unreserved ones and '/' is
// escaped, so that '?', '#' and '%' in a name stay part of it.
std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// What a file is by its first bytes: empty, no database, or a database whose header says
// whether it is in write-ahead-log mode (its read and write versions, bytes 18 and 19, 2).
enum class TDatabaseFile { Empty, NotADatabase, Journal, Wal };

TDatabaseFile DatabaseFileKind(const std::string& file)
{
    constexpr size_t HeaderSize = 100;
    unsigned char header[HeaderSize] = {};
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Fail(Utf8ToString(file), Utf8ToString(std::strerror(errno)));
    size_t done = 0;
    while (done < HeaderSize) {
        ssize_t n = pread(fd, header + done, HeaderSize - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    if (done == 0) return TDatabaseFile::Empty;
    if (done < HeaderSize || std::memcmp(header, "SQLite format 3", 16) != 0) return TDatabaseFile::NotADatabase;
    return header[18] == 2 && header[19] == 2 ? TDatabaseFile::Wal : TDatabaseFile::Journal;
}

bool Exists(const std::string& file)
{
    struct stat info {};
    return stat(file.c_str(), &info) == 0;
}

// How to open the database read-only without creating or removing a file beside it.
// - An empty file is an empty database: read as immutable, since SQLite deletes a log that
//   it finds beside an empty database, whatever the log holds.
// - A file that is no database is refused before SQLite looks for a log and its index.
// - A database in WAL mode that has no log beside it is in use by no program and holds all
//   its data: read as immutable, which needs neither a log nor its index (a read-only
//   connection would otherwise create both and leave them).
// - A log without its index is refused: reading would create the index.
// Everything else is opened read-only, taking SQLite's locks, so that a log, a journal or
// another program's writing is respected.
std::string OpeningUri(const std::string& file)
{
    const std::string immutable = FileUri(file) + "?mode=ro&immutable=1", readOnly = FileUri(file) + "?mode=ro";
    const TDatabaseFile kind = DatabaseFileKind(file);
    if (kind == TDatabaseFile::Empty) return immutable;
    if (kind == TDatabaseFile::NotADatabase) Fail(Utf8ToString(file), u"the file is not an SQLite database");
    if (!Exists(file + "-wal")) return kind == TDatabaseFile::Wal ? immutable : readOnly;
    if (!Exists(file + "-shm"))
        Fail(Utf8ToString(file), Utf8ToString("its write-ahead log " + file + "-wal lies there without its index " +
                                              file + "-shm, which reading would create; open the database once "
                                              "with write access (for example with sqlite3) so that SQLite "
                                              "takes the log in"));
    return readOnly;
}

// A table name as one SQL identifier, whatever it holds.
std::string QuotedIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// True when Text holds nothing but white space and comments.
bool HoldsNoStatement(sqlite3* db, const char* text, const char* end)
{
    TStatement next;
    int rc = sqlite3_prepare_v2(db, text, int(end - text), &next.Handle, nullptr);
    return rc == SQLITE_OK && next.Handle == nullptr;
}

}  // namespace

String TSQLiteDataSet::DatabasePath() const
{
    namespace fs = std::filesystem;
    fs::path file(StringToUtf8(FDatabaseName));
    if (file.is_relative()) {
        fs::path base = FBaseDirectory.empty() ? fs::current_path() : fs::path(StringToUtf8(FBaseDirectory));
        file = fs::absolute(base / file);
    }
    // Always absolute: SQLite never reads it as a "file:" URI or ":memory:".
    return Utf8ToString(file.lexically_normal().string());
}

void TSQLiteDataSet::GetFieldNames(TStringList* List)
{
    if (FDatabaseName.empty())
        throw EDatabaseError(u"Data set " + Name() + u" has no DatabaseName");
    if (FDatabaseName.find(u'\0') != String::npos)
        throw EDatabaseError(u"Data set " + Name() + u": the DatabaseName holds a NUL character");
    const String path = DatabasePath();
    if (FSQL.empty() && FTableName.empty()) Fail(path, u"neither SQL nor TableName is set");

    std::string query;
    if (!FSQL.empty()) {
        if (FSQL.find(u'\0') != String::npos) Fail(path, u"the SQL holds a NUL character");
        query = StringToUtf8(FSQL);
    } else {
        if (FTableName.find(u'\0') != String::npos) Fail(path, u"the table name holds a NUL character");
        query = "SELECT * FROM " + QuotedIdentifier(StringToUtf8(FTableName));
    }
    if (query.size() > size_t(INT_MAX)) Fail(path, u"the SQL is too long");

    // SQLite opens what it is given; a FIFO or device would block or mislead it.
    const std::string file = StringToUtf8(path);
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) Fail(path, Utf8ToString(std::strerror(errno)));
    if (!S_ISREG(info.st_mode)) Fail(path, u"not a regular file");

    TConnection db;
    int rc = sqlite3_open_v2(OpeningUri(file).c_str(), &db.Handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) Fail(path, ErrorOf(db.Handle, rc, file));
    sqlite3_extended_result_codes(db.Handle, 1);
    // A writer holds its lock for moments; wait that long before saying it is there.
    sqlite3_busy_timeout(db.Handle, 1000);
    sqlite3_db_config(db.Handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.Handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    TStatement statement;
    const char* tail = nullptr;
    const char* end = query.data() + query.size();
    rc = sqlite3_prepare_v2(db.Handle, query.data(), int(query.size()), &statement.Handle, &tail);
    if (rc != SQLITE_OK) Fail(path, ErrorOf(db.Handle, rc, file));
    if (statement.Handle == nullptr) Fail(path, u"the SQL holds no statement");
    if (tail != nullptr && tail < end && !HoldsNoStatement(db.Handle, tail, end))
        Fail(path, u"the SQL holds more than one statement");
    if (!sqlite3_stmt_readonly(statement.Handle))
        Fail(path, u"the SQL would change the database; only queries that read are allowed");

    // The names come from the prepared statement; it is never stepped.
    const int count = sqlite3_column_count(statement.Handle);
    if (count == 0) Fail(path, u"the SQL is not a query: it returns no columns");
    std::vector<String> names;
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement.Handle, i);
        if (name == nullptr) Fail(path, u"out of memory");
        names.push_back(Utf8ToString(name));
    }
    List->Clear();
    for (const String& name : names) List->Add(name);
}

void SetDataSetsBaseDirectory(TComponent* Root, const String& Folder)
{
    for (int i = 0; i < Root->ComponentCount(); ++i) {
        TComponent* component = Root->Components(i);
        if (auto* dataSet = Is<TSQLiteDataSet>(component)) dataSet->SetBaseDirectory(Folder);
        SetDataSetsBaseDirectory(component, Folder);
    }
}
