// The database file: where it lives, its schema, opening, closing, deleting
// and starting anew.

#include "tests/store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

using namespace kovrin;
using namespace kovrin::test;

namespace {

using StoreFile = OpenStoreTest;

// Each table the store must create, with its columns in declaration order. ExpectFullSchema
// compares that order and treats the first column as the autoincrement primary key, so reordering
// an entry changes what the schema is required to be.
const std::map<std::string, std::vector<std::string>> kTables = {
    {"t_configdata", {"config_id", "profile", "key", "value"}},
    {"t_profile_data", {"profile", "name", "status", "app", "type"}},
    {"t_key_macro_data",
     {"key_id", "profile", "fn_layer", "key_code", "layout_value", "layout_desc", "macro_type",
      "macro_value", "macro_value2", "macro_value3", "macro_desc"}},
    {"t_key_otherdata", {"macro_value", "macro_desc", "param", "type"}},
    {"t_macro_data", {"macro_id", "play_times", "delay_type", "delay_time", "link_count", "name"}},
    {"t_macrorecord",
     {"record_id", "macro_id", "type", "record_index", "desc", "value", "delay_time"}},
    {"t_light_data",
     {"light_id", "profile", "name", "mode", "brightness", "speed", "direction", "colorful",
      "colorindex", "color_value", "config_func", "reserved", "status"}},
    {"t_key_light_data", {"keylight_id", "profile", "light_id", "key_code", "key_rgb"}},
    {"t_musiclayer_data",
     {"layer_id", "profile", "name", "deviceindex", "foremode", "fore_amplitude", "backmode",
      "backb_right", "sel"}},
};

// Qualified "table.column" names expected to be declared TEXT. Any column of kTables that is not
// listed here must be INTEGER, so adding a text column to the schema needs an entry here as well.
const std::vector<std::string> kTextColumns = {"t_configdata.key",
                                               "t_configdata.value",
                                               "t_profile_data.name",
                                               "t_profile_data.app",
                                               "t_key_macro_data.layout_desc",
                                               "t_key_macro_data.macro_desc",
                                               "t_key_otherdata.macro_desc",
                                               "t_key_otherdata.param",
                                               "t_macro_data.name",
                                               "t_macrorecord.desc",
                                               "t_light_data.name",
                                               "t_musiclayer_data.name"};

// index name -> table, column
const std::map<std::string, std::pair<std::string, std::string>> kIndexes = {
    {"profileindex", {"t_profile_data", "profile"}},
    {"keyindex", {"t_key_macro_data", "key_id"}},
    {"otheridindex", {"t_key_otherdata", "macro_value"}},
    {"macroidindex", {"t_macro_data", "macro_id"}},
    {"macrorecordindex", {"t_macrorecord", "record_id"}},
    {"lightindex", {"t_light_data", "light_id"}},
    {"keylightindex", {"t_key_light_data", "keylight_id"}},
    {"musiclayerindex", {"t_musiclayer_data", "layer_id"}},
};

// Checks the file through a separate raw connection, in four parts. First, sqlite_master must list
// exactly the nine tables, sqlite_sequence and the eight indexes, with nothing extra. Second, each
// table's columns must match by name, declared type and primary-key flag. Third, the CREATE text
// must declare the first column AUTOINCREMENT. Fourth, each index must cover only its one listed
// column. EXPECT lets one run report every difference, but a column-count mismatch uses ASSERT_EQ,
// which returns from this helper and skips the remaining tables.
void ExpectFullSchema(const std::string& file) {
    RawDb raw(file);
    Rows expected_objects;
    for (const auto& [name, columns] : kTables) {
        expected_objects.push_back({"table", name, name});
    }
    // SQLite creates sqlite_sequence together with the first AUTOINCREMENT table, and its tbl_name
    // equals its own name, just as for user tables.
    expected_objects.push_back({"table", "sqlite_sequence", "sqlite_sequence"});
    for (const auto& [name, on] : kIndexes) {
        // For an index, sqlite_master's tbl_name is the table it is built on, not the index's own
        // name.
        expected_objects.push_back({"index", name, on.first});
    }
    // std::string comparison is byte order, which is the same as SQLite's default BINARY collation
    // behind ORDER BY 1, 2, 3. So "index" rows sort before "table" rows on both sides.
    std::sort(expected_objects.begin(), expected_objects.end());
    EXPECT_EQ(raw.Query("SELECT type, name, tbl_name FROM sqlite_master ORDER BY 1, 2, 3"),
              expected_objects);

    for (const auto& [table, columns] : kTables) {
        // Each row of table_info is cid, name, type, notnull, dflt_value, pk, so fields 1, 2 and 5
        // are the name, the declared type and the primary-key position.
        const Rows info = raw.Query("PRAGMA table_info(" + table + ")");
        ASSERT_EQ(info.size(), columns.size()) << table;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(info[i][1], columns[i]) << table;
            const bool text = std::find(kTextColumns.begin(), kTextColumns.end(),
                                        table + "." + columns[i]) != kTextColumns.end();
            EXPECT_EQ(info[i][2], text ? "TEXT" : "INTEGER") << table << "." << columns[i];
            // pk is "1" only for the first column; a composite key would give later columns
            // nonzero positions as well.
            EXPECT_EQ(info[i][5], i == 0 ? "1" : "0") << table << "." << columns[i];
        }
        const std::string sql =
            raw.Value("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
        // table_info does not report AUTOINCREMENT, so the stored CREATE text is searched instead.
        // AUTOINCREMENT is what keeps the ids of deleted rows from being handed out again.
        EXPECT_NE(sql.find(columns[0] + " INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos)
            << sql;
    }
    for (const auto& [index, on] : kIndexes) {
        // index_info rows are seqno, cid, name. One row {"0","0",column} means the index has a
        // single column and it is column 0 of its table; every kIndexes entry names that table's
        // first column.
        EXPECT_EQ(raw.Query("PRAGMA index_info(" + index + ")"), (Rows{{"0", "0", on.second}}))
            << index;
    }
}

TEST(StoreFilePath, IsTheModelsFileInTheDbFolder) {
    // The folder, "db" and model + "_data_v1.db" are joined with exactly one slash whether or not
    // the folder ends in one. Spaces and UTF-8 bytes in the model name pass through unchanged.
    EXPECT_EQ(KeyboardDatabase::FilePath("/data/", "K7"), "/data/db/K7_data_v1.db");
    EXPECT_EQ(KeyboardDatabase::FilePath("/data", "K 7 \xE4\xB8\xAD"),
              "/data/db/K 7 \xE4\xB8\xAD_data_v1.db");
}

// Each refused name is either not a single path component (empty, ".", "..", containing '/', or
// holding a NUL that C file APIs would cut short) or too long. 200 characters is accepted and 201
// refused. Open and DeleteFile must refuse the same names that FilePath does.
TEST(StoreFilePath, RefusesNamesThatAreNotOneFileName) {
    TempDataFolder folder;
    KeyboardDatabase store;
    const std::string bad[] = {
        "", ".", "..", "a/b", "/abs", "../up", std::string("a\0b", 3), std::string(201, 'k')};
    for (const auto& name : bad) {
        EXPECT_FALSE(KeyboardDatabase::FilePath(folder.path(), name)) << name;
        EXPECT_FALSE(store.Open(folder.path(), name)) << name;
        // A refused name gets its own state, so callers can tell it apart from folder or file
        // problems.
        EXPECT_EQ(store.State(), DatabaseState::kBadModelName) << name;
        EXPECT_FALSE(store.DeleteFile(folder.path(), name)) << name;
    }
    // None of the refused names may have left any entry in the db folder.
    EXPECT_TRUE(folder.DbFolderEntries().empty());
    EXPECT_TRUE(KeyboardDatabase::FilePath(folder.path(), std::string(200, 'k')));
}

TEST_F(StoreFile, FreshFileHoldsTheWholeSchema) {
    // The fixture has already opened model "Model". The store must be open, point at that model's
    // file and carry no error text.
    EXPECT_EQ(store.State(), DatabaseState::kOpen);
    EXPECT_EQ(store.path(), File());
    EXPECT_TRUE(store.LastError().empty());
    ExpectFullSchema(File());
}

// Closing first lets the raw connection drop a table and an index without the store's connection
// in the way. Reopening must recreate both. Dropping an AUTOINCREMENT table also drops its
// sqlite_sequence row, so the recreated macro table starts again at id 1.
TEST_F(StoreFile, MissingTablesAreCreatedOnEveryOpen) {
    ASSERT_TRUE(store.Close());
    {
        RawDb raw(File());
        raw.Exec("DROP TABLE t_macro_data; DROP INDEX keylightindex;");
    }
    ASSERT_TRUE(store.Open(folder.path(), "Model"));
    ExpectFullSchema(File());
    EXPECT_EQ(store.AddMacro("m"), 1);
}

// Before Open only t_configdata exists, with the store's own definition. Open must add the other
// eight tables and every index without failing on the table that is already there. The profile id
// of 1 shows the added t_profile_data is usable.
TEST_F(StoreFile, HalfCreatedFileIsCompleted) {
    ASSERT_TRUE(store.Close());
    ASSERT_TRUE(store.DeleteFile(folder.path(), "Model"));
    {
        // What a crash during creation by an older program could leave.
        sqlite3* db = nullptr;
        sqlite3_open(File().c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE t_configdata (config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                     "profile INTEGER, key TEXT, value TEXT)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(store.Open(folder.path(), "Model"));
    ExpectFullSchema(File());
    EXPECT_EQ(store.AddProfile({.name = "p"}), 1);
}

TEST_F(StoreFile, FileIsWrittenThroughAWriteAheadLog) {
    RawDb raw(File());
    // WAL mode is kept in the database file itself, so a second, independent connection reads back
    // "wal" when the store has set it.
    EXPECT_EQ(raw.Value("PRAGMA journal_mode"), "wal");
}

// Reopening the model that is already open must succeed and keep the data. The profile written
// before the Open is read back afterwards through the same store.
TEST_F(StoreFile, SecondOpenOfTheSameModelKeepsTheConnection) {
    ASSERT_EQ(store.AddProfile({.name = "kept"}), 1);
    EXPECT_TRUE(store.Open(folder.path(), "Model"));
    EXPECT_TRUE(store.IsOpen());
    std::string name;
    EXPECT_TRUE(store.GetProfileName(1, name));
    EXPECT_EQ(name, "kept");
}

// Each model has its own file, so profile ids start at 1 in each, and "Other" starts empty. The
// last line reads Other's file directly to show that its row went there and not into Model's file.
TEST_F(StoreFile, ModelsHaveIndependentFilesAndOpenSwitchesBetweenThem) {
    ASSERT_EQ(store.AddProfile({.name = "of Model"}), 1);
    // Without a Close in between: the store follows the model asked for.
    ASSERT_TRUE(store.Open(folder.path(), "Other"));
    EXPECT_EQ(store.path(), folder.DbFile("Other"));
    std::vector<ProfileRow> rows;
    EXPECT_EQ(store.LoadProfiles(rows), 0);
    ASSERT_EQ(store.AddProfile({.name = "of Other"}), 1);

    ASSERT_TRUE(store.Open(folder.path(), "Model"));
    ASSERT_EQ(store.LoadProfiles(rows), 1);
    EXPECT_EQ(rows[0].name, "of Model");
    EXPECT_EQ(RawDb(folder.DbFile("Other")).Value("SELECT name FROM t_profile_data"), "of Other");
}

// AddDefaultConfig runs first so that there are config rows to alter. Open must neither reject nor
// stumble over a changed version value, and writes must still work after it.
TEST_F(StoreFile, AnotherVersionMarkerOpensLikeAnyOther) {
    ASSERT_TRUE(store.AddDefaultConfig());
    ASSERT_TRUE(store.Close());
    RawDb(File()).Exec("UPDATE t_configdata SET value = '9.9' WHERE key = 'version'");
    ASSERT_TRUE(store.Open(folder.path(), "Model"));
    EXPECT_EQ(store.AddProfile({.name = "p"}), 1);
}

// While connected, DeleteFile must fail and leave both the file and the connection intact. After
// Close, stray -wal, -shm and -journal files are written by hand; DeleteFile must remove them
// along with the main file. Deleting when nothing is left still counts as success.
TEST_F(StoreFile, DeleteFileRefusesWhileOpenAndTakesTheLogAlong) {
    ASSERT_EQ(store.AddProfile({.name = "p"}), 1);
    EXPECT_FALSE(store.DeleteFile(folder.path(), "Model"));
    EXPECT_TRUE(std::filesystem::exists(File()));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.GetActiveProfile(), 0); // still usable

    ASSERT_TRUE(store.Close());
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        WriteBytes(File() + suffix, "left over");
    }
    EXPECT_TRUE(store.DeleteFile(folder.path(), "Model"));
    EXPECT_TRUE(folder.DbFolderEntries().empty());
    EXPECT_TRUE(store.DeleteFile(folder.path(), "Model")); // nothing left to delete
}

// Every operation of a store that is not connected fails quietly.
void ExpectEveryOperationFails(KeyboardDatabase& store) {
    std::vector<ProfileRow> profiles;
    std::vector<KeyAssignment> keys;
    std::vector<MacroRow> macros;
    std::vector<MacroRecordRow> records;
    std::vector<LightRow> lights;
    std::vector<KeyLightRow> key_lights;
    // key_code and macro_value are nonzero, so SaveKeyAssignment takes its write path. A key code
    // of 0, or a reset to default, answers 0 even when connected and would prove nothing here.
    KeyAssignment assignment{.profile = 1, .key_code = 4, .macro_value = 5};
    KeyOtherRow other;
    MacroRow macro;
    LightRow light;
    MusicLayerRow layer;
    std::string text;
    int number = 0;
    const std::vector<std::pair<const char*, std::function<int()>>> operations = {
        {"AddProfile", [&] { return store.AddProfile({.name = "p"}); }},
        {"DeleteProfile", [&] { return int{store.DeleteProfile(1)}; }},
        {"RenameProfile", [&] { return int{store.RenameProfile(1, "n")}; }},
        {"GetProfileName", [&] { return int{store.GetProfileName(1, text)}; }},
        {"LoadProfiles", [&] { return store.LoadProfiles(profiles); }},
        {"SetActiveProfile", [&] { return int{store.SetActiveProfile(1)}; }},
        {"GetActiveProfile", [&] { return store.GetActiveProfile(); }},
        {"AddDefaultConfig", [&] { return int{store.AddDefaultConfig()}; }},
        // A failed save answers -1: 0 would say the key went back to its default.
        {"SaveKeyAssignment", [&] { return store.SaveKeyAssignment(assignment) + 1; }},
        {"GetKeyAssignment", [&] { return int{store.GetKeyAssignment(1, 0, 4, assignment)}; }},
        {"LoadKeyAssignments", [&] { return store.LoadKeyAssignments(1, 0, keys); }},
        {"DeleteKeyAssignment", [&] { return int{store.DeleteKeyAssignment(1, 0, 4)}; }},
        {"DeleteProfileKeys", [&] { return int{store.DeleteProfileKeys(1)}; }},
        {"AddKeyOther", [&] { return store.AddKeyOther("d", "p", 1); }},
        {"GetKeyOther", [&] { return int{store.GetKeyOther(1, other)}; }},
        {"AddMacro", [&] { return store.AddMacro("m"); }},
        {"InsertMacro", [&] { return store.InsertMacro(macro); }},
        {"RenameMacro", [&] { return int{store.RenameMacro(1, "m")}; }},
        {"UpdateMacroPlay", [&] { return int{store.UpdateMacroPlay(macro)}; }},
        {"DeleteMacro", [&] { return int{store.DeleteMacro(1)}; }},
        {"GetMacroPlayTimes", [&] { return int{store.GetMacroPlayTimes(1, number)}; }},
        {"GetMacro", [&] { return int{store.GetMacro(1, macro)}; }},
        {"LoadMacros", [&] { return store.LoadMacros(macros); }},
        {"AddMacroRecord", [&] { return store.AddMacroRecord({.macro_id = 1}); }},
        {"AddMacroRecords", [&] { return store.AddMacroRecords({{.macro_id = 1}}); }},
        {"LoadMacroRecords", [&] { return store.LoadMacroRecords(1, records); }},
        {"DeleteMacroRecords", [&] { return int{store.DeleteMacroRecords(1)}; }},
        {"CountMacroActions", [&] { return store.CountMacroActions(1); }},
        {"CountLights", [&] { return store.CountLights(1); }},
        {"AddLight", [&] { return store.AddLight({.profile = 1, .mode = 1}); }},
        {"UpdateLight", [&] { return int{store.UpdateLight(1, 1, light)}; }},
        {"SetActiveLight", [&] { return int{store.SetActiveLight(1, 1)}; }},
        {"GetActiveLightMode", [&] { return store.GetActiveLightMode(1); }},
        {"GetLight", [&] { return int{store.GetLight(1, 1, light)}; }},
        {"LoadLights", [&] { return store.LoadLights(1, lights); }},
        {"AddKeyLights", [&] { return store.AddKeyLights({{.light_id = 128}}); }},
        {"DeleteCustomKeyLights", [&] { return int{store.DeleteCustomKeyLights()}; }},
        {"ReplaceCustomKeyLights", [&] { return int{store.ReplaceCustomKeyLights({})}; }},
        {"LoadKeyLights", [&] { return store.LoadKeyLights(128, key_lights); }},
        {"CountMusicLayers", [&] { return store.CountMusicLayers(); }},
        {"AddMusicLayer", [&] { return store.AddMusicLayer("m", 1); }},
        {"GetMusicLayer", [&] { return int{store.GetMusicLayer(1, layer)}; }},
        {"UpdateMusicLayer", [&] { return int{store.UpdateMusicLayer(layer)}; }},
        {"SelectMusicLayer", [&] { return int{store.SelectMusicLayer()}; }},
        {"GetSelectedMusicLayer", [&] { return store.GetSelectedMusicLayer(); }},
        {"RestoreProfileKeys", [&] { return int{store.RestoreProfileKeys(1)}; }},
    };
    for (const auto& [name, operation] : operations) {
        EXPECT_EQ(operation(), 0) << name;
    }
}

// The data folder does not exist. Open must not create it, must report kNoFolder and must name the
// missing db path in LastError; afterwards every operation fails.
TEST(StoreOpenFailure, MissingFolderLeavesTheStoreClosed) {
    TempDataFolder folder;
    KeyboardDatabase store;
    const std::string no_data = folder.path() + "nowhere/";
    EXPECT_FALSE(store.Open(no_data, "Model"));
    EXPECT_EQ(store.State(), DatabaseState::kNoFolder);
    EXPECT_NE(store.LastError().find(no_data + "db"), std::string::npos) << store.LastError();
    EXPECT_FALSE(std::filesystem::exists(no_data));
    ExpectEveryOperationFails(store);
}

// The file is non-empty and lacks a database header. Open and CreateSchema must both refuse it,
// and its bytes must stay exactly as written. The only entry in the folder must be the file
// itself, so no -wal or -shm file may be created beside it.
TEST(StoreOpenFailure, FileThatIsNotADatabaseIsReportedAndNeverTouched) {
    TempDataFolder folder;
    const std::string file = folder.DbFile("Model");
    const std::string junk = "This is a text file, not a database.\n" + std::string(5000, '#');
    WriteBytes(file, junk);
    KeyboardDatabase store;
    EXPECT_FALSE(store.Open(folder.path(), "Model"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.State(), DatabaseState::kNotADatabase);
    EXPECT_NE(store.LastError().find(file), std::string::npos) << store.LastError();
    ExpectEveryOperationFails(store);
    EXPECT_FALSE(store.CreateSchema());
    EXPECT_EQ(ReadBytes(file), junk);
    EXPECT_EQ(folder.DbFolderEntries(), std::vector<std::string>{"Model_data_v1.db"});
}

// The light row is added inside a scope, so that store's destructor closes its connection before
// the page is damaged. Open must find the damage itself rather than leave it for a later query.
// The file must stay byte-for-byte as it was until RestoreDatabase moves it aside and starts a
// fresh file, whose CountLights is 0.
TEST(StoreOpenFailure, ADamagedPageIsFoundOnOpenAndTheFileKept) {
    TempDataFolder folder;
    const std::string file = folder.DbFile("Model");
    {
        KeyboardDatabase store;
        ASSERT_TRUE(store.Open(folder.path(), "Model"));
        ASSERT_GT(store.AddLight({.profile = 1, .mode = 1}), 0);
    }
    DamageTablePage(file, "t_light_data");
    const std::string damaged = ReadBytes(file);
    KeyboardDatabase store;
    EXPECT_FALSE(store.Open(folder.path(), "Model"));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.State(), DatabaseState::kNotADatabase);
    EXPECT_NE(store.LastError().find(file + " is damaged"), std::string::npos) << store.LastError();
    EXPECT_EQ(ReadBytes(file), damaged);
    // The way out keeps it aside and starts anew.
    EXPECT_TRUE(store.RestoreDatabase(folder.path(), "Model"));
    EXPECT_EQ(store.CountLights(1), 0);
    int aside = 0;
    for (const std::string& name : folder.DbFolderEntries()) {
        // A -wal moved aside along with the file is skipped, so exactly one main-file copy must
        // exist and it must hold the damaged bytes.
        if (name.starts_with("Model_data_v1.db.corrupt-") && !name.ends_with("-wal")) {
            EXPECT_EQ(ReadBytes(folder.path() + "db/" + name), damaged);
            ++aside;
        }
    }
    EXPECT_EQ(aside, 1);
}

// On a healthy but empty table both reads find nothing and no failure is recorded, so "nothing
// found" is not a failure. After the table is dropped behind the store's back, the reads still
// answer false and 0, but TakeReadFailure returns text naming both the table and the file.
TEST_F(StoreFile, AFailedReadIsToldFromAReadThatFindsNothing) {
    LightRow row;
    std::vector<LightRow> rows;
    EXPECT_FALSE(store.GetLight(1, 1, row));
    EXPECT_EQ(store.LoadLights(1, rows), 0);
    EXPECT_EQ(store.TakeReadFailure(), "");

    RawDb(File()).Exec("DROP TABLE t_light_data");
    EXPECT_FALSE(store.GetLight(1, 1, row));
    EXPECT_EQ(store.CountLights(1), 0);
    const std::string failure = store.TakeReadFailure();
    EXPECT_NE(failure.find("t_light_data"), std::string::npos) << failure;
    EXPECT_NE(failure.find(File()), std::string::npos) << failure;
    // Taken once; the store stays usable for the other tables.
    EXPECT_EQ(store.TakeReadFailure(), "");
    EXPECT_EQ(store.GetActiveProfile(), 0);
    EXPECT_EQ(store.TakeReadFailure(), "");
    EXPECT_EQ(store.State(), DatabaseState::kOpen);
}

// Opens the model's file in a child process without the right to write it;
// the child's exit status is the store's state.
int StateOfReadOnlyOpen(const TempDataFolder& folder) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(100);
        }
        KeyboardDatabase store;
        const bool opened = store.Open(folder.path(), "Model");
        ::_exit(opened ? 101 : static_cast<int>(store.State()));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 stands for a child that was killed by a signal rather than exiting.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The db folder is made read-only too, so files cannot be created beside the database. The open
// must be reported as kReadOnly and the file left unchanged. The folder's write permission is
// restored afterwards so the temporary folder can be removed.
TEST(StoreOpenFailure, ReadOnlyFileIsReported) {
    TempDataFolder folder;
    {
        KeyboardDatabase store;
        ASSERT_TRUE(store.Open(folder.path(), "Model"));
        ASSERT_EQ(store.AddProfile({.name = "p"}), 1);
    }
    const std::string file = folder.DbFile("Model");
    const std::string before = ReadBytes(file);
    ::chmod(folder.path().c_str(), 0755);
    ::chmod((folder.path() + "db").c_str(), 0555);
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(StateOfReadOnlyOpen(folder), static_cast<int>(DatabaseState::kReadOnly));
    ::chmod((folder.path() + "db").c_str(), 0755);
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(StoreFile, RestoreKeepsADamagedFileAside) {
    ASSERT_TRUE(store.Close());
    const std::string junk(4096, '\x5A');
    WriteBytes(File(), junk);
    WriteBytes(File() + "-wal", "log of the damaged file");
    ASSERT_FALSE(store.Open(folder.path(), "Model"));
    ASSERT_EQ(store.State(), DatabaseState::kNotADatabase);

    ASSERT_TRUE(store.RestoreDatabase(folder.path(), "Model")) << store.LastError();
    EXPECT_EQ(store.State(), DatabaseState::kOpen);
    ExpectFullSchema(File());

    std::string aside;
    for (const auto& name : folder.DbFolderEntries()) {
        if (name.starts_with("Model_data_v1.db.corrupt-") && !name.ends_with("-wal")) {
            aside = name;
        }
    }
    ASSERT_FALSE(aside.empty());
    // "<file>.corrupt-YYYYMMDD-HHMMSS"
    EXPECT_EQ(aside.size(), std::string("Model_data_v1.db.corrupt-20240101-120000").size());
    EXPECT_EQ(ReadBytes(folder.path() + "db/" + aside), junk);
    EXPECT_EQ(ReadBytes(folder.path() + "db/" + aside + "-wal"), "log of the damaged file");
}

// Restoring a file that opens fine throws its rows away instead of moving it aside, so no
// "corrupt" name appears. The config table is left empty rather than refilled with defaults. A new
// file's sqlite_sequence is empty, so the next profile id is 1 again.
TEST_F(StoreFile, RestoreOfAHealthyFileStartsAnewWithIdsFromOne) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_GT(store.AddProfile({.name = name}), 0);
    }
    ASSERT_TRUE(store.AddDefaultConfig());
    ASSERT_TRUE(store.RestoreDatabase(folder.path(), "Model"));
    std::vector<ProfileRow> rows;
    EXPECT_EQ(store.LoadProfiles(rows), 0);
    ExpectFullSchema(File());
    EXPECT_EQ(RawDb(File()).Value("SELECT count(*) FROM t_configdata"), "0");
    EXPECT_EQ(store.AddProfile({.name = "new"}), 1);
    for (const auto& name : folder.DbFolderEntries()) {
        EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
    }
}

// After Close the state is kClosed and writes answer 0. A second Close on a closed store still
// returns true.
TEST_F(StoreFile, CloseEndsTheConnection) {
    ASSERT_TRUE(store.Close());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_EQ(store.State(), DatabaseState::kClosed);
    EXPECT_EQ(store.AddProfile({.name = "p"}), 0);
    EXPECT_TRUE(store.Close());
}

// What the database file holds when it is copied without its -wal and -shm
// and the copy is opened read-only: the tables and the profiles' names.
struct FileAlone {
    // -1 tells a copy that could not be opened or counted apart from one that holds zero tables.
    int tables = -1;
    std::vector<std::string> profiles;
};

// Only the main file is copied, so the copy holds only what has already been checkpointed out of
// the log; rows still in the -wal are absent. Reading a copy keeps this check from attaching to
// the live file's log. If t_profile_data is missing, profiles stays empty.
FileAlone ReadFileAlone(const std::string& file) {
    TempDataFolder copy;
    const std::string alone = copy.path() + "alone.db";
    std::filesystem::copy_file(file, alone);
    FileAlone result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(alone.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1,
                               &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            result.tables = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM t_profile_data ORDER BY profile", -1, &stmt,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                result.profiles.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return result;
}

// Closing, switching to another model and starting anew leave the file
// alone holding every row, even while another process (kovrinctl, a backup
// tool) has the file open and so keeps SQLite from folding the log in on
// its own.
TEST_F(StoreFile, FileAloneHoldsEveryRowAfterCloseSwitchAndRestore) {
    // Each case pairs an action with the profile names the main file alone must hold afterwards.
    // Restore expects none because it starts a new file.
    struct Case {
        const char* what;
        std::function<bool(KeyboardDatabase&, const TempDataFolder&)> act;
        std::vector<std::string> profiles;
    };
    const Case cases[] = {
        {"close",
         [](KeyboardDatabase& s, const TempDataFolder&) { return s.Close(); },
         {"a", "b", "c"}},
        {"model switch",
         [](KeyboardDatabase& s, const TempDataFolder& f) { return s.Open(f.path(), "Other"); },
         {"a", "b", "c"}},
        {"restore",
         [](KeyboardDatabase& s, const TempDataFolder& f) {
             return s.RestoreDatabase(f.path(), "Model");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store.Open(folder.path(), "Model"));
        for (const char* name : {"a", "b", "c"}) {
            ASSERT_GT(store.AddProfile({.name = name}), 0);
        }
        {
            // This connection stays open while the action runs and the copy is read, and is only
            // destroyed at the closing brace.
            RawDb other(File());
            // Seeing all three rows through another connection shows they were committed before
            // the action.
            EXPECT_EQ(other.Value("SELECT count(*) FROM t_profile_data"), "3");
            EXPECT_TRUE(c.act(store, folder));
            const FileAlone alone = ReadFileAlone(File());
            // The nine tables of kTables plus sqlite_sequence give 10, so the schema must also
            // have reached the main file.
            EXPECT_EQ(alone.tables, static_cast<int>(kTables.size()) + 1); // + sqlite_sequence
            EXPECT_EQ(alone.profiles, c.profiles);
        }
        // Each case then removes the file and its log files so the next case starts on a new file
        // with ids from 1. The error_code overload keeps an absent file from throwing.
        ASSERT_TRUE(store.Close());
        std::error_code ec;
        std::filesystem::remove(File(), ec);
        std::filesystem::remove(File() + "-wal", ec);
        std::filesystem::remove(File() + "-shm", ec);
    }
}

// Instance returns the same object on every call. Setting its device type does not reach a
// separately constructed store, whose device type starts at 0.
TEST(StoreInstance, IsOneStorePerProcess) {
    EXPECT_EQ(&KeyboardDatabase::Instance(), &KeyboardDatabase::Instance());
    KeyboardDatabase::Instance().SetDeviceType(201);
    EXPECT_EQ(KeyboardDatabase::Instance().DeviceType(), 201);
    EXPECT_EQ(KeyboardDatabase().DeviceType(), 0);
}

} // namespace
