// A data set over a query or a table of a SQLite database file, read-only by construction.
#pragma once

#include "db/DB.h"

// Listing the fields opens DatabaseName read-only (a missing file is never created),
// prepares SQL, or SELECT * FROM the quoted TableName when SQL is empty, takes the result's
// column names without running the statement, and closes the database again. Statements
// that would write, and texts holding more than one statement, are refused.
class TSQLiteDataSet : public TDataSet {
    QEV_DECLARE_CLASS(TSQLiteDataSet)
public:
    using TDataSet::TDataSet;

    const String& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const String& value) { FDatabaseName = value; }
    const String& TableName() const { return FTableName; }
    void SetTableName(const String& value) { FTableName = value; }
    const String& SQL() const { return FSQL; }
    void SetSQL(const String& value) { FSQL = value; }
    // The folder that a relative DatabaseName is taken from; empty means the working
    // directory. Not stored in form files: whoever loads a form sets it to the form file's
    // folder, so a form and its database can move together.
    const String& BaseDirectory() const { return FBaseDirectory; }
    void SetBaseDirectory(const String& value) { FBaseDirectory = value; }
    // The absolute file name the data set reads.
    String DatabasePath() const;

    void GetFieldNames(TStringList* List) override;

private:
    String FDatabaseName, FTableName, FSQL, FBaseDirectory;
};

// Sets the base directory of every SQLite data set that Root owns, directly or through
// the components it owns; a program calls it with the folder of a form file it opened.
void SetDataSetsBaseDirectory(TComponent* Root, const String& Folder);
