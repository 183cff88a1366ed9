// The picker control keeps its own item list (the UI library cannot reach
// the key functions); it must offer exactly the catalogue's codes and labels,
// in the same order.

#include "keys/KeyFunctions.h"
#include "tessel/controls/keyboard/KeyFuncControl.h"

#include <gtest/gtest.h>

using namespace kovrin;

namespace {

TEST(PickerAgreement, ThePickerOffersTheCatalogueCodesWithTheirLabels) {
    Tessel::KeyFuncControl picker(nullptr, 69, Tessel::CRect(0, 0, 960, 270), 1);
    picker.InitItemInfo();
    const std::vector<Tessel::KeyFuncItem> items = picker.GetItems();
    const auto codes = PickerCodes();
    ASSERT_EQ(items.size(), codes.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].code, codes[i].code) << "item " << i;
        EXPECT_EQ(items[i].label, codes[i].label) << "item " << i;
        EXPECT_EQ(items[i].value2, 0) << "item " << i;
        EXPECT_EQ(items[i].value3, 0) << "item " << i;
    }
}

} // namespace
