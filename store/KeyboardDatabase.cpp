/*
 * Opens, checks, creates, closes, deletes and restores the per-model SQLite file. Open checks the
 * model name, folder, file kind and header, then hands the path to OpenPath, which creates a
 * missing file with owner-only mode, connects, runs SQLite's quick check on a file that already
 * existed and applies the schema in one transaction. The methods that touch the connection or its
 * state take the recursive mutex, so RestoreDatabase can call Close, DeleteFile and Open while
 * holding it. Failures go through Fail, which sets state_ and last_error_; only a successful
 * OpenPath sets kOpen and clears the text.
 */
#include "store/KeyboardDatabase.h"

#include "base/Files.h"
#include "store/SQLiteAutoTransaction.h"
#include "store/StoreQuery.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace kovrin {
namespace {

namespace fs = std::filesystem;

// Upper bound enforced by IsSafeModelName on top of IsSafeFolderName.
constexpr std::size_t kMaxModelNameBytes = 200;
// Used for a file that existed when Open looked, so the connection does not create a file on its
// own; kOpenOrCreate is used only when a new file is wanted.
constexpr int kOpenExisting = kOpenReadWrite | kOpenFullMutex;
constexpr int kOpenOrCreate = kOpenReadWrite | kOpenCreate | kOpenFullMutex;

// The whole schema: t_configdata, then each table followed by its index.
// Every statement is harmless on a file that already has the object.
constexpr std::array<const char*, 17> kSchema = {
    "CREATE TABLE IF NOT EXISTS t_configdata (config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, key TEXT, value TEXT)",
    "CREATE TABLE IF NOT EXISTS t_profile_data (profile INTEGER PRIMARY KEY AUTOINCREMENT, "
    "name TEXT, status INTEGER, app TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
    "CREATE TABLE IF NOT EXISTS t_key_macro_data (key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
    "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, "
    "macro_value3 INTEGER, macro_desc TEXT)",
    "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
    "CREATE TABLE IF NOT EXISTS t_key_otherdata (macro_value INTEGER PRIMARY KEY "
    "AUTOINCREMENT, macro_desc TEXT, param TEXT, type INTEGER)",
    "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
    "CREATE TABLE IF NOT EXISTS t_macro_data (macro_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, "
    "name TEXT)",
    "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
    "CREATE TABLE IF NOT EXISTS t_macrorecord (record_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
    "delay_time INTEGER)",
    "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
    "CREATE TABLE IF NOT EXISTS t_light_data (light_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, "
    "direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value INTEGER, "
    "config_func INTEGER, reserved INTEGER, status INTEGER)",
    "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
    "CREATE TABLE IF NOT EXISTS t_key_light_data (keylight_id INTEGER PRIMARY KEY "
    "AUTOINCREMENT, profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
    "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
    "CREATE TABLE IF NOT EXISTS t_musiclayer_data (layer_id INTEGER PRIMARY KEY "
    "AUTOINCREMENT, profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, "
    "fore_amplitude INTEGER, backmode INTEGER, backb_right INTEGER, sel INTEGER)",
    "CREATE INDEX IF NOT EXISTS musiclayerindex ON t_musiclayer_data(layer_id)",
};

// Files SQLite keeps beside a database.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// The mask reduces an extended result code to its primary code, so for example
// SQLITE_CANTOPEN_ISDIR (526, low byte 14) maps like SQLITE_CANTOPEN to kReadOnly. Codes not
// listed, including 0, give kOpenFailed.
DatabaseState StateForCode(int code) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DatabaseState::kNotADatabase;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return DatabaseState::kReadOnly;
    default:
        return DatabaseState::kOpenFailed;
    }
}

// symlink_status makes a dangling symbolic link count as present; with the error_code overload an
// unreadable path gives false instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// An empty file or one that starts like an SQLite database. Anything else is
// kept away from SQLite, which would remove a log beside it when closing.
// Only a regular file is read: a FIFO or device at the path never holds the
// caller.
bool HasDatabaseHeader(const std::string& path) {
    // sizeof kMagic is 16, so all sixteen header bytes must match; a non-empty file shorter than
    // that is rejected, and a failed read gives false.
    static constexpr char kMagic[] = "SQLite format 3"; // and its terminating zero
    const std::optional<std::string> header = ReadDataFileStart(path, sizeof kMagic);
    if (!header) {
        return false;
    }
    // An empty file is accepted because SQLite treats a zero-length file as a new database.
    return header->empty() || (header->size() == sizeof kMagic &&
                               std::memcmp(header->data(), kMagic, sizeof kMagic) == 0);
}

