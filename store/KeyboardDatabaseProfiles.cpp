// Profiles, configuration rows and key assignments.

#include "store/KeyboardDatabase.h"
#include "store/SQLiteAutoTransaction.h"
#include "store/StoreQuery.h"

namespace kovrin {

using namespace store_detail;

namespace {

// Positional copy of a t_profile_data row: id, name, status, app, type.
void CopyProfile(const SQLiteStatement& s, ProfileRow& row) {
    row.profile_id = s.ColumnInt(0);
    row.name = s.ColumnText(1);
    row.status = s.ColumnInt(2);
    row.app = s.ColumnText(3);
    row.type = s.ColumnInt(4);
}

// Positional copy of a t_key_macro_data row: id, profile, fn_layer, key_code, layout value and
// description, macro type, three macro values and the macro description.
void CopyAssignment(const SQLiteStatement& s, KeyAssignment& row) {
    row.key_id = s.ColumnInt(0);
    row.profile = s.ColumnInt(1);
    row.fn_layer = s.ColumnInt(2);
    row.key_code = s.ColumnInt(3);
    row.layout_value = s.ColumnInt(4);
    row.layout_desc = s.ColumnText(5);
    row.macro_type = s.ColumnInt(6);
    row.macro_value = s.ColumnInt(7);
    row.macro_value2 = s.ColumnInt(8);
    row.macro_value3 = s.ColumnInt(9);
    row.macro_desc = s.ColumnText(10);
}

} // namespace

// Only name and app are taken from row. Status and type are stored as 0, so the new profile is not
// active. Returns the id, or 0 on failure.
int KeyboardDatabase::AddProfile(const ProfileRow& row) {
    Lock lock(mutex_);
    return Insert(db_, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
                  {row.name, 0, row.app, 0});
}

bool KeyboardDatabase::DeleteProfile(int profile) {
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    // Removes the profile row, its key assignments and its light rows. A failure at any of the
    // three deletes rolls back the others.
    for (const char* sql : {"DELETE FROM t_profile_data WHERE profile = ?",
                            "DELETE FROM t_key_macro_data WHERE profile = ?",
                            "DELETE FROM t_light_data WHERE profile = ?"}) {
        // IsActive is checked on every pass, so a failed begin returns false before any delete
        // runs.
        if (!transaction.IsActive() || !WriteSucceeded(Write(db_, sql, {profile}))) {
            return false;
        }
    }
    return transaction.Commit();
}

bool KeyboardDatabase::RenameProfile(int profile, std::string_view name) {
    Lock lock(mutex_);
    return WriteChangesRows(db_, "UPDATE t_profile_data SET name = ? WHERE profile = ?",
                            {name, profile});
}

bool KeyboardDatabase::GetProfileName(int profile, std::string& name) {
    Lock lock(mutex_);
    // name is cleared first so it is empty when the profile is not found.
    name.clear();
    return Read(db_, "SELECT name FROM t_profile_data WHERE profile = ?", {profile}, true,
                [&](const SQLiteStatement& s) { name = s.ColumnText(0); }) == 1;
}

int KeyboardDatabase::LoadProfiles(std::vector<ProfileRow>& rows) {
    Lock lock(mutex_);
    rows.clear();
    return Read(db_, "SELECT * FROM t_profile_data", {}, false,
                [&](const SQLiteStatement& s) { CopyProfile(s, rows.emplace_back()); });
}

// Sets status 0 on every profile, then 1 on the chosen one. If that second update's check fails,
// the rollback restores the previously active profile.
bool KeyboardDatabase::SetActiveProfile(int profile) {
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    if (!transaction.IsActive() ||
        !WriteSucceeded(Write(db_, "UPDATE t_profile_data SET status = ?", {0})) ||
        !WriteChangesRows(db_, "UPDATE t_profile_data SET status = ? WHERE profile = ?",
                          {1, profile})) {
        return false;
    }
    return transaction.Commit();
}

int KeyboardDatabase::GetActiveProfile() {
    Lock lock(mutex_);
    // Returns 0 when no profile has status 1.
    return ReadInt(db_, "SELECT profile FROM t_profile_data WHERE status = ?", {1}, 0);
}

int KeyboardDatabase::SaveKeyAssignment(const KeyAssignment& a) {
    // A key_code of 0 returns 0 without touching the database.
    if (a.key_code == 0) {
        return 0;
    }
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    // Any assignment with the same profile, layer and key is deleted first, so each key holds at
    // most one row.
    if (!transaction.IsActive() ||
        !WriteSucceeded(Write(db_,
                              "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? "
                              "and key_code = ?",
                              {a.profile, a.fn_layer, a.key_code}))) {
        return kSaveFailed;
    }
    int id = 0;
    // When both macro_value and macro_value2 are 0, nothing is inserted. The save then clears the
    // key and returns 0 after committing.
    if (a.macro_value != 0 || a.macro_value2 != 0) {
        id = Insert(db_,
                    "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, "
                    "layout_desc, macro_type, macro_value, macro_value2, macro_value3, "
                    "macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                    {a.profile, a.fn_layer, a.key_code, a.layout_value, a.layout_desc, a.macro_type,
                     a.macro_value, a.macro_value2, a.macro_value3, a.macro_desc});
        if (id == 0) {
            return kSaveFailed;
        }
    }
    // Returns the new row's id, or kSaveFailed when the commit fails.
    return transaction.Commit() ? id : kSaveFailed;
}

bool KeyboardDatabase::GetKeyAssignment(int profile, int fn_layer, int key_code,
                                        KeyAssignment& assignment) {
    Lock lock(mutex_);
    // True only when exactly one row matches.
    return Read(db_,
                "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and "
                "key_code = ?",
                {profile, fn_layer, key_code}, true,
                [&](const SQLiteStatement& s) { CopyAssignment(s, assignment); }) == 1;
}

int KeyboardDatabase::LoadKeyAssignments(int profile, int fn_layer,
                                         std::vector<KeyAssignment>& rows) {
    Lock lock(mutex_);
    rows.clear();
    // The vector is cleared first so it holds only this profile's and layer's rows. The result is
    // the count Read returns.
    return Read(db_, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?",
                {profile, fn_layer}, false,
                [&](const SQLiteStatement& s) { CopyAssignment(s, rows.emplace_back()); });
}

bool KeyboardDatabase::DeleteKeyAssignment(int profile, int fn_layer, int key_code) {
    Lock lock(mutex_);
    return WriteSucceeded(Write(
        db_, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
        {profile, fn_layer, key_code}));
}

bool KeyboardDatabase::DeleteProfileKeys(int profile) {
    Lock lock(mutex_);
    return WriteSucceeded(Write(db_, "DELETE FROM t_key_macro_data WHERE profile = ?", {profile}));
}

// Returns the new row's id from Insert, or 0 on failure.
int KeyboardDatabase::AddKeyOther(std::string_view macro_desc, std::string_view param, int type) {
    Lock lock(mutex_);
    return Insert(db_, "INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES (?, ?, ?);",
                  {macro_desc, param, type});
}

bool KeyboardDatabase::GetKeyOther(int id, KeyOtherRow& row) {
    Lock lock(mutex_);
    // Looks the row up by its macro_value column. row.id takes the argument, not a column value.
    return Read(db_, "SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?",
                {id}, true, [&](const SQLiteStatement& s) {
                    row.id = id;
                    row.macro_desc = s.ColumnText(0);
                    row.param = s.ColumnText(1);
                    row.type = s.ColumnInt(2);
                }) == 1;
}

} // namespace kovrin
