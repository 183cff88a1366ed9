// kovrinctl catalogue on the shipped data and on broken data.

#include "app/Paths.h"
#include "app/ctl/CtlCommand.h"
#include "device/Catalogue.h"
#include "tests/device/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace kovrin::ctl {
// Declared here so the test can call the catalogue subcommand directly with its own context.
int RunCatalogue(CtlContext& context);
}

using namespace kovrin;
using kovrin::test::TempProgramFolder;

namespace {

struct CtlRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs the catalogue subcommand with args, collecting its output and error text in strings so each
// test can search them.
CtlRun RunCtl(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    ctl::CtlContext context{out, err, std::move(args)};
    const int code = ctl::RunCatalogue(context);
    return {code, out.str(), err.str()};
}

// Ends in a slash so file names can be appended directly.
const std::string kData = std::string(KOVRIN_SOURCE_DIR) + "/data/";

} // namespace

TEST(CatalogueCommand, ListsEveryShippedModelWithItsModes) {
    // Points the program folder at the source data, which the command is expected to read, and
    // clears it again at the end.
    SetProgramFolder(kData);
    kovrin::Catalogue catalogue;
    ASSERT_TRUE(LoadCatalogueFile(kData + "config.xml", catalogue, nullptr));
    ASSERT_GE(catalogue.models.size(), 3u);

    const CtlRun run = RunCtl({});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const ModelRecord& model : catalogue.models) {
        // Device types up to 200 print as family A and higher ones as family B, so 201 prints
        // family B.
        const std::string line = model.name + "  device type " + std::to_string(model.device_type) +
                                 "  family " + (model.device_type <= 200 ? "A" : "B") +
                                 "  layout " + model.layout_name + "\n";
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    for (const ModelRecord& mode : catalogue.modes) {
        char ids[16];
        // Ids print as four-digit lower-case hex, e.g. vendor 1 and product 0xA0 give 0001:00a0.
        std::snprintf(ids, sizeof ids, "%04x:%04x", static_cast<unsigned>(mode.vendor_id),
                      static_cast<unsigned>(mode.product_id));
        const std::string line = "  mode " + std::to_string(mode.mode) + "  " + ids + "  " +
                                 mode.interface_pattern + "  " + mode.description + "\n";
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }

    for (const ModelRecord& model : catalogue.models) {
        // Each model's layout view must name its layout, list the same page set and show a six-row
        // matrix.
        const CtlRun layout = RunCtl({"--layout", model.name});
        EXPECT_EQ(layout.code, 0) << layout.err;
        EXPECT_NE(layout.out.find("layout " + model.layout_name), std::string::npos);
        EXPECT_NE(layout.out.find("pages: 0x47 (keys, macros, lighting, third keyboard view)"),
                  std::string::npos)
            << layout.out;
        EXPECT_NE(layout.out.find("matrix: 6 rows x "), std::string::npos) << layout.out;
    }
    const CtlRun bolt = RunCtl({"--layout", "Kovrin Bolt 104"});
    EXPECT_NE(bolt.out.find("keys: 104\n"), std::string::npos) << bolt.out;
    EXPECT_NE(bolt.out.find("  7  Per-key colors (text 406)  0x131  brightness rgb colour per-key"),
              std::string::npos)
        << bolt.out;
    SetProgramFolder("");
}

TEST(CatalogueCommand, FailsClearlyWhenDataCannotBeRead) {
    // The temporary program folder has no config.xml yet, so the run fails with code 1 and names
    // the file.
    TempProgramFolder folder;
    CtlRun run = RunCtl({});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("config.xml"), std::string::npos) << run.err;

    // K's layout file is missing and Bad's path leaves its folder: the listing still exits 0 with
    // a warning for Bad, while K fails only when its layout is asked for.
    folder.Write("config.xml",
                 "<config><device.info><keyboard name=\"K\" device_type=\"201\" "
                 "device_info=\"missing\"/><keyboard name=\"Bad\" device_info=\"../x\"/>"
                 "</device.info></config>");
    run = RunCtl({});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("warning: model \"Bad\" refused"), std::string::npos) << run.err;

    run = RunCtl({"--layout", "K"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("missing.xml cannot be read"), std::string::npos) << run.err;
    run = RunCtl({"--layout", "Nobody"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("no model named \"Nobody\""), std::string::npos) << run.err;

    // Usage errors, --layout without a name or an unexpected argument, exit with 2, apart from
    // data errors, which exit with 1.
    EXPECT_EQ(RunCtl({"--layout"}).code, 2);
    EXPECT_EQ(RunCtl({"extra"}).code, 2);
}

// Each model lists the modes of its device type and layout, in file order,
// wherever in the file they are.
TEST(CatalogueCommand, ModesAreListedUnderEveryModelTheyBelongTo) {
    TempProgramFolder folder;
    folder.Write("config.xml", "<config><device.info>"
                               "<keyboard name=\"A\" device_type=\"201\" device_info=\"one\">"
                               "<mode value=\"0\" vid=\"1\" pid=\"A0\" desc=\"a0\"/></keyboard>"
                               "<keyboard name=\"B\" device_type=\"202\" device_info=\"one\">"
                               "<mode value=\"0\" vid=\"1\" pid=\"B0\" desc=\"b0\"/></keyboard>"
                               "<keyboard name=\"C\" device_type=\"201\" device_info=\"one\">"
                               "<mode value=\"1\" vid=\"1\" pid=\"C1\" desc=\"c1\"/></keyboard>"
                               "<keyboard name=\"D\" device_type=\"201\" device_info=\"two\"/>"
                               "</device.info></config>");
    const CtlRun run = RunCtl({});
    EXPECT_EQ(run.code, 0) << run.err;
    // With no hid_interface the pattern prints as (any interface); pid A0 is read as hex.
    const std::string a0 = "  mode 0  0001:00a0  (any interface)  a0\n";
    const std::string c1 = "  mode 1  0001:00c1  (any interface)  c1\n";
    const std::string b0 = "  mode 0  0001:00b0  (any interface)  b0\n";
    // A and C share type 201 and layout one, so both list a0 then c1; B differs in type and D in
    // layout, so D lists no mode.
    EXPECT_EQ(run.out, "A  device type 201  family B  layout one\n" + a0 + c1 +
                           "B  device type 202  family B  layout one\n" + b0 +
                           "C  device type 201  family B  layout one\n" + a0 + c1 +
                           "D  device type 201  family B  layout two\n");
}
