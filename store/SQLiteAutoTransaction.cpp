#include "store/SQLiteAutoTransaction.h"

namespace kovrin {

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB& db) : db_(db) {
    if (!db_.IsOpen()) {
        return;
    }
    if (db_.InTransaction()) {
        savepoint_ = db_.NextSavepointName();
        active_ = db_.Exec(("SAVEPOINT " + savepoint_).c_str()) == kSQLiteOk;
        return;
    }
    // IMMEDIATE takes the write lock at once, so a transaction never has to
    // give up half-way because another process started writing first.
    active_ = db_.Exec("BEGIN IMMEDIATE") == kSQLiteOk;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
    Rollback();
}

bool SQLiteAutoTransaction::Commit() {
    if (!active_) {
        return false;
    }
    const std::string sql = savepoint_.empty() ? "COMMIT" : "RELEASE " + savepoint_;
    if (db_.Exec(sql.c_str()) != kSQLiteOk) {
        Rollback();
        return false;
    }
    active_ = false;
    return true;
}

bool SQLiteAutoTransaction::Rollback() {
    if (!active_) {
        return false;
    }
    active_ = false;
    if (savepoint_.empty()) {
        return db_.Exec("ROLLBACK") == kSQLiteOk;
    }
    // Undoes the savepoint's changes, then leaves it; the outer transaction
    // stays open.
    const bool undone = db_.Exec(("ROLLBACK TO " + savepoint_).c_str()) == kSQLiteOk;
    return db_.Exec(("RELEASE " + savepoint_).c_str()) == kSQLiteOk && undone;
}

} // namespace kovrin