// True when the file reads as an undamaged database. Opened read-only so a
// damaged file is not touched.
bool FileIsIntact(const std::string& path) {
    // Any failure to open, prepare or step leaves intact false, so RestoreDatabase moves the file
    // aside rather than deleting it.
    if (!HasDatabaseHeader(path)) {
        return false;
    }
    sqlite3* db = nullptr;
    bool intact = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            intact =
                text != nullptr && std::string_view(reinterpret_cast<const char*>(text)) == "ok";
        }
        sqlite3_finalize(stmt);
    }
    // Called even when the open failed, because sqlite3_open_v2 can hand back a handle that still
    // needs releasing; closing a null handle does nothing.
    sqlite3_close_v2(db);
    return intact;
}

// What SQLite's quick check finds in the connected file: kSQLiteOk with an
// empty text when it is whole, kSQLiteOk with the first problem found, or the
// code and text of the check's own failure.
struct QuickCheck {
    // Stays kSQLiteOk when the check ran; problem then tells a whole file (empty) from a damaged
    // one.
    int code = kSQLiteOk;
    std::string problem;
};

// quick_check(1) stops after the first problem, so one row answers both cases.
QuickCheck RunQuickCheck(SQLiteDB& db) {
    QuickCheck check;
    std::string first;
    store_detail::Read(
        db, "PRAGMA quick_check(1)", {}, true,
        [&](const SQLiteStatement& s) { first = s.ColumnText(0); }, &check.code);
    std::string ignored;
    // Clears the failure the check's read may have left on the connection, so a later
    // TakeReadFailure does not report the check as a failed read.
    db.TakeReadFailure(&ignored);
    if (check.code != kSQLiteOk) {
        check.problem = db.ErrorMessage();
    } else if (first != "ok") {
        // The read succeeded but gave no row, which is treated as damage rather than as a whole
        // file.
        check.problem = first.empty() ? "the check gave no answer" : first;
    }
    return check;
}

// Gives "YYYYMMDD-HHMMSS" in UTC, fifteen characters, well within the 32-byte buffer.
std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

// Shared by OpenPath and TakeReadFailure so LastError reads the same whichever of them found the
// damage.
std::string DamagedText(const std::string& path, const std::string& problem) {
    return "the database " + path + " is damaged (" + problem +
           "); it can be moved aside and a new one started";
}

// Masked like StateForCode, so extended corrupt codes count as damage too.
bool IsDamage(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

} // namespace

KeyboardDatabase& KeyboardDatabase::Instance() {
    // Built on the first call (initialisation of a function-local static is thread-safe) and
    // destroyed at exit, when the destructor closes the connection.
    static KeyboardDatabase instance;
    return instance;
}

KeyboardDatabase::~KeyboardDatabase() {
    Close();
}

bool KeyboardDatabase::IsSafeModelName(std::string_view model) {
    return IsSafeFolderName(model) && model.size() <= kMaxModelNameBytes;
}

// For example folder "data" or "data/" with model "K1" both give "data/db/K1_data_v1.db"; an empty
// folder gives the relative "db/K1_data_v1.db".
std::optional<std::string> KeyboardDatabase::FilePath(std::string_view data_folder,
                                                      std::string_view model) {
    if (!IsSafeModelName(model)) {
        return std::nullopt;
    }
    std::string path(data_folder);
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    path.append("db/").append(model).append("_data_v1.db");
    return path;
}

void KeyboardDatabase::Fail(DatabaseState state, std::string text) {
    state_ = state;
    last_error_ = std::move(text);
}

