/*
 * Implements kovrinctl db path, init and restore for one model's database file. Each verb first
 * derives the file path from the data folder and the model name, and stops with exit 1 if the name
 * cannot form one. init opens and closes the database. restore sets a damaged file aside and
 * starts a new one. On success every verb prints the path.
 */
#include "app/Paths.h"
#include "app/ctl/CtlCommand.h"
#include "store/KeyboardDatabase.h"

#include <ostream>
#include <string>

namespace kovrin::ctl {

// The advice printed whenever a database cannot be opened because its file is not a database; it
// points at the restore verb.
std::string DamagedDatabaseHint(const std::string& model) {
    return "kovrinctl: \"kovrinctl db restore '" + model +
           "'\" keeps the file aside (as <file>.corrupt-<time>) and starts a new database\n";
}

// kovrinctl db path MODEL | db init MODEL | db restore MODEL
int RunDb(CtlContext& context) {
    const auto& args = context.args;
    // Exactly a verb and a model are accepted. "path" does nothing beyond the checks below and the
    // final print.
    if (args.size() != 2 || (args[0] != "path" && args[0] != "init" && args[0] != "restore")) {
        context.err << "usage: kovrinctl db path MODEL | kovrinctl db init MODEL | kovrinctl db "
                       "restore MODEL\n";
        return 2;
    }
    const std::string& model = args[1];
    const std::string data_folder = DataFolder();
    const auto path = KeyboardDatabase::FilePath(data_folder, model);
    if (!path) {
        context.err << "kovrinctl db: the model name \"" << model
                    << "\" cannot name a database file\n";
        return 1;
    }
    if (args[0] == "init") {
        // The program creates this folder when it starts; do the same here.
        EnsureDatabaseFolder();
        KeyboardDatabase database;
        if (!database.Open(data_folder, model)) {
            context.err << "kovrinctl db: " << database.LastError() << '\n';
            // Only the not-a-database state earns the restore hint; any other open error is
            // printed alone.
            if (database.State() == DatabaseState::kNotADatabase) {
                context.err << DamagedDatabaseHint(model);
            }
            return 1;
        }
        database.Close();
    }
    if (args[0] == "restore") {
        // Only a damaged file is replaced: a whole one holds the user's settings.
        KeyboardDatabase database;
        // Restore is attempted only after Open fails, and only in the not-a-database state, so a
        // database that opens, or one failing for some other reason, is never moved aside.
        if (database.Open(data_folder, model)) {
            context.err << "kovrinctl db: " << *path
                        << " is whole; restore only keeps a damaged database aside\n";
            return 1;
        }
        if (database.State() != DatabaseState::kNotADatabase) {
            context.err << "kovrinctl db: " << database.LastError() << '\n';
            return 1;
        }
        if (!database.RestoreDatabase(data_folder, model)) {
            context.err << "kovrinctl db: " << database.LastError() << '\n';
            return 1;
        }
        database.Close();
    }
    context.out << *path << '\n';
    return 0;
}

} // namespace kovrin::ctl
