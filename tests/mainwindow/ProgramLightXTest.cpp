// The lighting page of the program itself on the test's X server: a mode
// chosen, the brightness moved and a key painted with the pointer; the trace
// and the database hold what the page tests predict, and a picture of the
// painted key is kept.

#include "tests/mainwindow/ProgramXTestSupport.h"

namespace {

using namespace program_x;
namespace fs = std::filesystem;

// In window coordinates: the navigation bar's Lighting entry, the first and
// the sixth (per-key) items of the mode list, the brightness slider near its
// left end, and key A of the keyboard picture.
constexpr int kLightingTab[2] = {40, 330};
constexpr int kFirstMode[2] = {147, 69};
constexpr int kPerKeyMode[2] = {147, 270};
constexpr int kBrightnessLow[2] = {445, 467};
constexpr int kKeyA[2] = {469, 307};
constexpr int kKeyAArea[4] = {447, 287, 492, 328};
constexpr int kKeySArea[4] = {495, 287, 540, 328};

class ProgramLightXTest : public ProgramXTest {};

TEST_F(ProgramLightXTest, ModeBrightnessAndAPaintedKeyReachTheKeyboardAndTheStore) {
    ProgramFolder folder(UniqueName("Kovrin Light"));
    ASSERT_TRUE(folder.Ok());
    TempDir logs;
    const std::string trace = logs / "trace.txt";
    auto program = Start(folder, {"--simulate-fresh", "Kovrin Arc 87", "--trace", trace});
    const Window w = MainWindow(folder.Name());
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(WaitFor(10000, [&] { return !ReadBytes(trace).empty(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const XRectangle at = screen_.Frame(w);
    const auto click = [&](const int(&p)[2]) {
        screen_.MoveTo(at.x + p[0], at.y + p[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen_.Click(at.x + p[0], at.y + p[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    };
    const auto sent = [&](const std::string& head) {
        return WaitFor(10000, [&] { return ReadBytes(trace).find(head) != std::string::npos; });
    };
    const std::string db = (fs::path(user_.dir().path()) / "data" / (folder.Name() + " Files") /
                            "db" / "Kovrin Arc 87_data_v1.db")
                               .string();

    click(kLightingTab);
    click(kFirstMode);
    EXPECT_TRUE(sent("cmd write 00 88 00 01 ")) << ReadBytes(trace);
    EXPECT_EQ(QueryRow(db, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"), "1");
    click(kBrightnessLow);
    EXPECT_TRUE(sent("cmd write 00 89 ")) << ReadBytes(trace);
    const std::string brightness =
        QueryRow(db, "SELECT brightness FROM t_light_data WHERE profile = 1 AND mode = 1");
    EXPECT_TRUE(brightness == "1" || brightness == "2") << brightness;

    click(kPerKeyMode);
    EXPECT_TRUE(sent("cmd write 00 88 00 06 ")) << ReadBytes(trace);
    click(kKeyA);
    EXPECT_TRUE(WaitFor(10000, [&] {
        const std::string t = ReadBytes(trace);
        std::size_t n = 0;
        for (auto p = t.find("cmd write 00 8b"); p != std::string::npos;
             p = t.find("cmd write 00 8b", p + 1)) {
            ++n;
        }
        return n >= 8;
    })) << ReadBytes(trace);
    EXPECT_EQ(QueryRow(db, "SELECT key_rgb FROM t_key_light_data WHERE light_id = 128 AND "
                           "key_code = 4"),
              "255");
    EXPECT_EQ(QueryRow(db, "SELECT count(*) FROM t_key_light_data WHERE light_id = 128 AND "
                           "key_rgb <> 0"),
              "1");

    screen_.Park();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_GT(screen_.RedPixels(w, kKeyAArea[0], kKeyAArea[1], kKeyAArea[2], kKeyAArea[3]), 40)
        << "key A shows no red outline";
    EXPECT_EQ(screen_.RedPixels(w, kKeySArea[0], kKeySArea[1], kKeySArea[2], kKeySArea[3]), 0);
    EXPECT_TRUE(screen_.SavePng(w, std::string(KOVRIN_ARTIFACT_DIR) + "/lighting-painted-key.png"));

    EXPECT_EQ(Quit(folder, 610), 0);
    EXPECT_EQ(program->Wait(10000), std::optional<int>(0));
}

} // namespace
