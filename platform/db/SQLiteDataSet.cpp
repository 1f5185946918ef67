#include "db/SQLiteDataSet.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

QEV_DEFINE_CLASS(TSQLiteDataSet, TDataSet,
                 {Property(u"DatabaseName", TypeInfoString(), &TSQLiteDataSet::DatabaseName,
                           &TSQLiteDataSet::SetDatabaseName),
                  Property(u"TableName", TypeInfoString(), &TSQLiteDataSet::TableName,
                           &TSQLiteDataSet::SetTableName),
                  Property(u"SQL", TypeInfoString(), &TSQLiteDataSet::SQL, &TSQLiteDataSet::SetSQL)})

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

String ErrorOf(sqlite3* db, int rc)
{
    return Utf8ToString(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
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
    int rc = sqlite3_open_v2(file.c_str(), &db.Handle, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) Fail(path, ErrorOf(db.Handle, rc));
    sqlite3_db_config(db.Handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.Handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    TStatement statement;
    const char* tail = nullptr;
    const char* end = query.data() + query.size();
    rc = sqlite3_prepare_v2(db.Handle, query.data(), int(query.size()), &statement.Handle, &tail);
    if (rc != SQLITE_OK) Fail(path, ErrorOf(db.Handle, rc));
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