bool KeyboardDatabase::Open(const std::string& data_folder, const std::string& model) {
    Lock lock(mutex_);
    const auto path = FilePath(data_folder, model);
    // Only the same file, still connected, short-cuts; any other call closes the current file
    // first, even when the new name turns out to be bad.
    if (db_.IsOpen() && path && *path == path_) {
        return true;
    }
    // A failed Close leaves path_ naming the still-open file, which the message reports.
    if (!Close()) {
        Fail(DatabaseState::kOpenFailed, "the open database " + path_ + " cannot be closed");
        return false;
    }
    if (!path) {
        Fail(DatabaseState::kBadModelName,
             "the model name \"" + model + "\" cannot name a database file");
        return false;
    }
    // Set before the remaining checks, so path() names the attempted file even after a failure and
    // CreateSchema can later create it.
    path_ = *path;
    const std::string folder = fs::path(path_).parent_path().string();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Fail(DatabaseState::kNoFolder, "the folder " + folder + " does not exist");
        return false;
    }
    const bool exists = Exists(path_);
    // SQLite would wait on a FIFO and fail on a folder or device without
    // saying why.
    const FileKind kind = KindOfFile(path_);
    if (kind == FileKind::kFolder || kind == FileKind::kFifo || kind == FileKind::kDevice ||
        kind == FileKind::kSocket) {
        Fail(DatabaseState::kNotADatabase,
             "cannot open " + path_ + ": it is not a regular file but " + DescribeFileKind(kind));
        return false;
    }
    // Only an existing file is checked; a missing one is created by OpenPath.
    if (exists && !HasDatabaseHeader(path_)) {
        Fail(DatabaseState::kNotADatabase, "cannot open " + path_ + ": file is not a database");
        return false;
    }
    // create is true exactly when no file was found, which also skips the quick check.
    return OpenPath(path_, !exists);
}

// When closed this opens path_ with create set: an existing file is not replaced (the O_EXCL
// create fails) but it also gets no quick check.
bool KeyboardDatabase::CreateSchema() {
    Lock lock(mutex_);
    if (db_.IsOpen()) {
        return ApplySchema();
    }
    if (path_.empty()) {
        Fail(DatabaseState::kOpenFailed, "no database file has been chosen");
        return false;
    }
    return OpenPath(path_, true);
}

bool KeyboardDatabase::OpenPath(const std::string& path, bool create) {
    // The file, its log and its shared index (SQLite gives them the file's
    // mode) hold what the user typed into macros: the user's alone.
    if (create) {
        // O_EXCL never truncates a file that appeared meanwhile; its failure is ignored and left
        // for db_.Open to report.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        KeepPrivate(path + suffix);
    }
    if (!db_.Open(path.c_str(), create ? kOpenOrCreate : kOpenExisting)) {
        const int code = db_.ErrorCode();
        Fail(StateForCode(code), "cannot open " + path + ": " + db_.ErrorMessage());
        return false;
    }
    // A newly created file has nothing to check; a damaged existing one is closed again so the
    // store stays closed on failure.
    if (!create) {
        const QuickCheck check = RunQuickCheck(db_);
        if (!check.problem.empty()) {
            db_.Close();
            // A problem with code kSQLiteOk is damage the check found; another code such as a busy
            // or I/O failure keeps its own state.
            if (check.code == kSQLiteOk || IsDamage(check.code)) {
                Fail(DatabaseState::kNotADatabase, DamagedText(path, check.problem));
            } else {
                Fail(StateForCode(check.code), "cannot check " + path + ": " + check.problem);
            }
            return false;
        }
    }
    if (!ApplySchema()) {
        // The error is read before db_.Close, which would otherwise discard it.
        const int code = db_.ErrorCode();
        Fail(code == SQLITE_OK ? DatabaseState::kOpenFailed : StateForCode(code),
             "cannot create the tables of " + path + ": " + db_.ErrorMessage());
        db_.Close();
        return false;
    }
    state_ = DatabaseState::kOpen;
    last_error_.clear();
    return true;
}

bool KeyboardDatabase::ApplySchema() {
    // An early return leaves the transaction uncommitted, so a schema half created is undone and
    // the file gets all statements or none.
    SQLiteAutoTransaction transaction(db_);
    if (!transaction.IsActive()) {
        return false;
    }
    for (const char* statement : kSchema) {
        if (db_.Exec(statement) != kSQLiteOk) {
            return false;
        }
    }
    return transaction.Commit();
}

bool KeyboardDatabase::Checkpoint() {
    Lock lock(mutex_);
    return db_.IsOpen() && db_.CheckpointAll() == kSQLiteOk;
}

