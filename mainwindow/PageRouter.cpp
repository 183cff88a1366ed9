/*
 * Control ranges, message routes and the distinct pages are kept in the order they were added.
 * Each lookup returns the first match, and that match is the only one, since neither a range nor a
 * message may be routed twice.
 */
#include "mainwindow/PageRouter.h"

#include <algorithm>

namespace kovrin {

namespace {

// Closed ranges meet when each starts no later than the other ends: [100,109] and [105,120]
// overlap, while [100,109] and [110,120] do not.
bool Overlap(const ControlIdRange& a, const ControlIdRange& b) {
    return a.first <= b.last && b.first <= a.last;
}

} // namespace

bool PageRouter::AddPage(Page& page) {
    const std::span<const ControlIdRange> ids = page.ControlIds();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Every range is checked before any is stored, so a reversed range, an overlap with a
        // routed range or an overlap with an earlier range of the same page leaves the table
        // unchanged.
        if (ids[i].first > ids[i].last ||
            std::any_of(controls_.begin(), controls_.end(),
                        [&](const ControlRoute& r) { return Overlap(r.ids, ids[i]); }) ||
            std::any_of(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const ControlIdRange& r) { return Overlap(r, ids[i]); })) {
            return false;
        }
    }
    for (const ControlIdRange& range : ids) {
        controls_.push_back({range, &page});
    }
    // A page added again with new ranges is listed once, so TaskFailed reaches it once.
    if (std::find(pages_.begin(), pages_.end(), &page) == pages_.end()) {
        pages_.push_back(&page);
    }
    return true;
}

bool PageRouter::AddMessage(Tessel::UINT message, Page& page) {
    if (PageForMessage(message) != nullptr) {
        return false;
    }
    messages_.push_back({message, &page});
    return true;
}

Page* PageRouter::PageForControl(Tessel::UINT id) const {
    for (const ControlRoute& route : controls_) {
        if (id >= route.ids.first && id <= route.ids.last) {
            return route.page;
        }
    }
    return nullptr;
}

Page* PageRouter::PageForMessage(Tessel::UINT message) const {
    for (const MessageRoute& route : messages_) {
        if (route.message == message) {
            return route.page;
        }
    }
    return nullptr;
}

void PageRouter::TaskFailed(const TaskResult& result) const {
    for (Page* page : pages_) {
        page->TaskFailed(result);
    }
}

} // namespace kovrin
