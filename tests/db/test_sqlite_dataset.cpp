#include "db/SQLiteDataSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const TStringList& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.push_back(StringToUtf8(s));
    return out;
}

// A folder of its own with a small database made by the sqlite3 tool.
class SQLiteDataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qev_db_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        Database = Dir / "planner.db";
        std::ofstream(Dir / "make.sql") << "CREATE TABLE Appointments (Id INTEGER PRIMARY KEY, StartTime TEXT,"
                                           " EndTime TEXT, Subject TEXT, Notes TEXT, Resource INTEGER);\n"
                                           "CREATE TABLE \"we\"\"ird\" (\"a b\" TEXT, \"c\"\"d\" TEXT);\n"
                                           "INSERT INTO Appointments VALUES (1, '09:00', '10:00', 'Stand-up', '', 2);\n";
        std::string command = "sqlite3 '" + Database.string() + "' < '" + (Dir / "make.sql").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        Original = ReadBytes(Database);
        DataSet.SetName(u"SQLiteDataSet1");
        DataSet.SetDatabaseName(Utf8ToString(Database.string()));
    }
    void TearDown() override { fs::remove_all(Dir); }

    fs::path Dir, Database;
    std::string Original;
    TSQLiteDataSet DataSet;
};

struct TQueryCase {
    const char* SQL;
    const char* TableName;
    std::vector<std::string> Fields;  // empty: an EDatabaseError is expected
    const char* Error;
};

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
        list.Add(u"stale");
        if (c.Error == nullptr) {
            DataSet.GetFieldNames(&list);
            EXPECT_THAT(Names(list), ElementsAreArray(c.Fields));
        } else {
            try {
                DataSet.GetFieldNames(&list);
                ADD_FAILURE() << "no error";
            } catch (const EDatabaseError& e) {
                EXPECT_THAT(e.what(), HasSubstr(c.Error));
                EXPECT_THAT(e.what(), HasSubstr(Database.string()));
            }
            EXPECT_THAT(Names(list), ElementsAreArray({"stale"}));
        }
        EXPECT_EQ(ReadBytes(Database), Original);
        EXPECT_FALSE(fs::exists(Dir / "planner.db-journal"));
        EXPECT_FALSE(fs::exists(Dir / "other.db"));
        EXPECT_FALSE(fs::exists("other.db"));
    }
}

TEST_F(SQLiteDataSetTest, QueryWithNulCharacterIsRefused)
{
    DataSet.SetSQL(String(u"SELECT 1\0; DROP TABLE Appointments", 34));
    TStringList list;
    EXPECT_THROW(DataSet.GetFieldNames(&list), EDatabaseError);
    DataSet.SetSQL({});
    DataSet.SetTableName(String(u"Appointments\0x", 14));
    EXPECT_THROW(DataSet.GetFieldNames(&list), EDatabaseError);
    EXPECT_EQ(ReadBytes(Database), Original);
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
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(SQLiteDataSetTest, NonRegularFilesAndMissingNameAreRefused)
{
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
    EXPECT_EQ(prop->PropType, TDataSet::StaticClass()->ClassTypeInfo());
    SetObjectProp(source, prop, dataSet);
    EXPECT_EQ(source->DataSet(), dataSet);
    delete dataSet;
    EXPECT_EQ(source->DataSet(), nullptr);

    // Works the same when the data source lives without an owner of both.
    TDataSource lone;
    {
        TSQLiteDataSet other;
        lone.SetDataSet(&other);
    }
    EXPECT_EQ(lone.DataSet(), nullptr);
}
