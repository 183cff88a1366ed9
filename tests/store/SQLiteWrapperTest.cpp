/*
 * Tests the SQLite wrapper types against real database files in a temporary folder: a connection,
 * a prepared statement and a scope-bound transaction. The connection's Prepare fills a statement,
 * which is then stepped and read by column. A transaction starts on the connection it is given
 * and, unless Commit is called, undoes its work when it leaves scope. The tests cover calls made
 * with no connection, a connection refusing to close while a statement is still prepared, nested
 * transactions acting as savepoints, text round trips, rejection of a file that is not a database,
 * and the journal settings a new connection gets.
 */
#include "store/SQLiteAutoTransaction.h"
#include "store/SQLiteDB.h"
#include "store/SQLiteStatement.h"
#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace kovrin;
using namespace kovrin::test;

namespace {

// Open read-write, create the file if it is absent, and use the full-mutex threading mode; the
// junk-file test drops kOpenCreate so that only an existing file can be opened.
constexpr int kCreate = kOpenReadWrite | kOpenCreate | kOpenFullMutex;

// Returns the row count, or -1 when preparing or the first step fails. The name is pasted into the
// SQL, so callers may pass a table followed by a WHERE clause, as the nested-transaction test
// does.
int CountRows(SQLiteDB& db, const char* table) {
    SQLiteStatement statement;
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    if (db.Prepare(statement, sql.c_str()) != kSQLiteOk || statement.Step() != kSQLiteRow) {
        return -1;
    }
    return statement.ColumnInt(0);
}

// With no open connection, each operation answers misuse, column reads give 0 or empty text, the
// last row id is -1 and a transaction never becomes active; Close still reports true because
// nothing is open.
TEST(SQLiteWrapper, WithoutAConnectionEverythingAnswersMisuse) {
    SQLiteDB db;
    SQLiteStatement statement;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.Open(nullptr, kCreate));
    EXPECT_EQ(db.Exec("SELECT 1"), kSQLiteMisuse);
    EXPECT_EQ(db.Prepare(statement, "SELECT 1"), kSQLiteMisuse);
    EXPECT_EQ(db.LastInsertRowId(), -1);
    EXPECT_EQ(statement.BindInt(1, 5), kSQLiteMisuse);
    EXPECT_EQ(statement.BindText(1, "x"), kSQLiteMisuse);
    EXPECT_EQ(statement.Step(), kSQLiteMisuse);
    EXPECT_EQ(statement.ColumnInt(0), 0);
    EXPECT_EQ(statement.ColumnText(0), "");
    SQLiteAutoTransaction transaction(db);
    EXPECT_FALSE(transaction.IsActive());
    EXPECT_FALSE(transaction.Commit());
}

TEST(SQLiteWrapper, ALiveStatementKeepsTheConnectionUntilFinalised) {
    TempDataFolder folder;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((folder.path() + "w.db").c_str(), kCreate));
    SQLiteStatement statement;
    ASSERT_EQ(db.Prepare(statement, "SELECT 7, 'seven', NULL"), kSQLiteOk);
    // ResetFlag is 1 on a fresh statement, 0 once a step has returned a row, and 1 again after
    // stepping returns done.
    EXPECT_EQ(statement.ResetFlag(), 1);
    ASSERT_EQ(statement.Step(), kSQLiteRow);
    EXPECT_EQ(statement.ResetFlag(), 0);
    EXPECT_EQ(statement.ColumnInt(0), 7);
    EXPECT_EQ(statement.ColumnText(1), "seven");
    // A NULL column reads back as empty text.
    EXPECT_EQ(statement.ColumnText(2), "");
    EXPECT_EQ(statement.Step(), kSQLiteDone);
    EXPECT_EQ(statement.ResetFlag(), 1);

    // While the statement is still prepared, Close fails and the connection stays open; Close
    // succeeds only after Finalize.
    EXPECT_FALSE(db.Close());
    EXPECT_TRUE(db.IsOpen());
    statement.Finalize();
    EXPECT_FALSE(statement.IsPrepared());
    EXPECT_TRUE(db.Close());
    EXPECT_FALSE(db.IsOpen());
}

TEST(SQLiteWrapper, TransactionRollsBackUnlessCommitted) {
    TempDataFolder folder;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((folder.path() + "t.db").c_str(), kCreate));
    ASSERT_EQ(db.Exec("CREATE TABLE t (v INTEGER)"), kSQLiteOk);
    {
        SQLiteAutoTransaction transaction(db);
        ASSERT_TRUE(transaction.IsActive());
        ASSERT_EQ(db.Exec("INSERT INTO t VALUES (1)"), kSQLiteOk);
        // A committed inner transaction is undone with the outer one.
        SQLiteAutoTransaction nested(db);
        ASSERT_TRUE(nested.IsActive());
        ASSERT_EQ(db.Exec("INSERT INTO t VALUES (9)"), kSQLiteOk);
        EXPECT_TRUE(nested.Commit());
    }
    // The outer scope ended without Commit, so both inserts, 1 and 9, are gone and no transaction
    // remains open.
    EXPECT_EQ(CountRows(db, "t"), 0);
    EXPECT_FALSE(db.InTransaction());
    {
        SQLiteAutoTransaction transaction(db);
        ASSERT_EQ(db.Exec("INSERT INTO t VALUES (2)"), kSQLiteOk);
        EXPECT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.IsActive());
        // A second Commit on a finished transaction reports false.
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(CountRows(db, "t"), 1);
    // The table was empty after the rollback, so the one committed insert received row id 1.
    EXPECT_EQ(db.LastInsertRowId(), 1);
}

