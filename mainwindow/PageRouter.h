#pragma once
// Which page answers a control notification or a window message: one table
// from control id ranges and message numbers to the pages.

#include "services/Page.h"

#include <vector>

namespace kovrin {

class PageRouter {
public:
    // Routes the page's control ids to it; false, and nothing routed, when
    // one of them is routed already.
    bool AddPage(Page& page);
    // Routes a window message to a page; false when it goes to one already.
    bool AddMessage(Tessel::UINT message, Page& page);

    Page* PageForControl(Tessel::UINT id) const;
    Page* PageForMessage(Tessel::UINT message) const;
    const std::vector<Page*>& Pages() const { return pages_; }
    // Hands a failed task to every page, in the order they were added.
    void TaskFailed(const TaskResult& result) const;

private:
    struct ControlRoute {
        ControlIdRange ids;
        Page* page;
    };
    struct MessageRoute {
        Tessel::UINT message;
        Page* page;
    };
    std::vector<ControlRoute> controls_;
    std::vector<MessageRoute> messages_;
    std::vector<Page*> pages_;
};

} // namespace kovrin
