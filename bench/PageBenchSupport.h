#pragma once
// A page on its own in a headless window, for the page benchmarks: a context
// that only holds the store and a host dialog with the page's container.

#include "services/Page.h"
#include "store/KeyboardDatabase.h"
#include "tessel/MDialog.h"
#include "tessel/controls/input/MTabLayout.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace kovrin::bench {

using namespace Tessel;

// A data folder with its db/ folder, removed with everything in it at the
// end; path() is empty when it could not be made.
class DataFolder {
public:
    DataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kovrin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern + "/";
            std::filesystem::create_directories(path_ + "db");
        }
    }
    ~DataFolder() {
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class Context : public PageContext {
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
    MWindow* Owner() override { return nullptr; }
    void SetKeyProfile(int) override {}
    void ReloadKeyAssignments() override {}
    void SetTabsEnabled(bool) override {}
    KeyboardDatabase database;
    ShownDeviceState device;
};

class Host : public MDialog {
public:
    MTabLayout* container = nullptr;
    void InitUI(CRect) override {
        container = dynamic_cast<MTabLayout*>(
            CreateControl("MTabLayout", 50, CRect(0, 0, 1280, 720), "", 1, 1));
    }
};

} // namespace kovrin::bench
