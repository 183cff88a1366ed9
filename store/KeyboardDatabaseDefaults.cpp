// What every database holds: the default profiles, the configuration rows and
// the light rows of each profile.

#include "store/KeyboardDatabase.h"
#include "store/SQLiteAutoTransaction.h"
#include "store/StoreQuery.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kovrin {

using namespace store_detail;

namespace {

// Configuration rows are always written under profile 1, whatever ids the profile table holds.
constexpr int kConfigProfile = 1;

// Eleven key/value pairs. AddDefaultConfig inserts all of them, while AddMissingConfig inserts
// only the keys not yet present.
constexpr std::pair<const char*, const char*> kDefaultConfig[] = {
    {"version", "1.0.1"},    {"keyboard_layout", "1"}, {"fn_layer", "0"},        {"lightmode", "1"},
    {"sleep_light", "1"},    {"userlight", "0"},       {"customlight_run", "0"}, {"gamemode", "0"},
    {"disable_alttab", "0"}, {"disable_altf4", "0"},   {"disable_win", "0"},
};

constexpr const char* kInsertConfig =
    "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);";
// The last placeholder is status, which marks the active light row of the profile.
constexpr const char* kInsertLight =
    "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
    "colorindex, color_value, config_func, reserved, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?);";

// The ids of every profile, in id order; nullopt when the read failed.
std::optional<std::vector<int>> ProfileIds(SQLiteDB& db) {
    std::vector<int> ids;
    // Read reports failure through rc. When it is not kSQLiteOk, the ids collected so far are
    // dropped and nullopt is returned.
    int rc = kSQLiteOk;
    Read(
        db, "SELECT profile FROM t_profile_data ORDER BY profile", {}, false,
        [&](const SQLiteStatement& s) { ids.push_back(s.ColumnInt(0)); }, &rc);
    if (rc != kSQLiteOk) {
        return std::nullopt;
    }
    return ids;
}

// Adds one profile per name, each with status 0, an empty app and type 0. An empty list adds
// nothing and succeeds. A zero id from Insert counts as failure and stops the loop, leaving the
// earlier inserts to the caller's transaction.
bool AddProfiles(SQLiteDB& db, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (Insert(db, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
                   {name, 0, "", 0}) == 0) {
            return false;
        }
    }
    return true;
}

