#pragma once
// The main window on a simulated keyboard with its lighting page: the
// notifications the page's controls send when the user works them, and the
// reports and rows they leave.

#include "tests/mainwindow/MainWindowTestSupport.h"

#include "device/CommandReports.h"
#include "device/DeviceTask.h"
#include "device/LightModes.h"
#include "device/SimulatedKeyboard.h"
#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MSlider.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kovrin::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr const char* kArc = "Kovrin Arc 87";        // family A
inline constexpr const char* kBolt = "Kovrin Bolt 104";     // family B, cable
inline constexpr const char* kAir = "Kovrin Bolt 87 Air:1"; // family B, 2.4 GHz

inline Bytes Head(const Bytes& b, std::size_t n = 8) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
}

class MainWindowLightTest : public MainWindowFixture {
protected:
    // The window on a simulated keyboard of the model, the keyboard's
    // records cleared; an earlier window and keyboard go first.
    void Start(const char* model) {
        if (dlg) {
            dlg.reset();
            manager.CloseAll();
        }
        Simulate(model);
        Open();
        RunWorker();
        ASSERT_TRUE(dlg->Shown().device_present);
        keyboard->ClearRecords();
    }

    const LightPageControls& C() const { return dlg->Lighting().Controls(); }

    // The notification a control sends when the user has worked it; the
    // worker runs during a wait dialog and then runs what is left.
    void Notify(Tessel::UINT id, Tessel::UINT code = Tessel::CN_CLICKED) {
        WorkerRunsDuringTheWait();
        EXPECT_EQ(dlg->OnMessage(id, code, 0, 0), 1) << "id " << id;
        RunWorker();
    }
    void ChooseMode(int mode) {
        ASSERT_GE(C().light_mode_list->SetCurData(mode), 0) << "mode " << mode << " not listed";
        Notify(ids::kLightModeList);
    }
    void MoveSlider(Tessel::UINT id, int value) {
        auto* slider = dynamic_cast<Tessel::MSlider*>(dlg->GetControl(id));
        ASSERT_NE(slider, nullptr);
        slider->SetProgress(value);
        Notify(id);
    }
    void ClickRadio(Tessel::UINT id) {
        auto* radio = dynamic_cast<Tessel::CRadioButton*>(dlg->GetControl(id));
        ASSERT_NE(radio, nullptr);
        radio->SetCheck(1);
        Notify(id);
    }
    // A key of the preview toggled with the brush, as a click on it does.
    void PaintKey(int key_code) {
        Tessel::KeyboardCtrl* view = C().light_view;
        const Tessel::COLORREF now = view->GetKeyColor(static_cast<std::uint32_t>(key_code));
        view->SetKeyColor(static_cast<std::uint32_t>(key_code),
                          now == 0 ? view->GetCustomColor() : 0);
        Notify(ids::kLightView);
    }

    // The set and output reports sent since the last call.
    std::vector<Bytes> Sent() {
        std::vector<Bytes> out;
        for (const RecordedReport& r : keyboard->Reports()) {
            if (r.kind != ReportKind::kGet) {
                out.push_back(r.bytes);
            }
        }
        keyboard->ClearRecords();
        return out;
    }
    std::vector<Bytes> SentHeads(std::size_t n = 8) {
        std::vector<Bytes> out;
        for (const Bytes& b : Sent()) {
            out.push_back(Head(b, n));
        }
        return out;
    }
    LightRow Row(int mode, int profile = 1) {
        LightRow row;
        EXPECT_TRUE(database.GetLight(profile, mode, row)) << "mode " << mode;
        return row;
    }
    // Every column of the profile's light rows, one text per row.
    std::vector<std::string> Rows(int profile = 1) {
        std::vector<LightRow> rows;
        database.LoadLights(profile, rows);
        std::vector<std::string> out;
        for (const LightRow& r : rows) {
            out.push_back(r.name + " " + std::to_string(r.light_id) + " " + std::to_string(r.mode) +
                          " " + std::to_string(r.brightness) + " " + std::to_string(r.speed) + " " +
                          std::to_string(r.direction) + " " + std::to_string(r.colorful) + " " +
                          std::to_string(r.colorindex) + " " + std::to_string(r.color_value) + " " +
                          std::to_string(r.config_func) + " " + std::to_string(r.status));
        }
        return out;
    }
    void ExpectNoViolations() {
        for (const Violation& v : keyboard->Violations()) {
            ADD_FAILURE() << v.text;
        }
    }
};

} // namespace kovrin::test
