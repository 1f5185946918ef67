#include "db/SQLiteDataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

std::string ReadBytes(const fs::path& file)
{
    // Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const TStringList& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(StringToUtf8(s));
    return out;
}

// The names of the files in a folder.
std::set<std::string> FilesIn(const fs::path& dir)
{
    // A set makes comparisons independent of the order in which the directory is read. Files that
    // SQLite puts beside a database, such as those ending in -wal, -shm or -journal, are included.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// Runs SQL on a database in this process and closes it again.
void Execute(const fs::path& database, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closing the last connection to a WAL database folds the log into the main file and removes
    // the log and its index, so only the database itself is left behind.
    sqlite3_close(db);
}

// Another process that runs SQL on a database and then either holds on to its connection,
// its locks and any open transaction until it is destroyed, or ends at once without
// closing anything, as a program that crashes does.
class TOtherProcess {
public:
    enum TEnd { Holds, Crashes };

    // Returns only after the child has run its SQL, so the caller can count on the locks being
    // held or, for Crashes, on the process being gone. Callers must check Ran, which stays false
    // when a pipe, the fork or the SQL failed.
    TOtherProcess(const fs::path& database, const char* sql, TEnd end)
    {
        // The child sends one byte through ready when its SQL is done. Nothing is ever written to
        // release: closing its write end is the signal for the child to finish.
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        FPid = fork();
        if (FPid == 0) {
            close(ready[0]);
            // If the child kept its own copy of this write end, its read below would never see the
            // end of the pipe, and Wait would hang.
            close(release[1]);
            // The connection is opened after the fork because SQLite connections must not be
            // carried across one. POSIX file locks also belong to a process, so a separate process
            // is what makes them conflict with the data set's.
            sqlite3* db = nullptr;
            char done = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                                sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK
                            ? '1'
                            : '0';
            // Blocks until the parent closes release, keeping the connection and any transaction
            // open meanwhile.
            if (write(ready[1], &done, 1) == 1 && end == Holds) (void)!read(release[0], &done, 1);
            // Leaves without closing the database or running exit handlers, so an open transaction
            // stays unfinished and its files stay on disk. It also keeps the child from running on
            // into the parent's tests.
            _exit(0);
        }
        // With this end closed, the read below returns 0 instead of blocking if the child ends
        // before it reports.
        close(ready[1]);
        close(release[0]);
        FRelease = release[1];
        char done = '0';
        Ran = read(ready[0], &done, 1) == 1 && done == '1';
        close(ready[0]);
        if (end == Crashes) Wait();
    }
    ~TOtherProcess() { Wait(); }

    bool Ran = false;  // the SQL ran without an error

private:
    // Can be called twice, as happens for Crashes: from the constructor and again from the
    // destructor. Setting both members to -1 makes the second call do nothing.
    void Wait()
    {
        // The pipe must be closed before waiting, because a holding child exits only once its read
        // ends. The other order would deadlock.
        if (FRelease >= 0) close(FRelease);
        FRelease = -1;
        if (FPid > 0) waitpid(FPid, nullptr, 0);
        FPid = -1;
    }
    pid_t FPid = -1;
    int FRelease = -1;
};

// A folder of its own with a small database made by the sqlite3 tool.
class SQLiteDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/qev_db_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        Database = Dir / "planner.db";
        // The stream is a temporary that is destroyed at the end of this statement, so the script
        // is flushed and closed before the shell reads it.
        std::ofstream(Dir / "make.sql") << "CREATE TABLE Appointments (Id INTEGER PRIMARY KEY, StartTime TEXT,"
                                           " EndTime TEXT, Subject TEXT, Notes TEXT, Resource INTEGER);\n"
                                           "CREATE TABLE \"we\"\"ird\" (\"a b\" TEXT, \"c\"\"d\" TEXT);\n"
                                           "INSERT INTO Appointments VALUES (1, '09:00', '10:00', 'Stand-up', '', 2);\n";
        std::string command = "sqlite3 '" + Database.string() + "' < '" + (Dir / "make.sql").string() + "'";
        // Needs the sqlite3 command-line tool on the path; without it, set-up fails and the test
        // body does not run.
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Taken once the tool has exited, as the reference that later comparisons use.
        Original = ReadBytes(Database);
        DataSet.SetName(u"SQLiteDataSet1");
        DataSet.SetDatabaseName(Utf8ToString(Database.string()));
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path Dir, Database;
    std::string Original;
    TSQLiteDataSet DataSet;
};