bool AddMissingConfig(SQLiteDB& db) {
    // Keys are gathered over all profiles, so a key stored under any profile is not added again.
    // For example, with only "gamemode" stored, the other ten pairs are inserted.
    std::set<std::string> present;
    int rc = kSQLiteOk;
    Read(
        db, "SELECT key FROM t_configdata", {}, false,
        [&](const SQLiteStatement& s) { present.insert(s.ColumnText(0)); }, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    for (const auto& [key, value] : kDefaultConfig) {
        if (!present.count(key) &&
            !WriteSucceeded(Write(db, kInsertConfig, {kConfigProfile, key, value}))) {
            return false;
        }
    }
    return true;
}

// Marks the first profile active when none is.
bool EnsureActiveProfile(SQLiteDB& db, int first_profile) {
    int rc = kSQLiteOk;
    // ReadInt's fallback of 0 stands for no profile with status 1.
    const int active =
        ReadInt(db, "SELECT profile FROM t_profile_data WHERE status = ?", {1}, 0, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    // The update runs only when no profile is active, and its result becomes the function's
    // result.
    return active != 0 || WriteChangesRows(db,
                                           "UPDATE t_profile_data SET status = ? WHERE "
                                           "profile = ?",
                                           {1, first_profile});
}

// The profile's rows when it has none, the first row of active_mode marked.
bool AddMissingLights(SQLiteDB& db, int profile, const std::vector<LightRow>& rows,
                      int active_mode) {
    int rc = kSQLiteOk;
    const int count =
        ReadInt(db, "select count(*) FROM t_light_data WHERE profile = ?", {profile}, 0, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    // A profile that already has any light row is left as it is, even when it holds fewer rows
    // than the defaults.
    if (count > 0) {
        return true;
    }
    bool marked = false;
    for (const LightRow& r : rows) {
        // Only the first row whose mode equals active_mode is marked. With rows of modes 3, 5, 5
        // and active_mode 5, the statuses come out 0, 1, 0. An active_mode of 0 marks none.
        const bool mark = !marked && active_mode != 0 && r.mode == active_mode;
        marked = marked || mark;
        if (Insert(db, kInsertLight,
                   {profile, r.name, r.mode, r.brightness, r.speed, r.direction, r.colorful,
                    r.colorindex, r.color_value, r.config_func, r.reserved, mark ? 1 : 0}) == 0) {
            return false;
        }
    }
    return true;
}

// Marks the mode in the active profile when none of its light rows is marked;
// as when a mode is chosen, the profile's other rows lose their mark.
bool EnsureActiveLight(SQLiteDB& db, int mode) {
    int rc = kSQLiteOk;
    const int profile =
        ReadInt(db, "SELECT profile FROM t_profile_data WHERE status = ?", {1}, 0, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    // marked is the mode of a row with status 1 in the active profile, or 0 when no row is marked.
    const int marked = ReadInt(db, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?",
                               {profile, 1}, 0, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    const int has_mode = ReadInt(db,
                                 "SELECT count(*) FROM t_light_data WHERE profile = ? AND "
                                 "mode = ?",
                                 {profile, mode}, 0, &rc);
    if (rc != kSQLiteOk) {
        return false;
    }
    // Nothing is written when a row is already marked or when the active profile has no row of
    // this mode.
    if (marked != 0 || has_mode == 0) {
        return true;
    }
    // Every mark of the profile is cleared first so that only the chosen mode ends up marked. Both
    // writes belong to the caller's transaction.
    return WriteSucceeded(
               Write(db, "UPDATE t_light_data SET status = ? WHERE profile = ?", {0, profile})) &&
           WriteChangesRows(db, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?",
                            {1, profile, mode});
}

} // namespace

// Inserts all eleven pairs through one statement that is prepared once and reset before each row.
// Any failed bind or step returns false, and the transaction object then rolls back every row on
// destruction.
bool KeyboardDatabase::AddDefaultConfig() {
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    SQLiteStatement statement;
    if (!transaction.IsActive() || db_.Prepare(statement, kInsertConfig, -1) != kSQLiteOk) {
        return false;
    }
    for (const auto& [key, value] : kDefaultConfig) {
        statement.Reset();
        if (BindAll(statement, {kConfigProfile, key, value}) != kSQLiteOk ||
            !WriteSucceeded(statement.Step())) {
            return false;
        }
    }
    statement.Finalize();
    return transaction.Commit();
}

// Runs all steps in one transaction: profiles, configuration, the active profile, each profile's
// light rows, then the active light. Any false return drops the transaction, so the database is
// left as it was.
bool KeyboardDatabase::EnsureDefaults(const DatabaseDefaults& defaults) {
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return false;
    }
    auto profiles = ProfileIds(db_);
    // Profiles are added only when the read succeeded and found none. The ids are read again
    // because the database assigns them.
    if (profiles && profiles->empty()) {
        if (!AddProfiles(db_, defaults.profile_names)) {
            return false;
        }
        profiles = ProfileIds(db_);
    }
    // A failed profile read, whether the first or the second, ends here.
    if (!profiles || !AddMissingConfig(db_)) {
        return false;
    }
    // The list can still be empty when defaults.profile_names is empty.
    if (!profiles->empty() && !EnsureActiveProfile(db_, profiles->front())) {
        return false;
    }
    for (int profile : *profiles) {
        if (!AddMissingLights(db_, profile, defaults.light_rows, defaults.active_light_mode)) {
            return false;
        }
    }
    // An active_light_mode of 0 means no light row is to be marked.
    if (defaults.active_light_mode != 0 && !EnsureActiveLight(db_, defaults.active_light_mode)) {
        return false;
    }
    return transaction.Commit();
}

// Fills one profile's light rows the same way EnsureDefaults does, inside a transaction of its
// own.
bool KeyboardDatabase::EnsureLightRows(int profile, const std::vector<LightRow>& rows,
                                       int active_mode) {
    Lock lock(mutex_);
    SQLiteAutoTransaction transaction(db_);
    return transaction.IsActive() && AddMissingLights(db_, profile, rows, active_mode) &&
           transaction.Commit();
}

} // namespace kovrin
