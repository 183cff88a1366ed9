#pragma once
// One page on its own: built into a container of a plain dialog on in-memory
// windows, with a fake context that records what the page asks of the
// window. Notifications of the page's controls reach the page as they reach
// it in the main window.

#include "app/Language.h"
#include "app/Paths.h"
#include "app/Settings.h"
#include "app/WaitToken.h"
#include "device/CommandReports.h"
#include "services/Page.h"
#include "store/KeyboardDatabase.h"
#include "tessel/HeadlessSession.h"
#include "tessel/MDialog.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kovrin::test {

class FakePageContext : public PageContext {
public:
    KeyboardDatabase& Database() override { return database; }
    void QueueTask(int code, std::shared_ptr<WaitToken> wait) override {
        tasks.push_back(code);
        if (wait) {
            wait->Finish();
        }
    }
    void QueueKeySync(int key_code, std::shared_ptr<WaitToken> wait) override {
        key_syncs.push_back(key_code);
        if (wait) {
            wait->Finish();
        }
    }
    bool TaskWaiting(int code) const override {
        return std::find(tasks.begin(), tasks.end(), code) != tasks.end();
    }
    void RequestLightMode() override { ++light_mode_requests; }
    void SetLightSelection(const LightSelection& selection) override {
        light_selection = selection;
    }
    void SendLightPreset(const LightSelection& selection) override {
        light_presets.push_back(selection);
    }
    const ShownDeviceState& Device() const override { return device; }
    void LanguageChanged() override { ++language_changes; }
    void ShowWait(const std::shared_ptr<WaitToken>& token) override {
        waits.push_back(token);
        if (during_wait) {
            during_wait();
        }
    }
    int ShowMessage(const std::string& message, const std::string& caption, int type) override {
        messages.push_back(caption + ": " + message + " (" + std::to_string(type) + ")");
        if (on_message) {
            on_message();
        }
        return answer;
    }
    Tessel::MWindow* Owner() override { return owner; }
    void SetKeyProfile(int profile) override { key_profile = profile; }
    void ReloadKeyAssignments() override { ++key_reloads; }
    void SetTabsEnabled(bool enabled) override { tabs_enabled = enabled; }

    KeyboardDatabase database;
    ShownDeviceState device;
    std::vector<int> tasks;
    std::vector<int> key_syncs;
    int light_mode_requests = 0;
    LightSelection light_selection;
    std::vector<LightSelection> light_presets;
    int language_changes = 0;
    std::vector<std::shared_ptr<WaitToken>> waits;
    std::function<void()> during_wait; // runs while the wait dialog would be open
    std::vector<std::string> messages;
    std::function<void()> on_message; // runs while the message box would be open
    int answer = 1;
    Tessel::MWindow* owner = nullptr;
    int key_profile = 0;
    int key_reloads = 0;
    bool tabs_enabled = true;
};

// A dialog holding one page container (id 50) that hands every notification
// to the page.
class PageHostDialog : public Tessel::MDialog {
public:
    void InitUI(Tessel::CRect) override {
        container = dynamic_cast<Tessel::MTabLayout*>(
            CreateControl("MTabLayout", 50, Tessel::CRect(0, 0, 1280, 720), "", 1, 1));
    }
    Tessel::LRESULT OnMessage(Tessel::UINT id, Tessel::UINT code, Tessel::WPARAM wParam,
                              Tessel::LPARAM lParam) override {
        notifications.push_back(id);
        return page != nullptr ? page->OnMessage(id, code, wParam, lParam) : 0;
    }

    Tessel::MTabLayout* container = nullptr;
    Page* page = nullptr;
    std::vector<Tessel::UINT> notifications;
};

template <class P> class PageFixture : public ::testing::Test {
protected:
    PageFixture() {
        SetLanguageId(kDefaultLanguageId);
        // The main window's first read at start-up makes the settings file.
        RegReadInt("exit_mode");
    }
    ~PageFixture() override {
        host.reset();
        SetLanguageId(kDefaultLanguageId);
    }

    // Builds the page in the 1280 x 720 window, laid out and with its texts.
    void Build() {
        host = std::make_unique<PageHostDialog>();
        ASSERT_NE(host->Create(nullptr, "page", 0, 0, Tessel::CRect(0, 0, 1280, 720)), nullptr);
        ASSERT_NE(host->container, nullptr);
        host->page = &page;
        page.Build(host->container);
        page.Layout(1280, 720);
        page.ReloadTexts();
        host->ShowWindow(Tessel::SW_SHOW);
        ui.Pump();
    }

    // Clicks the middle of a control of the page.
    void Click(Tessel::MControl* c) {
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->IsVisible());
        const Tessel::CPoint p = c->GetRect().CenterPoint();
        ui.Click(*host, p.x, p.y);
    }

    // Runs SQL on the page's database file behind the store's back.
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(context.database.path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // The message boxes shown since the last call, as "caption: message (type)".
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> out;
        out.swap(context.messages);
        return out;
    }
    std::string Message(int caption, int text, int type = 0) {
        return GetText(caption) + ": " + GetText(text) + " (" + std::to_string(type) + ")";
    }

    std::string Title(Tessel::UINT id) const {
        auto* c = dynamic_cast<Tessel::MControlFont*>(host->container->GetControl(id));
        return c != nullptr ? c->GetTitle() : "<no control " + std::to_string(id) + ">";
    }
    std::string Tooltip(Tessel::UINT id) const {
        auto* c = dynamic_cast<Tessel::MControlFont*>(host->container->GetControl(id));
        return c != nullptr ? c->GetTooltip() : "<no control " + std::to_string(id) + ">";
    }
    // A text of a language file, read directly.
    static std::string TextIn(int lcid, int number) {
        return ReadLanguageText(LanguageFilePath(lcid), kDialogSection, number);
    }

    UserFolders user;
    Tessel::HeadlessSession ui{KOVRIN_BUILD_PROGRAM_DIR};
    FakePageContext context;
    P page{context};
    std::unique_ptr<PageHostDialog> host;
};

} // namespace kovrin::test
