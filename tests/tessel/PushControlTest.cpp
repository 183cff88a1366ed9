// The press behaviour the push-like controls share (MPushControl), driven
// through the window on each of them: which look a step leaves and whether
// the gesture ends in a click.

#include "ControlsSupport.h"

#include "tessel/controls/colour/CColorButton.h"
#include "tessel/controls/devices/UpgradeButton.h"
#include "tessel/controls/input/MComboBox.h"
#include "tessel/controls/standard/MButton.h"

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace tessel_test;

namespace {

// The id every subject is created with. CodesOf(kId) collects the notifications the dialog
// received from it.
constexpr UINT kId = 70;
const CRect kRect(40, 40, 160, 76);
// The centre of kRect: (40 + 160) / 2 = 100 and (40 + 76) / 2 = 58. kOutside lies beyond the
// rectangle on both axes.
const CPoint kInside(100, 58);
const CPoint kOutside(300, 200);

// make builds the control with the dialog as parent. MakeSubject then hands it to the dialog with
// AddControl.
struct Subject {
    const char* name;
    MPushControl* (*make)(MObject* parent);
    // Whether presses and clicks reach the dialog as CN_PRESSED and
    // CN_CLICKED; the combo box tells nothing and opens its drop-down instead.
    bool notifies;
};

const Subject kSubjects[] = {
    {"Button", [](MObject* p) -> MPushControl* { return new MButton(p, kId, kRect, "", 1, 1); },
     true},
    {"StateButton",
     [](MObject* p) -> MPushControl* { return new UpgradeButton(p, kId, kRect, "", 1, 1); }, true},
    {"ComboBox", [](MObject* p) -> MPushControl* { return new MComboBox(p, kId, kRect, 1, 1); },
     false},
    {"ColorButton",
     [](MObject* p) -> MPushControl* { return new CColorButton(p, kId, kRect, 1, 1); }, true},
};

enum class Step { MoveIn, MoveOut, PressIn, PressOutside, ReleaseIn, ReleaseOut, Disable };

// pressed and clicked state whether a notifying subject should report CN_PRESSED and CN_CLICKED
// once all the steps have run.
struct Gesture {
    const char* name;
    // Each step with the look it leaves (0 normal, 1 hover, 2 pressed, 3 disabled).
    std::vector<std::pair<Step, int>> steps;
    bool pressed;
    bool clicked;
};

// Each gesture runs against every subject, so the looks listed here must hold for all four
// controls.
const Gesture kGestures[] = {
    {"PressAndReleaseInsideClicks",
     {{Step::MoveIn, 1}, {Step::PressIn, 2}, {Step::ReleaseIn, 1}},
     true,
     true},
    {"ReleaseOutsideDoesNotClick",
     {{Step::MoveIn, 1}, {Step::PressIn, 2}, {Step::ReleaseOut, 0}},
     true,
     false},
    {"MovingOutAndBackInKeepsThePress",
     {{Step::MoveIn, 1},
      {Step::PressIn, 2},
      {Step::MoveOut, 2},
      {Step::MoveIn, 2},
      {Step::ReleaseIn, 1}},
     true,
     true},
    {"DisabledIgnoresTheMouse",
     {{Step::Disable, 3}, {Step::MoveIn, 3}, {Step::PressIn, 3}, {Step::ReleaseIn, 3}},
     false,
     false},
    {"ReleaseInsideAfterAPressOutsideDoesNotClick",
     {{Step::PressOutside, 0}, {Step::MoveIn, 1}, {Step::ReleaseIn, 1}},
     false,
     false},
};

void PrintTo(const Subject& s, std::ostream* os) {
    *os << s.name;
}
void PrintTo(const Gesture& g, std::ostream* os) {
    *os << g.name;
}

class PushTest : public ControlsTest,
                 public ::testing::WithParamInterface<std::tuple<Subject, Gesture>> {
protected:
    MPushControl* MakeSubject(const Subject& subject) {
        MPushControl* control = subject.make(&dlg);
        dlg.AddControl(control);
        // The combo box is given one item before any gesture.
        if (auto* combo = dynamic_cast<MComboBox*>(control)) {
            combo->AddItem("Effect", 1);
        }
        // A press on the background must not start moving the window.
        dlg.EnableWndDrag(0);
        ui.Pump();
        return control;
    }
    // Pointer steps go through the dialog in its client coordinates. Disable pumps so that the
    // disabled look is in place before the next step.
    void Run(Step step, MPushControl& control) {
        switch (step) {
        case Step::MoveIn:
            ui.MoveTo(dlg, kInside.x, kInside.y);
            break;
        case Step::MoveOut:
            ui.MoveTo(dlg, kOutside.x, kOutside.y);
            break;
        case Step::PressIn:
            ui.Press(dlg, kInside.x, kInside.y);
            break;
        case Step::PressOutside:
            ui.Press(dlg, kOutside.x, kOutside.y);
            break;
        case Step::ReleaseIn:
            ui.Release(dlg, kInside.x, kInside.y);
            break;
        case Step::ReleaseOut:
            ui.Release(dlg, kOutside.x, kOutside.y);
            break;
        case Step::Disable:
            control.SetEnabled(0);
            ui.Pump();
            break;
        }
    }
    static bool IsOpenCombo(MPushControl& control) {
        // False for every control that is not a combo box.
        auto* combo = dynamic_cast<MComboBox*>(&control);
        return combo != nullptr && combo->IsOpen();
    }
};

TEST_P(PushTest, Gesture) {
    const auto& [subject, gesture] = GetParam();
    Open();
    MPushControl* control = MakeSubject(subject);
    for (std::size_t i = 0; i < gesture.steps.size(); ++i) {
        const auto [step, state] = gesture.steps[i];
        Run(step, *control);
        EXPECT_EQ(control->GetState(), state) << "after step " << i;
    }
    // The expected codes in order: CN_PRESSED comes before CN_CLICKED.
    std::vector<UINT> told;
    if (subject.notifies && gesture.pressed) {
        told.push_back(CN_PRESSED);
    }
    if (subject.notifies && gesture.clicked) {
        told.push_back(CN_CLICKED);
    }
    EXPECT_EQ(CodesOf(kId), told);
    // Only a non-notifying subject, the combo box, opens on a click. For the others both sides are
    // false.
    EXPECT_EQ(IsOpenCombo(*control), !subject.notifies && gesture.clicked);
}

// 4 subjects × 5 gestures = 20 cases, each named subject_gesture, for example
// Button_PressAndReleaseInsideClicks.
INSTANTIATE_TEST_SUITE_P(EachControl, PushTest,
                         ::testing::Combine(::testing::ValuesIn(kSubjects),
                                            ::testing::ValuesIn(kGestures)),
                         [](const ::testing::TestParamInfo<PushTest::ParamType>& param_info) {
                             return std::string(std::get<0>(param_info.param).name) + "_" +
                                    std::get<1>(param_info.param).name;
                         });

} // namespace