// Lists the data set's fields into List: they are Fields, or (Error given) the listing
// raises an EDatabaseError that says Error and names the database.
void ExpectFieldsOrError(TSQLiteDataSet& dataSet, TStringList& list, const std::vector<std::string>& fields,
                         const char* error, const fs::path& database)
{
    if (error == nullptr) {
        dataSet.GetFieldNames(&list);
        EXPECT_THAT(Names(list), ElementsAreArray(fields));
        return;
    }
    // Only EDatabaseError is caught; any other exception leaves the helper and fails the test.
    try {
        dataSet.GetFieldNames(&list);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr(error));
        EXPECT_THAT(e.what(), HasSubstr(database.string()));
    }
}

// Error, not Fields, selects the expected outcome: null means that the listing must succeed. SQL
// takes precedence over TableName when both are given, as the case with the table name "ignored"
// shows.
struct TQueryCase {
    const char* SQL;
    const char* TableName;
    std::vector<std::string> Fields;  // empty: an EDatabaseError is expected
    const char* Error;
};

// A table name is treated as one quoted identifier. That is why we"ird is found, and why names
// with SQL after a quote mark end as "no such table" instead of running. Text after the first
// statement may be a comment but not another statement. ATTACH is refused for having no columns
// rather than for changing the database. The WITH case shows that looking at the first word would
// not be enough to spot a write.
const TQueryCase QueryCases[] = {
    {"", "Appointments", {"Id", "StartTime", "EndTime", "Subject", "Notes", "Resource"}, nullptr},
    {"", "appointments", {"Id", "StartTime", "EndTime", "Subject", "Notes", "Resource"}, nullptr},
    {"SELECT Subject, Id AS Key FROM Appointments", "ignored", {"Subject", "Key"}, nullptr},
    {"SELECT Notes FROM Appointments;  -- trailing comment\n", "", {"Notes"}, nullptr},
    {"", "we\"ird", {"a b", "c\"d"}, nullptr},
    {"", "Appointments\"; DROP TABLE Appointments; --", {}, "no such table"},
    {"", "x\" (y); DELETE FROM Appointments; SELECT * FROM \"Appointments", {}, "no such table"},
    {"DROP TABLE Appointments", "", {}, "would change the database"},
    {"DELETE FROM Appointments", "", {}, "would change the database"},
    {"WITH t AS (SELECT 1) INSERT INTO Appointments (Id) SELECT * FROM t", "", {}, "would change the database"},
    {"SELECT * FROM Appointments; DROP TABLE Appointments", "", {}, "more than one statement"},
    {"SELECT 1;SELECT 2", "", {}, "more than one statement"},
    {"ATTACH DATABASE 'other.db' AS o", "", {}, "returns no columns"},
    {"   -- nothing but a comment", "", {}, "holds no statement"},
    {"SELEC * FROM Appointments", "", {}, "syntax error"},
    {"", "", {}, "neither SQL nor TableName"},
};

}  // namespace

TEST_F(SQLiteDataSetTest, ListsFieldsAndNeverChangesTheDatabase)
{
    for (const TQueryCase& c : QueryCases) {
        SCOPED_TRACE(std::string(c.SQL) + " | " + c.TableName);
        DataSet.SetSQL(Utf8ToString(c.SQL));
        DataSet.SetTableName(Utf8ToString(c.TableName));
        TStringList list;
        // An entry from before the call tells two outcomes apart: a successful listing must
        // replace it, and a failed one must leave the list as it was.
        list.Add(u"stale");
        ExpectFieldsOrError(DataSet, list, c.Fields, c.Error, Database);
        if (c.Error != nullptr) {
            EXPECT_THAT(Names(list), ElementsAreArray({"stale"}));
        }
        EXPECT_EQ(ReadBytes(Database), Original);
        EXPECT_FALSE(fs::exists(Dir / "planner.db-journal"));
        EXPECT_FALSE(fs::exists(Dir / "other.db"));
        // The ATTACH case uses a relative name, which SQLite would resolve against the working
        // directory, so that place is checked as well as the test folder.
        EXPECT_FALSE(fs::exists("other.db"));
    }
}

