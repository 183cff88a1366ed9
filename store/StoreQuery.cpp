/*
 * Carries out the non-template query helpers. PrepareAndBind prepares the text through SQLiteDB
 * and then passes the parameters to BindAll. Write and Insert build on PrepareAndBind, and ReadInt
 * wraps the Read template with a copy of one row.
 */
#include "store/StoreQuery.h"

#include <limits>

namespace kovrin::store_detail {

// Binding starts at position 1, as SQLite counts placeholders, and follows list order. It stops at
// the first bind that fails, so later parameters stay unbound.
int BindAll(SQLiteStatement& statement, SqlParams params) {
    int index = 1;
    for (const auto& param : params) {
        const int rc = param.BindTo(statement, index++);
        if (rc != kSQLiteOk) {
            return rc;
        }
    }
    return kSQLiteOk;
}

int PrepareAndBind(SQLiteDB& db, SQLiteStatement& statement, const char* sql, SqlParams params) {
    const int rc = db.Prepare(statement, sql, -1);
    if (rc != kSQLiteOk) {
        return rc;
    }
    return BindAll(statement, params);
}

int Write(SQLiteDB& db, const char* sql, SqlParams params) {
    SQLiteStatement statement;
    const int rc = PrepareAndBind(db, statement, sql, params);
    if (rc != kSQLiteOk) {
        return rc;
    }
    return statement.Step();
}

// Changes() is read only after a write succeeds, so a valid UPDATE that matches no row gives
// false.
bool WriteChangesRows(SQLiteDB& db, const char* sql, SqlParams params) {
    return WriteSucceeded(Write(db, sql, params)) && db.Changes() > 0;
}

// Worked cases: 7 gives 7, while 0, the -1 that LastInsertRowId gives without a connection, and
// 2147483648 all give 0.
int NarrowRowId(long long id) {
    return id > 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : 0;
}

int Insert(SQLiteDB& db, const char* sql, SqlParams params) {
    if (!WriteSucceeded(Write(db, sql, params))) {
        return 0;
    }
    return NarrowRowId(db.LastInsertRowId());
}

// The copy runs only when a row arrives, so value keeps the fallback when there is no row or the
// query fails.
int ReadInt(SQLiteDB& db, const char* sql, SqlParams params, int fallback, int* result) {
    int value = fallback;
    Read(
        db, sql, params, true, [&](const SQLiteStatement& s) { value = s.ColumnInt(0); }, result);
    return value;
}

} // namespace kovrin::store_detail
