/*
 * Wraps one SQLite connection. Open closes any earlier connection, opens the file, sets a busy
 * timeout and asks for write-ahead logging, then chooses the synchronous level from the journal
 * mode actually granted. A failed open closes the handle and keeps the code and message, which
 * ErrorCode and ErrorMessage return while no connection is open. Exec and Prepare return
 * SQLITE_MISUSE without a connection. NoteReadFailure keeps the first read failure until
 * TakeReadFailure hands it out and clears it.
 */
#include "store/SQLiteDB.h"

#include "store/SQLiteStatement.h"

#include <sqlite3.h>

#include <cstring>

namespace kovrin {
namespace {

// How long SQLite waits for another connection's lock before reporting busy.
constexpr int kBusyTimeoutMs = 2000;

// Text of a one-column query on the connection; empty on failure.
std::string QueryText(sqlite3* db, const char* sql, int* result) {
    sqlite3_stmt* stmt = nullptr;
    *result = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string text;
    if (*result == SQLITE_OK) {
        *result = sqlite3_step(stmt);
        // A query that yields no row leaves SQLITE_DONE in result, which Open treats as failure.
        if (*result == SQLITE_ROW) {
            const auto* value = sqlite3_column_text(stmt, 0);
            // A NULL column gives an empty string.
            text = value ? reinterpret_cast<const char*>(value) : "";
            *result = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return text;
}

} // namespace

SQLiteDB::~SQLiteDB() {
    if (db_ != nullptr) {
        sqlite3_interrupt(db_);
        // sqlite3_close fails while statements are still unfinalized. sqlite3_close_v2 then defers
        // the close until they are finalized.
        if (sqlite3_close(db_) != SQLITE_OK) {
            sqlite3_close_v2(db_);
        }
        db_ = nullptr;
    }
}

void SQLiteDB::RememberError(sqlite3* db, int code) {
    open_error_code_ = code;
    open_error_ = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

bool SQLiteDB::Open(const char* path, int flags) {
    if (db_ != nullptr) {
        sqlite3_interrupt(db_);
        Close();
    }
    open_error_code_ = SQLITE_OK;
    open_error_.clear();
    if (path == nullptr) {
        RememberError(nullptr, SQLITE_MISUSE);
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path, &db, flags, nullptr);
    if (rc == SQLITE_OK) {
        // Errors come back as primary result codes, which callers compare against SQLITE_OK and
        // similar codes.
        sqlite3_extended_result_codes(db, 0);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The first read of the file: a file that is not a database fails here.
        const std::string mode = QueryText(db, "PRAGMA journal_mode = WAL", &rc);
        // sqlite3_db_readonly returns 1 when the main database cannot be written, and Open treats
        // that as a failed open.
        if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
            rc = SQLITE_READONLY;
            open_error_ = "attempt to write a readonly database";
        }
        // mode is the journal mode SQLite reports, which need not be "wal"; an in-memory database
        // reports "memory", for example.
        if (rc == SQLITE_OK) {
            // In a write-ahead log a killed process loses at most its open
            // transaction with NORMAL; a rollback journal needs FULL for that.
            rc = sqlite3_exec(
                db, mode == "wal" ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL",
                nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        // Keeps the read-only message set above. The code is stored either way.
        if (open_error_.empty()) {
            RememberError(db, rc);
        }
        open_error_code_ = rc;
        // Also reached when sqlite3_open_v2 itself failed, since it can still hand back a handle
        // that must be closed.
        sqlite3_close_v2(db);
        return false;
    }
    db_ = db;
    return true;
}

bool SQLiteDB::Close() {
    if (db_ == nullptr) {
        return true;
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        return false;
    }
    db_ = nullptr;
    return true;
}

int SQLiteDB::CheckpointAll() {
    if (db_ == nullptr) {
        return SQLITE_MISUSE;
    }
    // TRUNCATE copies every log frame into the database and then truncates the log file to zero
    // bytes.
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool SQLiteDB::InTransaction() const {
    // Autocommit is off only while an explicit transaction is open. SQLiteAutoTransaction uses
    // this to choose between BEGIN and a savepoint.
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

int SQLiteDB::Exec(const char* sql) {
    if (db_ == nullptr || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
    statement.Finalize();
    if (db_ == nullptr || sql == nullptr) {
        return SQLITE_MISUSE;
    }
    if (length < 0) {
        // The length counts the terminating nul as well, so "SELECT 1" gives 9.
        length = static_cast<int>(std::strlen(sql)) + 1;
    }
    return sqlite3_prepare_v2(db_, sql, length, &statement.stmt_, nullptr);
}

std::int64_t SQLiteDB::LastInsertRowId() const {
    return db_ != nullptr ? sqlite3_last_insert_rowid(db_) : -1;
}

int SQLiteDB::Changes() const {
    return db_ != nullptr ? sqlite3_changes(db_) : 0;
}

int SQLiteDB::ErrorCode() const {
    return db_ != nullptr ? sqlite3_errcode(db_) : open_error_code_;
}

std::string SQLiteDB::ErrorMessage() const {
    return db_ != nullptr ? sqlite3_errmsg(db_) : open_error_;
}

void SQLiteDB::NoteReadFailure(int code, const char* sql) {
    // Only the first failure is kept until TakeReadFailure clears it.
    if (read_failure_code_ != SQLITE_OK) {
        return;
    }
    read_failure_code_ = code;
    read_failure_ =
        (db_ != nullptr ? std::string(sqlite3_errmsg(db_)) : std::string(sqlite3_errstr(code))) +
        " (" + (sql != nullptr ? sql : "") + ")";
}

int SQLiteDB::TakeReadFailure(std::string* text) {
    const int code = read_failure_code_;
    // Moves the text out, then resets both fields so the next failure gets recorded.
    if (text != nullptr) {
        *text = std::move(read_failure_);
    }
    read_failure_code_ = SQLITE_OK;
    read_failure_.clear();
    return code;
}

} // namespace kovrin