TEST_F(SQLiteDataSetTest, QueryWithNulCharacterIsRefused)
{
    // The length is given because the text holds a NUL: 8 characters, the NUL and 25 more make 34.
    // Cut off at the NUL, "SELECT 1" would be a valid query, so an exception shows that the whole
    // string was examined.
    DataSet.SetSQL(String(u"SELECT 1\0; DROP TABLE Appointments", 34));
    TStringList list;
    EXPECT_THROW(DataSet.GetFieldNames(&list), EDatabaseError);
    // SQL must be emptied first, or it would be used instead of the table name.
    DataSet.SetSQL({});
    DataSet.SetTableName(String(u"Appointments\0x", 14));
    EXPECT_THROW(DataSet.GetFieldNames(&list), EDatabaseError);
    EXPECT_EQ(ReadBytes(Database), Original);
}

TEST_F(SQLiteDataSetTest, NulCharacterInTheDatabaseNameIsRefused)
{
    // Cut off at the NUL, this would be the name of the existing database and the listing would
    // succeed.
    DataSet.SetDatabaseName(Utf8ToString(Database.string()) + String(u"\0.other", 7));
    DataSet.SetTableName(u"Appointments");
    TStringList list;
    try {
        DataSet.GetFieldNames(&list);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr("the DatabaseName holds a NUL character"));
    }
    EXPECT_EQ(list.Count(), 0);
}

// A name is a file name, whatever characters it holds: nothing in it is read as a URI's
// query or escape.
TEST_F(SQLiteDataSetTest, NamesThatLookLikeURIsAreFileNames)
{
    DataSet.SetTableName(u"Appointments");
    // Read as URIs, these would go astray: the question mark would start a query, the hash a
    // fragment, and %41 would turn into the letter A. In the last name, mode=rwc would even allow
    // a new a.db to be created.
    for (const char* name : {"we?ird #1%41 \xC3\xBC.db", "file:planner.db", "a.db?mode=rwc&immutable=0"}) {
        SCOPED_TRACE(name);
        fs::copy_file(Database, Dir / name);
        // Taken after the copy, so any difference later comes from the listing.
        const std::set<std::string> before = FilesIn(Dir);
        DataSet.SetDatabaseName(Utf8ToString((Dir / name).string()));
        TStringList list;
        DataSet.GetFieldNames(&list);
        EXPECT_EQ(list.Count(), 6);
        EXPECT_EQ(FilesIn(Dir), before);
    }
}

// A database in WAL mode reads without a log or its index being made beside it, also from
// a folder and a file that the user may only read. (Run as root, the permissions are not
// enforced; that nothing is created still shows.)
TEST_F(SQLiteDataSetTest, WalDatabaseIsReadAndNothingIsCreated)
{
    // WAL mode is recorded in the database file itself, so it still applies when the data set
    // opens the file later.
    Execute(Database, "PRAGMA journal_mode=WAL");
    ASSERT_EQ(FilesIn(Dir), (std::set<std::string>{"make.sql", "planner.db"}));
    const std::string original = ReadBytes(Database);
    DataSet.SetTableName(u"Appointments");
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "writable folder");
        if (readOnly) {
            fs::permissions(Database, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        }
        TStringList list;
        DataSet.GetFieldNames(&list);
        EXPECT_THAT(Names(list), ElementsAreArray({"Id", "StartTime", "EndTime", "Subject", "Notes", "Resource"}));
        EXPECT_EQ(FilesIn(Dir), (std::set<std::string>{"make.sql", "planner.db"}));
        EXPECT_EQ(ReadBytes(Database), original);
    }
    // Gives write permission back so that TearDown can delete the folder's contents.
    fs::permissions(Dir, fs::perms::owner_all);
}

