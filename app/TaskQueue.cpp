/*
 * Guards a deque of tasks with one mutex, which each member takes for a single operation. The
 * worker calls StartFront, runs the copy it gets, and then calls PopFront. front_started_ marks
 * that span so that Waiting skips the running task.
 */
#include "app/TaskQueue.h"

namespace kovrin {

void TaskQueue::Push(QueuedTask task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::optional<QueuedTask> TaskQueue::Front() const {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) {
        return std::nullopt;
    }
    return tasks_.front();
}

std::optional<QueuedTask> TaskQueue::StartFront() {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) {
        return std::nullopt;
    }
    front_started_ = true;
    // Returns a copy, so the task stays queued while it runs, and Empty stays false until
    // PopFront.
    return tasks_.front();
}

std::optional<QueuedTask> TaskQueue::PopFront() {
    std::lock_guard lock(mutex_);
    if (tasks_.empty()) {
        return std::nullopt;
    }
    // Cleared before removal so the next front starts as not running.
    front_started_ = false;
    QueuedTask task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

bool TaskQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

std::size_t TaskQueue::Size() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

std::vector<int> TaskQueue::Codes() const {
    std::lock_guard lock(mutex_);
    std::vector<int> codes;
    codes.reserve(tasks_.size());
    for (const QueuedTask& task : tasks_) {
        codes.push_back(task.code);
    }
    return codes;
}

bool TaskQueue::Waiting(int code) const {
    std::lock_guard lock(mutex_);
    // Example: with [SYNC_LIGHT, SYNC_KEYS] and the front started, Waiting(SYNC_LIGHT) is false,
    // and it becomes true once another SYNC_LIGHT is pushed behind it.
    const std::size_t first = front_started_ ? 1 : 0;
    for (std::size_t i = first; i < tasks_.size(); ++i) {
        if (tasks_[i].code == code) {
            return true;
        }
    }
    return false;
}

} // namespace kovrin
