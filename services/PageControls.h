#pragma once
// Building blocks of the pages: controls made in a page container in the
// program's look (each with an empty rectangle, placed later), placing, the
// texts a page binds to its controls, and filling a keyboard view with a
// layout.

#include "tessel/TesselTypes.h"

#include <cstdint>
#include <functional>
#include <span>

namespace Tessel {
class CArea;
class CColorButton;
class CRadioButton;
class DListBox;
class KeyboardCtrl;
class MButton;
class MComboBox;
class MControl;
class MEdit;
class MSlider;
class MTabLayout;
class MText;
} // namespace Tessel

namespace kovrin {

struct KeyboardLayout;

namespace page {

inline constexpr Tessel::CRect kEmptyRect;

// A control of the container's area layer or control layer; null when the
// container is null or the class could not be built.
Tessel::MControl* CreateArea(Tessel::MTabLayout* page, const char* cls, Tessel::UINT id,
                             const char* title, int visible);
Tessel::MControl* CreateControl(Tessel::MTabLayout* page, const char* cls, Tessel::UINT id,
                                const char* title, int visible);

template <class T>
T* Area(Tessel::MTabLayout* page, const char* cls, Tessel::UINT id, const char* title = "",
        int visible = 1) {
    return dynamic_cast<T*>(CreateArea(page, cls, id, title, visible));
}
template <class T>
T* Control(Tessel::MTabLayout* page, const char* cls, Tessel::UINT id, const char* title = "",
           int visible = 1) {
    return dynamic_cast<T*>(CreateControl(page, cls, id, title, visible));
}

Tessel::MText* Label(Tessel::MTabLayout* page, Tessel::UINT id, Tessel::Color colour, int size = 14,
                     int visible = 1);
// A label in the label colour.
Tessel::MText* Label(Tessel::MTabLayout* page, Tessel::UINT id);
Tessel::CArea* Panel(Tessel::MTabLayout* page, Tessel::UINT id);
Tessel::MButton* Button(Tessel::MTabLayout* page, Tessel::UINT id, int visible = 1);
// A slider from 0 to maximum, without value text.
Tessel::MSlider* Slider(Tessel::MTabLayout* page, Tessel::UINT id, int maximum, int visible = 1);
Tessel::MComboBox* Combo(Tessel::MTabLayout* page, Tessel::UINT id, int visible = 1);
Tessel::MEdit* Edit(Tessel::MTabLayout* page, Tessel::UINT id, const char* text, int visible = 1);
Tessel::CColorButton* Swatch(Tessel::MTabLayout* page, Tessel::UINT id, const char* group,
                             Tessel::COLORREF colour, int visible = 1);
Tessel::CRadioButton* Radio(Tessel::MTabLayout* page, Tessel::UINT id, const char* image,
                            const char* group, bool checked);
Tessel::KeyboardCtrl* KeyView(Tessel::MTabLayout* page, Tessel::UINT id, int mode);
Tessel::DListBox* List(Tessel::MTabLayout* page, Tessel::UINT id, bool editable);

// Sets the rectangle of a control that exists.
void Place(Tessel::MControl* control, int left, int top, int right, int bottom);

// A fixed text of a control: its title or its tooltip, by language text number.
struct TextBinding {
    Tessel::UINT id;
    int text;
    bool tooltip = false;
};
// Sets each bound text in the current language, on the controls `find` gives
// by id (null: skipped).
void ApplyTexts(const std::function<Tessel::MControl*(Tessel::UINT)>& find,
                std::span<const TextBinding> bindings);
// The same on the container's controls.
void ApplyTexts(Tessel::MTabLayout* page, std::span<const TextBinding> bindings);

// Shows the layout's keyboard picture and keys in a view; nothing when the
// layout does not show the view's page (a kPage... flag).
void ShowLayoutIn(Tessel::KeyboardCtrl* view, const KeyboardLayout& layout,
                  std::uint32_t view_page);

// Opens the in-place editor on the list's selected row (nothing without one).
void StartRename(Tessel::DListBox* list);

} // namespace page
} // namespace kovrin
