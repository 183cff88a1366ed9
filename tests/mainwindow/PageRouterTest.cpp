// The table from control ids and window messages to pages.

#include "mainwindow/PageRouter.h"
#include "store/KeyboardDatabase.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovrin::test {
namespace {

using namespace Tessel;

// All of its methods do nothing, no task is ever reported as waiting, and ShowMessage always
// answers 2, so pages can be built without a window.
class NullContext : public PageContext {
public:
    KeyboardDatabase& Database() override { return database; }
    void QueueTask(int, std::shared_ptr<WaitToken>) override {}
    void QueueKeySync(int, std::shared_ptr<WaitToken>) override {}
    bool TaskWaiting(int) const override { return false; }
    void RequestLightMode() override {}
    void SetLightSelection(const LightSelection&) override {}
    void SendLightPreset(const LightSelection&) override {}
    const ShownDeviceState& Device() const override { return device; }
    void LanguageChanged() override {}
    void ShowWait(const std::shared_ptr<WaitToken>&) override {}
    int ShowMessage(const std::string&, const std::string&, int) override { return 2; }
    Tessel::MWindow* Owner() override { return nullptr; }
    void SetKeyProfile(int) override {}
    void ReloadKeyAssignments() override {}
    void SetTabsEnabled(bool) override {}
    KeyboardDatabase database;
    ShownDeviceState device;
};

// A page that owns the ranges it is given and builds nothing.
class RangePage : public Page {
public:
    // The page keeps its ranges as given, even backwards or overlapping ones, so that the router
    // alone decides whether to accept them.
    RangePage(PageContext& context, std::vector<ControlIdRange> ranges)
        : Page(context), ranges_(std::move(ranges)) {}
    std::span<const ControlIdRange> ControlIds() const override { return ranges_; }
    void Build(MTabLayout*) override {}
    void Layout(int, int) override {}
    void ReloadTexts() override {}
    LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }
    void TaskFailed(const TaskResult& result) override { failed.push_back(result.code); }

    std::vector<int> failed; // codes of the failed tasks heard of

private:
    std::vector<ControlIdRange> ranges_;
};

// Ranges include both ends: the cases test each end and the id on either side, and one page may
// own several separate ranges.
TEST(PageRouterTest, RoutesEachIdToTheOnePageThatOwnsIt) {
    NullContext context;
    RangePage keys(context, {{59, 69}});
    RangePage lights(context, {{70, 100}, {120, 130}});
    PageRouter router;
    ASSERT_TRUE(router.AddPage(keys));
    ASSERT_TRUE(router.AddPage(lights));
    const struct {
        UINT id;
        Page* page;
    } cases[] = {{58, nullptr},  {59, &keys},    {69, &keys},    {70, &lights}, {100, &lights},
                 {101, nullptr}, {120, &lights}, {130, &lights}, {131, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(router.PageForControl(c.id), c.page) << c.id;
    }
    // Pages() lists the pages in the order they were added.
    EXPECT_EQ(router.Pages(), (std::vector<Page*>{&keys, &lights}));
}

TEST(PageRouterTest, RefusesIdsAndMessagesThatAreRoutedAlready) {
    NullContext context;
    RangePage first(context, {{100, 110}});
    PageRouter router;
    ASSERT_TRUE(router.AddPage(first));
    const std::vector<std::vector<ControlIdRange>> refused = {
        {{110, 120}},             // overlaps at its first id
        {{90, 100}},              // at its last
        {{90, 120}},              // around
        {{200, 210}, {105, 106}}, // one of several
        {{300, 310}, {305, 320}}, // its own ranges overlap
        {{20, 10}},               // backwards
    };
    // Each refused page is rejected whole, so none of its ranges, not even one that does not
    // overlap, is routed.
    for (const auto& ranges : refused) {
        RangePage other(context, ranges);
        EXPECT_FALSE(router.AddPage(other));
    }
    EXPECT_EQ(router.Pages(), std::vector<Page*>{&first});
    EXPECT_EQ(router.PageForControl(200), nullptr) << "nothing of a refused page is routed";

    // A one-id range just after first's last id is accepted, so only a real overlap is refused.
    RangePage second(context, {{111, 111}});
    EXPECT_TRUE(router.AddPage(second));
    // A message belongs to one page only; a second claim fails and the first owner keeps it.
    EXPECT_TRUE(router.AddMessage(1825, first));
    EXPECT_FALSE(router.AddMessage(1825, second));
    EXPECT_EQ(router.PageForMessage(1825), &first);
    EXPECT_EQ(router.PageForMessage(1826), nullptr);
}

// A failed task reaches every page, whatever step failed, and each page hears the failures in
// order: 7, then the dropped task 6, which lists no failures.
TEST(PageRouterTest, EveryPageHearsOfAFailedTask) {
    NullContext context;
    RangePage keys(context, {{59, 69}});
    RangePage lights(context, {{70, 100}});
    PageRouter router;
    ASSERT_TRUE(router.AddPage(keys));
    ASSERT_TRUE(router.AddPage(lights));
    TaskResult light;
    light.code = 7;
    light.ran = true;
    light.failures.push_back({TaskStep::kLight, {0, 1, "write failed"}});
    router.TaskFailed(light);
    TaskResult dropped;
    dropped.code = 6;
    router.TaskFailed(dropped);
    EXPECT_EQ(keys.failed, (std::vector<int>{7, 6}));
    EXPECT_EQ(lights.failed, (std::vector<int>{7, 6}));
}

} // namespace
} // namespace kovrin::test
