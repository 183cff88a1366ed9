// A damaged database of the keyboard in use: the window names the file in a
// message box; Confirm keeps the file aside and starts a new database,
// Cancel leaves it alone, and a box the device state closes asks again.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include <algorithm>

#include "device/CommandReports.h"
#include "device/DeviceTask.h"
#include "device/SimulatedKeyboard.h"
#include "services/CUIMessageBox.h"
#include "tessel/Manager.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace kovrin::test {
namespace {

using namespace Tessel;
namespace fs = std::filesystem;

constexpr const char* kModel = "Kovrin Bolt 104"; // the model of the start layout

class MainWindowDatabaseTest : public MainWindowFixture {
protected:
    MainWindowDatabaseTest() {
        EnsureDatabaseFolder();
        path = *KeyboardDatabase::FilePath(DataFolder(), kModel);
        // Not an SQLite file at all: the header and every page are junk.
        damaged.assign(8192, '\x07');
        std::ofstream(path, std::ios::binary)
            .write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    }

    static CUIMessageBox* OpenBox() {
        const std::string title = "MessageBox";
        const auto found = Manager::FindWindows("LumoClient", &title);
        return found.size() == 1 ? dynamic_cast<CUIMessageBox*>(found[0]) : nullptr;
    }

    // Answers the next box that shows (not the one answered last) with the
    // button `click` after `while_shown`; counts the boxes seen.
    void AnswerNextBox(UINT click, std::function<void(CUIMessageBox&)> while_shown = {},
                       int tries = 50) {
        PostToUi([this, click, while_shown, tries] {
            CUIMessageBox* box = OpenBox();
            if (box == nullptr) {
                answered = nullptr; // a box that comes back may have the same address
            }
            if (box == nullptr || box == answered) {
                if (tries > 0) {
                    AnswerNextBox(click, while_shown, tries - 1);
                }
                return;
            }
            answered = box;
            ++boxes;
            message =
                dynamic_cast<MControlFont*>(box->GetControl(CUIMessageBox::kMessageId))->GetTitle();
            caption =
                dynamic_cast<MControlFont*>(box->GetControl(CUIMessageBox::kCaptionId))->GetTitle();
            if (while_shown) {
                while_shown(*box);
            }
            if (click != 0) {
                MControl* button = box->GetControl(click);
                ASSERT_NE(button, nullptr);
                const CPoint c = box->ClientToScreen(button->GetRect().CenterPoint());
                ui.System().MoveMouse(c.x, c.y);
                ui.System().Press(kovrin::platform::MouseButton::Left, c.x, c.y);
                ui.System().Release(kovrin::platform::MouseButton::Left, c.x, c.y);
            }
        });
    }

    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
                out.push_back(e.path());
            }
        }
        return out;
    }

    std::string path;
    std::string damaged;
    CUIMessageBox* answered = nullptr;
    int boxes = 0;
    std::string message;
    std::string caption;
};

TEST_F(MainWindowDatabaseTest, CancelLeavesTheDamagedFileAndAsksNoMore) {
    AnswerNextBox(CUIMessageBox::kCancelId);
    Open();
    ui.Pump();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(caption, "Damaged database");
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_FALSE(database.IsOpen());
    EXPECT_EQ(ReadBytes(path), damaged);
    EXPECT_TRUE(KeptAside().empty());
}

TEST_F(MainWindowDatabaseTest, ConfirmKeepsTheFileAsideAndStartsANewDatabase) {
    AnswerNextBox(CUIMessageBox::kConfirmId);
    Open();
    ui.Pump();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(OpenBox(), nullptr);
    const auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0].string()), damaged);
    ASSERT_TRUE(database.IsOpen());
    EXPECT_EQ(database.path(), path);
    std::vector<ProfileRow> profiles;
    EXPECT_GT(database.LoadProfiles(profiles), 0);
    EXPECT_GE(database.GetActiveProfile(), 1);
}

// The keyboard shows up while the box is open: its device state closes the
// box, which comes back; confirming it syncs the keyboard with the new
// database.
TEST_F(MainWindowDatabaseTest, BoxClosedByTheDeviceStateAsksAgainAndConfirmingSyncsTheKeyboard) {
    Simulate(kModel);
    AnswerNextBox(0, [this](CUIMessageBox&) {
        // The first tasks find the keyboard; its state closes the box.
        for (int i = 0; i < 20 && !dlg->GetWorker()->Tasks().Empty(); ++i) {
            dlg->GetWorker()->RunCycle();
        }
        AnswerNextBox(CUIMessageBox::kConfirmId);
    });
    Open();
    ui.Pump();
    EXPECT_EQ(boxes, 2);
    ASSERT_TRUE(database.IsOpen());
    EXPECT_EQ(KeptAside().size(), 1u);
    // The full sync, and the lighting page's reload putting its stored state
    // on the keyboard.
    const std::vector<int> codes = dlg->GetWorker()->Tasks().Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), TASK_SYNC_ALL);
    for (std::size_t i = 1; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], TASK_SYNC_LIGHT);
    }
    keyboard->ClearRecords();
    RunWorker();
    // The sync's lighting reload queues the light tasks that follow it.
    const std::vector<TaskResult> results = dlg->GetWorker()->Results();
    const auto sync = std::find_if(results.rbegin(), results.rend(),
                                   [](const TaskResult& r) { return r.code == TASK_SYNC_ALL; });
    ASSERT_NE(sync, results.rend());
    EXPECT_TRUE(sync->Ok());
    for (auto after = results.rbegin(); after != sync; ++after) {
        EXPECT_EQ(after->code, TASK_SYNC_LIGHT);
    }
    bool slots_read = false;
    for (const RecordedReport& r : keyboard->Reports()) {
        slots_read |=
            r.kind == ReportKind::kSet && r.bytes.size() > 1 && r.bytes[1] == CMD_READ_SLOTS;
    }
    EXPECT_TRUE(slots_read) << "the keyboard was not synced with the new database";
}

} // namespace
} // namespace kovrin::test