// Inside a transaction another one is a savepoint: rolled back, it undoes its
// own changes only and the outer transaction goes on; committed, its changes
// wait for the outer commit. Savepoints nest.
TEST(SQLiteWrapper, NestedTransactionRollsBackAlone) {
    TempDataFolder folder;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((folder.path() + "t.db").c_str(), kCreate));
    ASSERT_EQ(db.Exec("CREATE TABLE t (v INTEGER)"), kSQLiteOk);
    {
        SQLiteAutoTransaction outer(db);
        ASSERT_TRUE(outer.IsActive());
        ASSERT_EQ(db.Exec("INSERT INTO t VALUES (1)"), kSQLiteOk);
        {
            SQLiteAutoTransaction undone(db);
            ASSERT_TRUE(undone.IsActive());
            ASSERT_EQ(db.Exec("INSERT INTO t VALUES (2)"), kSQLiteOk);
            {
                SQLiteAutoTransaction kept(db);
                ASSERT_EQ(db.Exec("INSERT INTO t VALUES (3)"), kSQLiteOk);
                EXPECT_TRUE(kept.Commit());
            }
            // This discards rows 2 and 3, because "kept" had committed only into "undone".
            EXPECT_TRUE(undone.Rollback());
        }
        // The outer transaction is still open after the inner rollback.
        EXPECT_TRUE(db.InTransaction());
        {
            SQLiteAutoTransaction kept(db);
            ASSERT_EQ(db.Exec("INSERT INTO t VALUES (4)"), kSQLiteOk);
            EXPECT_TRUE(kept.Commit());
        }
        ASSERT_EQ(db.Exec("INSERT INTO t VALUES (5)"), kSQLiteOk);
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(db.InTransaction());
    // Of the inserts 1 to 5, the rollback removed 2 and 3, which leaves 3 rows: 1, 4 and 5.
    EXPECT_EQ(CountRows(db, "t"), 3);
    EXPECT_EQ(CountRows(db, "t WHERE v IN (1, 4, 5)"), 3);
}

TEST(SQLiteWrapper, TextsAreStoredAsGivenIncludingEmpty) {
    TempDataFolder folder;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((folder.path() + "x.db").c_str(), kCreate));
    ASSERT_EQ(db.Exec("CREATE TABLE t (v TEXT)"), kSQLiteOk);
    // An empty text, a plain one and one with bytes above ASCII.
    const std::string texts[] = {"", "plain", "\xF0\x9F\x98\x80 \xE4\xB8\xAD"};
    for (const auto& text : texts) {
        SQLiteStatement insert;
        ASSERT_EQ(db.Prepare(insert, "INSERT INTO t VALUES (?)"), kSQLiteOk);
        {
            std::string temporary = text; // the bound text need not outlive the bind
            ASSERT_EQ(insert.BindText(1, temporary), kSQLiteOk);
        }
        ASSERT_EQ(insert.Step(), kSQLiteDone);
    }
    SQLiteStatement select;
    ASSERT_EQ(db.Prepare(select, "SELECT v, typeof(v) FROM t ORDER BY rowid"), kSQLiteOk);
    for (const auto& text : texts) {
        ASSERT_EQ(select.Step(), kSQLiteRow);
        EXPECT_EQ(select.ColumnText(0), text);
        // typeof shows that even the empty string is stored as TEXT, not as NULL.
        EXPECT_EQ(select.ColumnText(1), "text");
    }
}

TEST(SQLiteWrapper, OpenRefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    TempDataFolder folder;
    const std::string path = folder.path() + "junk.db";
    // These 8192 bytes carry no SQLite header, so opening without create must fail with code 26
    // and leave the file unchanged byte for byte.
    const std::string junk(8192, 'J');
    WriteBytes(path, junk);
    SQLiteDB db;
    EXPECT_FALSE(db.Open(path.c_str(), kOpenReadWrite | kOpenFullMutex));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.ErrorCode(), 26); // SQLITE_NOTADB
    EXPECT_FALSE(db.ErrorMessage().empty());
    EXPECT_EQ(ReadBytes(path), junk);
}

TEST(SQLiteWrapper, ConnectionsWriteThroughALog) {
    TempDataFolder folder;
    SQLiteDB db;
    ASSERT_TRUE(db.Open((folder.path() + "l.db").c_str(), kCreate));
    SQLiteStatement statement;
    // A new connection is expected to use the write-ahead log and synchronous level 1.
    ASSERT_EQ(db.Prepare(statement, "PRAGMA journal_mode"), kSQLiteOk);
    ASSERT_EQ(statement.Step(), kSQLiteRow);
    EXPECT_EQ(statement.ColumnText(0), "wal");
    // The same statement object is prepared again, and the following step reads the new query's
    // result.
    ASSERT_EQ(db.Prepare(statement, "PRAGMA synchronous"), kSQLiteOk);
    ASSERT_EQ(statement.Step(), kSQLiteRow);
    EXPECT_EQ(statement.ColumnInt(0), 1); // NORMAL
}

} // namespace
