#pragma once
// The main window's own controls, by control id: the frame, the tab bar, the
// page containers and the home page. The pages keep their controls
// themselves. The window creates them once and deletes them with itself;
// these are plain pointers, null when a class could not be built.

#include "tessel/TesselTypes.h"

#include <array>

namespace Tessel {
class BatteryCtrl;
class CArea;
class CDeviceCtrl;
class CImageButton;
class MPicture;
class MTabCtrl;
class MTabLayout;
class MText;
} // namespace Tessel

namespace kovrin {

// Control ids of the main window.
namespace ids {
// Frame.
inline constexpr Tessel::UINT kBackground = 30;
inline constexpr Tessel::UINT kBorderLeft = 31;
inline constexpr Tessel::UINT kBorderTop = 32;
inline constexpr Tessel::UINT kBorderRight = 33;
inline constexpr Tessel::UINT kBorderBottom = 34;
inline constexpr Tessel::UINT kPageBack = 35;
inline constexpr Tessel::UINT kCaption = 36;
inline constexpr Tessel::UINT kLogo = 37;
inline constexpr Tessel::UINT kProductLabel = 38;
inline constexpr Tessel::UINT kPageTitle = 39;
inline constexpr Tessel::UINT kPageIcon = 40;
inline constexpr Tessel::UINT kClose = 41;
inline constexpr Tessel::UINT kMinimize = 42;
inline constexpr Tessel::UINT kNothing43 = 43;
inline constexpr Tessel::UINT kWebsite = 44;
inline constexpr Tessel::UINT kShop = 45;
inline constexpr Tessel::UINT kBattery = 46;
inline constexpr Tessel::UINT kModeIcon = 47;
inline constexpr Tessel::UINT kTabBack = 48;
inline constexpr Tessel::UINT kTabs = 49;
inline constexpr Tessel::UINT kHomePage = 50;
inline constexpr Tessel::UINT kKeyPage = 51;
inline constexpr Tessel::UINT kLightPage = 52;
inline constexpr Tessel::UINT kMacroPage = 53;
inline constexpr Tessel::UINT kSettingsPage = 54;
// Home page.
inline constexpr Tessel::UINT kStatus = 55;
inline constexpr Tessel::UINT kDeviceSelector = 56;
inline constexpr Tessel::UINT kLegalLabel = 57;
inline constexpr Tessel::UINT kVersionLabel = 58;
} // namespace ids

// Item ids of the main tab bar, in tab order (index 0 to 4).
inline constexpr Tessel::UINT kTabHome = 0;
inline constexpr Tessel::UINT kTabKeys = 1;
inline constexpr Tessel::UINT kTabMacros = 2;
inline constexpr Tessel::UINT kTabLighting = 3;
inline constexpr Tessel::UINT kTabSettings = 5;
inline constexpr int kTabCount = 5;

struct KeyboardDef {
    // Frame.
    Tessel::MPicture* background = nullptr;
    std::array<Tessel::CArea*, 4> borders{}; // left, top, right, bottom (ids 31, 32, 33, 34)
    Tessel::CArea* page_back = nullptr;
    Tessel::MPicture* caption = nullptr;
    Tessel::MPicture* logo = nullptr;
    Tessel::MText* product_label = nullptr;
    Tessel::MText* page_title = nullptr;
    Tessel::MPicture* page_icon = nullptr;
    Tessel::BatteryCtrl* battery = nullptr;
    Tessel::MPicture* mode_icon = nullptr;
    Tessel::CImageButton* close_button = nullptr;
    Tessel::CImageButton* minimize_button = nullptr;
    Tessel::CImageButton* website_button = nullptr;
    Tessel::CImageButton* shop_button = nullptr;
    std::array<Tessel::MTabLayout*, kTabCount> pages{}; // containers 50..54
    Tessel::CArea* tab_back = nullptr;
    Tessel::MTabCtrl* tabs = nullptr;

    // Home page.
    Tessel::MText* status = nullptr;
    Tessel::CDeviceCtrl* device_selector = nullptr;
    Tessel::MText* legal_label = nullptr;
    Tessel::MText* version_label = nullptr;
};

} // namespace kovrin
