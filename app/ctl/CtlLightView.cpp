/*
 * Records every value the lighting page gives its controls in maps keyed by control id, and
 * answers the page's reads from them, so a command can set values as a user would before the
 * page's handlers run. Checking a control unchecks the rest of its radio group.
 */
#include "app/ctl/CtlLightView.h"

namespace kovrin::ctl {

namespace {

// The radio group of a control: the buttons of which one is checked.
std::pair<unsigned int, unsigned int> GroupOf(unsigned int id) {
    // Each pair is the first and last id of a group, inclusive: two direction pairs, and eight
    // preset buttons each for on and off.
    const std::pair<unsigned int, unsigned int> groups[] = {
        {ids::kDirectionLeft, ids::kDirectionRight},
        {ids::kDirectionUp, ids::kDirectionDown},
        {ids::kPresetFirst, ids::kPresetFirst + 7},
        {ids::kPresetOffFirst, ids::kPresetOffFirst + 7},
    };
    for (const auto& g : groups) {
        if (id >= g.first && id <= g.second) {
            return g;
        }
    }
    // Area controls come in blocks of eight from kAreaFirst; the first of each block is left out
    // and the other seven form a group. With an id 10 past kAreaFirst, label is kAreaFirst + 8 and
    // the group runs from +9 to +15.
    if (id > ids::kAreaFirst && id <= ids::kAreaLast && (id - ids::kAreaFirst) % 8 != 0) {
        const unsigned int label = id - (id - ids::kAreaFirst) % 8;
        return {label + 1, label + 7};
    }
    return {id, id};
}

} // namespace

void CtlLightView::Check(unsigned int id, bool checked) {
    const auto [first, last] = GroupOf(id);
    // Unchecking touches only the id itself; checking clears the whole group first.
    for (unsigned int other = first; checked && other <= last; ++other) {
        checked_[other] = false;
    }
    checked_[id] = checked;
}

void CtlLightView::SetSliderRange(unsigned int id, int min, int max) {
    ranges_[id] = {min, max};
}

void CtlLightView::SetModeItems(const std::vector<LightListItem>& items) {
    mode_items_ = items;
    // A new list clears the selection, and 0 reads as none.
    selected_mode_ = 0;
}

void CtlLightView::SelectMode(int mode) {
    ChooseMode(mode);
}

bool CtlLightView::ChooseMode(int mode) {
    selected_mode_ = 0;
    // The loop does not stop at a match; a mode missing from the list leaves the selection at 0.
    for (const LightListItem& item : mode_items_) {
        if (item.data == mode) {
            selected_mode_ = mode;
        }
    }
    return selected_mode_ != 0;
}

void CtlLightView::ShowKeyColours(const std::vector<PreviewKey>& keys) {
    // Keys not in the list are shown black.
    PaintAll(0);
    for (const PreviewKey& shown : keys) {
        PaintKey(shown.key_code, shown.colour);
    }
}

bool CtlLightView::IsChecked(unsigned int id) const {
    const auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

int CtlLightView::SliderValue(unsigned int id) const {
    const auto it = sliders_.find(id);
    return it != sliders_.end() ? it->second : 0;
}

std::string CtlLightView::EditText(unsigned int id) const {
    const auto it = edits_.find(id);
    return it != edits_.end() ? it->second : "";
}

bool CtlLightView::Shown(unsigned int id) const {
    const auto it = shown_.find(id);
    return it != shown_.end() && it->second;
}

std::pair<int, int> CtlLightView::SliderRange(unsigned int id) const {
    const auto it = ranges_.find(id);
    return it != ranges_.end() ? it->second : std::pair<int, int>{0, 0};
}

void CtlLightView::SetKeys(const std::vector<int>& codes) {
    keys_.clear();
    for (int code : codes) {
        keys_.push_back({code, 0});
    }
}

bool CtlLightView::PaintKey(int code, std::uint32_t colour) {
    bool found = false;
    for (PreviewKey& key : keys_) {
        if (key.key_code == code) {
            key.colour = colour;
            found = true;
        }
    }
    return found;
}

void CtlLightView::PaintAll(std::uint32_t colour) {
    for (PreviewKey& key : keys_) {
        key.colour = colour;
    }
}

} // namespace kovrin::ctl
