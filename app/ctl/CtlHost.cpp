/*
 * Stands in for the main window while a device task runs from the command line. Page reloads that
 * the worker triggers become tasks queued on the worker given by SetWorker, and each task's end is
 * written to the output stream. queued_ remembers every code queued in the run, and any_failed_
 * collects whether any task did not succeed.
 */
#include "app/ctl/CtlHost.h"

#include "app/Worker.h"

#include <cstdio>
#include <ostream>

namespace kovrin::ctl {

namespace {

const char* TaskName(int code) {
    switch (code) {
    case TASK_SYNC_KEYS:
        return "keys";
    case TASK_SYNC_LIGHT:
        return "light";
    case TASK_SYNC_KEY_COLORS:
        return "colors";
    case TASK_RESTORE:
        return "restore";
    case TASK_SYNC_ALL:
        return "all";
    default:
        return "task";
    }
}

// A step that reads from the keyboard rather than sending to it.
bool IsRead(TaskStep step) {
    return step == TaskStep::kSlotTable || step == TaskStep::kPrune || step == TaskStep::kFirmware;
}

std::string HexKey(int key) {
    char text[16];
    // At least two lower-case hex digits, so key 10 prints as "0a".
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(key));
    return text;
}

} // namespace

CtlHost::CtlHost(std::ostream& out, KeyboardDatabase& database, CommandSelection selection)
    : out_(out), database_(database), selection_(std::move(selection)) {}

void CtlHost::QueueOnce(int code) {
    // insert(...).second is false when the code is already there, so a code is queued at most
    // once; with no worker set, nothing is queued or remembered.
    if (worker_ && queued_.insert(code).second) {
        worker_->Queue(code);
    }
}

void CtlHost::Queue(const QueuedTask& task) {
    if (worker_) {
        // Remembering the command's own task makes a later reload's QueueOnce for the same code do
        // nothing.
        queued_.insert(task.code);
        worker_->Queue(task);
    }
}

void CtlHost::ReloadLightingPage(LightingReload how) {
    if (lighting_reload_) {
        lighting_reload_(how);
    } else {
        QueueOnce(TASK_SYNC_LIGHT);
    }
}

void CtlHost::KeysSynced(const KeySyncReport& report) {
    if (report.macro_upload_stopped) {
        out_ << "sync keys: a macro report failed; the macros after it were not sent\n";
    }
    if (!report.not_sent.empty()) {
        out_ << "sync keys: not sent (no slot left or no place in the key map):";
        for (int key : report.not_sent) {
            out_ << ' ' << HexKey(key);
        }
        out_ << '\n';
    }
}

void CtlHost::TaskEnded(const TaskResult& result) {
    const std::string task = std::string("sync ") + TaskName(result.code) + ": ";
    if (!result.ran) {
        out_ << task << "not run: no keyboard, or no layout of its family\n";
    }
    for (const FailedStep& failed : result.failures) {
        const SendResult& send = failed.send;
        out_ << task << TaskStepText(failed.step) << " failed: " << send.error;
        if (!IsRead(failed.step)) {
            // The total is sent plus failed: 3 sent and 1 failed prints "1 of 4 reports refused".
            out_ << " (" << send.failed << " of " << send.sent + send.failed << " reports refused)";
        }
        out_ << '\n';
    }
    // A task that could not read what it needed from the database did not
    // do its work either.
    const std::string read_failure = database_.TakeReadFailure();
    if (!read_failure.empty()) {
        out_ << task << "reading the database failed: " << read_failure << '\n';
    }
    // A task counts as done only when its result is ok and no read failure was taken; any_failed_
    // never goes back to false.
    const bool ok = result.Ok() && read_failure.empty();
    out_ << task << (ok ? "done" : "failed") << '\n';
    any_failed_ = any_failed_ || !ok;
}

} // namespace kovrin::ctl