// What other programs do with the database: their writing is respected, and what keeps the
// data set from reading is said in a person's words; nothing is created or removed.
TEST_F(SQLiteDataSetTest, DatabaseThatAnotherProgramUsesOrLeftHalfWritten)
{
    // In WAL mode and under BEGIN IMMEDIATE, readers may go on while another program writes; BEGIN
    // EXCLUSIVE with a rollback journal shuts them out. A crashed WAL writer leaves its committed
    // table in the log only, so it can be listed only by reading the log. In the hot journal case,
    // cache_size=1 and about 900,000 bytes of rows (300 of 3000) push unfinished pages into the
    // database file before the process dies.
    struct TCase {
        const char* What;
        const char* JournalMode;
        const char* OtherSQL;
        TOtherProcess::TEnd End;
        const char16_t* TableName;
        std::vector<std::string> Fields;  // empty: an error is expected
        const char* Error;
        const char* Removed = "";  // what is gone from beside the database after the other program
    } cases[] = {
        {"WAL, another program in a write transaction", "PRAGMA journal_mode=WAL",
         "BEGIN IMMEDIATE; INSERT INTO Appointments (Id) VALUES (7)", TOtherProcess::Holds, u"Appointments",
         {"Id", "StartTime", "EndTime", "Subject", "Notes", "Resource"}, nullptr},
        {"WAL, a table that only the log holds", "PRAGMA journal_mode=WAL", "CREATE TABLE Late (Room TEXT, Until TEXT)",
         TOtherProcess::Crashes, u"Late", {"Room", "Until"}, nullptr},
        {"WAL, a log without its index", "PRAGMA journal_mode=WAL", "CREATE TABLE Late (Room TEXT, Until TEXT)",
         TOtherProcess::Crashes, u"Late", {}, "planner.db-wal lies there without its index", "-shm"},
        {"journal, another program in a write transaction", "PRAGMA journal_mode=DELETE",
         "BEGIN IMMEDIATE; INSERT INTO Appointments (Id) VALUES (7)", TOtherProcess::Holds, u"Appointments",
         {"Id", "StartTime", "EndTime", "Subject", "Notes", "Resource"}, nullptr},
        {"journal, another program holds the exclusive lock", "PRAGMA journal_mode=DELETE",
         "BEGIN EXCLUSIVE; INSERT INTO Appointments (Id) VALUES (7)", TOtherProcess::Holds, u"Appointments", {},
         "another program holds it locked while it writes"},
        {"journal, a hot journal left by a crashed writer", "PRAGMA journal_mode=DELETE",
         "PRAGMA cache_size=1; BEGIN; CREATE TABLE Big (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
         "FROM n WHERE i < 300) INSERT INTO Big SELECT randomblob(3000) FROM n",
         TOtherProcess::Crashes, u"Appointments", {}, "a program stopped in the middle of writing it and left its "
         "rollback journal"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.What);
        // Each case gets its own folder, so logs and journals left by one cannot affect the next.
        const fs::path folder = Dir / ("case" + std::to_string(i));
        fs::create_directory(folder);
        const fs::path database = folder / "planner.db";
        fs::copy_file(Database, database);
        Execute(database, c.JournalMode);
        // Lives until the end of the loop body, so its locks are held through the listing and the
        // comparisons.
        TOtherProcess other(database, c.OtherSQL, c.End);
        ASSERT_TRUE(other.Ran);
        if (*c.Removed) {
            // Removed only after the crashed process has been waited for. fs::remove returns false
            // for a file that is not there, so this also proves that the file had been left
            // behind.
            ASSERT_TRUE(fs::remove(database.string() + c.Removed));
        }
        const std::set<std::string> files = FilesIn(folder);
        // These bytes may be half-written, and they must stay so: the listing may neither roll
        // back the journal nor copy the log into the database.
        const std::string bytes = ReadBytes(database);
        DataSet.SetDatabaseName(Utf8ToString(database.string()));
        DataSet.SetTableName(c.TableName);
        TStringList list;
        ExpectFieldsOrError(DataSet, list, c.Fields, c.Error, database);
        EXPECT_EQ(FilesIn(folder), files);
        EXPECT_EQ(ReadBytes(database), bytes);
    }
}

// What lies beside a file that holds no database, or an empty one, is never touched: SQLite
// would delete a log beside an empty database, and make an index for a log it finds.
TEST_F(SQLiteDataSetTest, NothingBesideAnEmptyOrForeignFileIsRemovedOrMade)
{
    struct {
        const char* What;
        std::string Content;  // of the database file; "copy": the test's database
        const char16_t* SQL;
        std::vector<std::string> Fields;  // empty: an error is expected
        const char* Error;
    } cases[] = {
        {"an empty file, a table", "", u"", {}, "no such table"},
        {"an empty file, a query of no table", "", u"SELECT 1 AS One", {"One"}, nullptr},
        {"a text file", "object Form1: TForm\nend\n", u"", {}, "the file is not an SQLite database"},
        {"a file shorter than a database's header", std::string("SQLite format 3\0", 16), u"", {},
         "the file is not an SQLite database"},
        {"a database in journal mode beside a log", "copy", u"", {}, "-wal lies there without its index"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.What);
        const fs::path folder = Dir / ("case" + std::to_string(i));
        fs::create_directory(folder);
        const fs::path database = folder / "planner.db";
        if (c.Content == "copy") {
            fs::copy_file(Database, database);
        } else {
            std::ofstream(database, std::ios::binary) << c.Content;
        }
        std::ofstream(database.string() + "-wal", std::ios::binary) << "what a log might hold";
        const std::set<std::string> files = FilesIn(folder);
        const std::string bytes = ReadBytes(database);
        DataSet.SetDatabaseName(Utf8ToString(database.string()));
        DataSet.SetTableName(u"Appointments");
        DataSet.SetSQL(c.SQL);
        TStringList list;
        ExpectFieldsOrError(DataSet, list, c.Fields, c.Error, database);
        EXPECT_EQ(FilesIn(folder), files);
        EXPECT_EQ(ReadBytes(database), bytes);
        EXPECT_EQ(ReadBytes(database.string() + "-wal"), "what a log might hold");
    }
}