bool KeyboardDatabase::Close() {
    Lock lock(mutex_);
    // The checkpoint's result is ignored: the connection is ended even when copying the log
    // failed.
    if (db_.IsOpen()) {
        Checkpoint();
    }
    if (!db_.Close()) {
        return false;
    }
    // Only kOpen becomes kClosed, so a failure state and its text stay readable after Close.
    if (state_ == DatabaseState::kOpen) {
        state_ = DatabaseState::kClosed;
    }
    return true;
}

bool KeyboardDatabase::DeleteFile(const std::string& data_folder, const std::string& model) {
    Lock lock(mutex_);
    const auto path = FilePath(data_folder, model);
    // Refused while any file is open, not only this model's, because the connection would still
    // use it.
    if (db_.IsOpen() || !path) {
        return false;
    }
    std::error_code ec;
    fs::remove(*path, ec);
    // A missing file counts as removed; the companions go only once the main file is gone, and
    // their removal failures are not reported.
    if (Exists(*path)) {
        // The log may hold committed rows of the file that stays.
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        fs::remove(*path + suffix, ec);
    }
    return true;
}

bool KeyboardDatabase::IsOpen() const {
    Lock lock(mutex_);
    return db_.IsOpen();
}

DatabaseState KeyboardDatabase::State() const {
    Lock lock(mutex_);
    return state_;
}

std::string KeyboardDatabase::LastError() const {
    Lock lock(mutex_);
    return last_error_;
}

std::string KeyboardDatabase::path() const {
    Lock lock(mutex_);
    return path_;
}

std::string KeyboardDatabase::TakeReadFailure() {
    Lock lock(mutex_);
    std::string text;
    const int code = db_.TakeReadFailure(&text);
    if (code == kSQLiteOk) {
        return {};
    }
    // Damage also marks the store kNotADatabase but leaves the connection as it is; other failures
    // change neither State nor LastError.
    if (IsDamage(code)) {
        Fail(DatabaseState::kNotADatabase, DamagedText(path_, text));
        return last_error_;
    }
    return "cannot read " + path_ + ": " + text;
}

// Runs under the lock RestoreDatabase holds. A taken name, or one whose log exists, gets "-2",
// "-3" and so on appended to the stamp.
bool KeyboardDatabase::MoveAside(const std::string& path) {
    const std::string stamp = UtcStamp();
    std::string target = path + ".corrupt-" + stamp;
    for (int n = 2; Exists(target) || Exists(target + "-wal"); ++n) {
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    // When the main file cannot be renamed nothing moves and the damaged file stays at its path.
    if (ec) {
        Fail(DatabaseState::kOpenFailed,
             "cannot move the damaged file " + path + " aside: " + ec.message());
        return false;
    }
    // The log and journal belong to the moved file; they move with it under
    // the names SQLite looks for beside it.
    for (const char* suffix : {"-wal", "-journal"}) {
        if (Exists(path + suffix)) {
            fs::rename(path + suffix, target + suffix, ec);
        }
    }
    // The shared-memory index is removed rather than moved; errors of these companion moves are
    // not reported.
    fs::remove(path + "-shm", ec);
    return true;
}

bool KeyboardDatabase::RestoreDatabase(const std::string& data_folder, const std::string& model) {
    Lock lock(mutex_);
    const auto path = FilePath(data_folder, model);
    if (!path) {
        Fail(DatabaseState::kBadModelName,
             "the model name \"" + model + "\" cannot name a database file");
        return false;
    }
    // A failed Close returns without a new state, leaving the open file untouched.
    if (!Close()) {
        return false;
    }
    bool removed = true;
    if (Exists(*path)) {
        // An intact file is deleted; one that is damaged, not a database or cannot be checked is
        // kept aside instead.
        removed = FileIsIntact(*path) ? DeleteFile(data_folder, model) : MoveAside(*path);
    }
    // Open runs even when removal failed, so the old file is reconnected and the result is still
    // false.
    const bool opened = Open(data_folder, model);
    if (opened) {
        // Copies the new tables out of the log so the file alone holds them.
        Checkpoint();
    }
    return removed && opened;
}

bool KeyboardDatabase::RestoreProfileKeys(int profile) {
    return DeleteProfileKeys(profile);
}

} // namespace kovrin
