/*
 * Creates the pages' controls in a tab container in the program's look, each with an empty
 * rectangle that Place sets later. Every maker passes a null container through as null, and the
 * Area and Control templates also give null when the built control is not of the asked type, so
 * each styling step checks its pointer first. ApplyTexts sets language texts on controls found by
 * id, and ShowLayoutIn fills a keyboard view from a loaded layout.
 */
#include "services/PageControls.h"

#include "app/Language.h"
#include "device/KeyboardLayout.h"
#include "services/Theme.h"
#include "tessel/controls/CArea.h"
#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/input/MEdit.h"
#include "tessel/controls/input/MTabLayout.h"
#include "tessel/controls/keyboard/KeyboardCtrl.h"
#include "tessel/controls/lists/DListBox.h"
#include "tessel/controls/standard/CRadioButton.h"
#include "tessel/controls/standard/MButton.h"
#include "tessel/controls/standard/MSlider.h"
#include "tessel/controls/standard/MText.h"

namespace kovrin::page {

using namespace Tessel;

MControl* CreateArea(MTabLayout* page, const char* cls, UINT id, const char* title, int visible) {
    // CreateArea builds in the container's area layer and CreateControl in its control layer; they
    // differ only in the container call.
    return page == nullptr ? nullptr : page->CreateArea(cls, id, kEmptyRect, title, visible, 1);
}

MControl* CreateControl(MTabLayout* page, const char* cls, UINT id, const char* title,
                        int visible) {
    return page == nullptr ? nullptr : page->CreateControl(cls, id, kEmptyRect, title, visible, 1);
}

MText* Label(MTabLayout* page, UINT id, Color colour, int size, int visible) {
    // Labels and panels are built in the area layer; every other maker here uses the control
    // layer.
    auto* t = Area<MText>(page, "MText", id, "", visible);
    if (t != nullptr) {
        t->SetFont("Arial", size, 0);
        t->SetTextColor(colour);
        t->SetAlignment(0, 4);
    }
    return t;
}

MText* Label(MTabLayout* page, UINT id) {
    return Label(page, id, theme::kLabel);
}

CArea* Panel(MTabLayout* page, UINT id) {
    // The panel colour is drawn with a transparency ramp from 15 percent at the top to 35 at the
    // bottom.
    auto* a = Area<CArea>(page, "CArea", id);
    if (a != nullptr) {
        a->SetTransparent(theme::kPanelTransparencyTop, theme::kPanelTransparencyBottom,
                          theme::kPanelColour);
    }
    return a;
}

MButton* Button(MTabLayout* page, UINT id, int visible) {
    auto* b = Control<MButton>(page, "MButton", id, "", visible);
    if (b != nullptr) {
        b->SetImage("btn_apply.png", 4);
        b->SetFont("Arial", 14, 0);
    }
    return b;
}

MSlider* Slider(MTabLayout* page, UINT id, int maximum, int visible) {
    auto* s = Control<MSlider>(page, "MSlider", id, "", visible);
    if (s != nullptr) {
        s->SetImage("img_slider_back.png", 1);
        s->SetThumbImage("img_thumb.png");
        s->SetMaxProgress(maximum);
        // The labels and edit boxes beside the sliders say what they mean.
        s->SetShowText(0);
    }
    return s;
}

MComboBox* Combo(MTabLayout* page, UINT id, int visible) {
    auto* c = Control<MComboBox>(page, "MComboBox", id, "", visible);
    if (c != nullptr) {
        c->SetImage("img_combobox.png", 4);
        c->SetFont("Arial", 14, 0);
        c->SetTextColor(theme::kComboText);
    }
    return c;
}

MEdit* Edit(MTabLayout* page, UINT id, const char* text, int visible) {
    // The starting text is set after the edit box is styled.
    auto* e = Control<MEdit>(page, "MEdit", id, "", visible);
    if (e != nullptr) {
        e->SetImage("img_edit.png", 4);
        e->SetTextColor(theme::kWhite);
        e->SetEditBKColor(theme::kEditBackColour);
        e->SetEditText(text);
    }
    return e;
}

CColorButton* Swatch(MTabLayout* page, UINT id, const char* group, COLORREF colour, int visible) {
    auto* b = Control<CColorButton>(page, "CColorButton", id, "", visible);
    if (b != nullptr) {
        b->SetGroupName(group);
        b->SetColor(colour);
    }
    return b;
}

CRadioButton* Radio(MTabLayout* page, UINT id, const char* image, const char* group, bool checked) {
    auto* r = Control<CRadioButton>(page, "CRadioButton", id);
    if (r != nullptr) {
        r->SetImage(image, 8);
        r->SetGroupName(group);
        r->SetTextColor(theme::kWhite);
        r->SetFont("Arial", 14, 0);
        // Only a true value sets the check; false leaves the button as it was created.
        if (checked) {
            r->SetCheck(1);
        }
    }
    return r;
}

KeyboardCtrl* KeyView(MTabLayout* page, UINT id, int mode) {
    auto* v = Control<KeyboardCtrl>(page, "KeyboardCtrl", id);
    if (v != nullptr) {
        v->SetKeyboardCtrlMode(mode);
    }
    return v;
}

DListBox* List(MTabLayout* page, UINT id, bool editable) {
    auto* l = Control<DListBox>(page, "DListBox", id);
    if (l != nullptr) {
        l->SetImage("icon//icon_circle.png", 2);
        // Only an editable list gets the edit image and the in-place editor that StartRename
        // opens.
        if (editable) {
            l->SetEditImage("img_edit.png", 4);
            l->EnableShowEdit(1);
        }
        l->SetTextColor(theme::kWhite);
    }
    return l;
}

void Place(MControl* control, int left, int top, int right, int bottom) {
    if (control != nullptr) {
        control->SetRect(CRect(left, top, right, bottom));
    }
}

void ApplyTexts(const std::function<MControl*(UINT)>& find, std::span<const TextBinding> bindings) {
    for (const TextBinding& b : bindings) {
        // Controls that are not MControlFont, and ids the finder does not know, are skipped.
        auto* c = dynamic_cast<MControlFont*>(find(b.id));
        if (c == nullptr) {
            continue;
        }
        if (b.tooltip) {
            c->SetTooltip(GetText(b.text).c_str());
        } else {
            // A title is followed by UpdateControl(1); a tooltip is set without it.
            c->SetTitle(GetText(b.text));
            c->UpdateControl(1);
        }
    }
}

void ApplyTexts(MTabLayout* page, std::span<const TextBinding> bindings) {
    if (page != nullptr) {
        ApplyTexts([page](UINT id) { return page->GetControl(id); }, bindings);
    }
}

void ShowLayoutIn(KeyboardCtrl* view, const KeyboardLayout& layout, std::uint32_t view_page) {
    // When the layout does not show this page, the view keeps whatever it showed before.
    if (view == nullptr || !layout.ShowsPage(view_page)) {
        return;
    }
    // The old keys are cleared first, so none of a previous layout's keys stay behind.
    view->ClearItem();
    // Only a layout with a keyboard moves the view and sets its picture; without one the view
    // keeps its rectangle and picture, and only the keys change.
    if (layout.has_keyboard) {
        const KeyRect r = layout.KeyboardRect();
        view->SetRect(CRect(r.left, r.top, r.right, r.bottom));
        view->SetKeyboardImage(layout.KeyboardPicturePath());
        view->SetWidthAndHeight(layout.keyboard_width, layout.keyboard_height);
    }
    for (const KeyItem& key : layout.keys) {
        view->AddKeyItem(key.name, key.desc, static_cast<std::uint32_t>(key.code),
                         CRect(key.rect.left, key.rect.top, key.rect.right, key.rect.bottom),
                         key.icon);
    }
    // One redraw after every key has been added.
    view->Redraw();
}

void StartRename(DListBox* list) {
    // A negative current selection means no row is selected, so there is nothing to rename.
    if (list == nullptr || list->GetCurSel() < 0) {
        return;
    }
    // The list takes the focus before the editor is opened and the control is redrawn.
    list->SetControlFocus(1);
    list->ShowEdit();
    list->UpdateControl(1);
}

} // namespace kovrin::page