TEST_F(SQLiteDataSetTest, MissingFileIsReportedAndNotCreated)
{
    const fs::path missing = Dir / "missing.db";
    DataSet.SetDatabaseName(Utf8ToString(missing.string()));
    DataSet.SetTableName(u"Appointments");
    TStringList list;
    try {
        DataSet.GetFieldNames(&list);
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_THAT(e.what(), HasSubstr(missing.string()));
    }
    // A plain sqlite3_open creates a file that does not exist, so the error alone would not prove
    // that the folder was left as it was.
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SQLiteDataSetTest, NonRegularFilesAndMissingNameAreRefused)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so the file's type has to
    // be checked before such an open, or the test would hang.
    ASSERT_EQ(mkfifo((Dir / "fifo.db").c_str(), 0600), 0);
    DataSet.SetTableName(u"Appointments");
    TStringList list;
    for (const char* name : {"fifo.db", "."}) {
        SCOPED_TRACE(name);
        DataSet.SetDatabaseName(Utf8ToString((Dir / name).string()));
        try {
            DataSet.GetFieldNames(&list);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.what(), HasSubstr("not a regular file"));
        }
    }
    DataSet.SetDatabaseName({});
    EXPECT_THROW(DataSet.GetFieldNames(&list), EDatabaseError);
}

TEST_F(SQLiteDataSetTest, RelativeNameIsTakenFromTheBaseDirectory)
{
    fs::create_directory(Dir / "forms");
    DataSet.SetDatabaseName(u"../planner.db");
    // Set after the relative name, so the name cannot be resolved for good at the moment it is
    // set. From the forms folder, ../planner.db leads back to Dir, and the resulting path no
    // longer contains the .. step.
    DataSet.SetBaseDirectory(Utf8ToString((Dir / "forms").string()));
    DataSet.SetTableName(u"Appointments");
    EXPECT_EQ(StringToUtf8(DataSet.DatabasePath()), Database.string());
    TStringList list;
    DataSet.GetFieldNames(&list);
    EXPECT_EQ(list.Count(), 6);
}

TEST(SQLiteDataSetFolderTest, EveryDataSetOfAFormGetsTheFormsFolder)
{
    TComponent form;
    auto* first = new TSQLiteDataSet(&form);
    auto* frame = new TComponent(&form);
    // Owned by the frame and not directly by the form, so it is reached only if the search goes
    // down through owned components.
    auto* nested = new TSQLiteDataSet(frame);
    SetDataSetsBaseDirectory(&form, u"/forms");
    EXPECT_EQ(first->BaseDirectory(), u"/forms");
    EXPECT_EQ(nested->BaseDirectory(), u"/forms");
}

TEST(DataSourceTest, FreedDataSetIsCleared)
{
    TComponent form;
    auto* source = new TDataSource(&form);
    auto* dataSet = new TSQLiteDataSet(&form);
    const TPropInfo* prop = GetPropInfo(TDataSource::StaticClass(), u"DataSet");
    ASSERT_NE(prop, nullptr);
    // The property is typed as the base class TDataSet, so the SQLite data set is assigned as a
    // descendant.
    EXPECT_EQ(prop->PropType, TDataSet::StaticClass()->ClassTypeInfo());
    SetObjectProp(source, prop, dataSet);
    EXPECT_EQ(source->DataSet(), dataSet);
    // Deleting the data set must clear the source's pointer and also take the data set off the
    // form's list, or the form would delete it again at the end of the test.
    delete dataSet;
    EXPECT_EQ(source->DataSet(), nullptr);

    // Works the same when the data source lives without an owner of both.
    TDataSource lone;
    {
        // Destroyed at the end of this block while lone still refers to it, with no common owner
        // to pass the news on.
        TSQLiteDataSet other;
        lone.SetDataSet(&other);
    }
    EXPECT_EQ(lone.DataSet(), nullptr);
}
