/*
 * Reads the keyboard catalogue out of config.xml. LoadCatalogueFile loads and checks the file,
 * steps into its config root and hands the cursor to ReadCatalogue. ReadCatalogue walks each
 * keyboard element and, through ReadModes, that keyboard's mode children. A keyboard whose name or
 * device_info is unusable goes only into problems, and its modes are passed over. The lookup
 * helpers return the first match in the model vectors.
 */
#include "device/Catalogue.h"

#include "base/Files.h"
#include "base/WinNumbers.h"
#include "xml/XmlDocument.h"

#include <algorithm>

namespace kovrin {
namespace {

// Why the model cannot be used, or empty.
std::string ModelRefusal(const ModelRecord& model) {
    // The name is checked first, so a model failing both checks reports only the name.
    if (!IsSafeFolderName(model.name)) {
        return "its name is empty or not usable as a file name";
    }
    if (!IsSafeFolderName(model.layout_name)) {
        return "its device_info \"" + model.layout_name +
               "\" is empty or not a plain file name (no '/', NUL, \".\" or \"..\")";
    }
    return {};
}

// When EnterElement fails nothing was entered, so LeaveElement is skipped and the cursor stays on
// the keyboard element.
void ReadModes(XmlDocument& doc, const ModelRecord& model, bool usable, Catalogue& catalogue) {
    if (!doc.EnterElement()) {
        return;
    }
    while (doc.FindElement("mode")) {
        if (!usable) {
            continue;
        }
        ModelRecord mode;
        mode.name = doc.GetAttribute("product_name");
        // Each mode takes its keyboard's device type and layout name. Its name, ids, mode number,
        // description and interface pattern come from the mode element itself.
        mode.device_type = model.device_type;
        mode.layout_name = model.layout_name;
        mode.mode = ParseDecimal(doc.GetAttribute("value"));
        mode.vendor_id = ParseHex(doc.GetAttribute("vid"));
        mode.product_id = ParseHex(doc.GetAttribute("pid"));
        mode.description = doc.GetAttribute("desc");
        mode.interface_pattern = doc.GetAttribute("hid_interface");
        // The supported entry is copied from mode before mode is moved into modes; in the other
        // order it would copy moved-from strings.
        catalogue.supported.push_back({mode.vendor_id, mode.product_id, mode.name, mode.device_type,
                                       mode.mode, mode.interface_pattern});
        catalogue.modes.push_back(std::move(mode));
    }
    doc.LeaveElement();
}

} // namespace

bool ReadCatalogue(XmlDocument& doc, Catalogue& catalogue) {
    catalogue = Catalogue{};
    if (!doc.FindElement("device.info") || !doc.EnterElement()) {
        return false;
    }
    while (doc.FindElement("keyboard")) {
        ModelRecord model;
        model.name = doc.GetAttribute("name");
        model.device_type = ParseDecimal(doc.GetAttribute("device_type"));
        model.layout_name = doc.GetAttribute("device_info");
        const std::string refusal = ModelRefusal(model);
        if (!refusal.empty()) {
            catalogue.problems.push_back("model \"" + model.name + "\" refused: " + refusal);
        }
        // ReadModes runs before the model is moved into models, since it reads the model's device
        // type and layout name.
        ReadModes(doc, model, refusal.empty(), catalogue);
        if (refusal.empty()) {
            catalogue.models.push_back(std::move(model));
        }
    }
    doc.LeaveElement();
    return true;
}

bool LoadCatalogueFile(const std::string& path, Catalogue& catalogue, std::string* error) {
    catalogue = Catalogue{};
    XmlDocument doc;
    // Every early return leaves catalogue empty, as it was cleared above. An empty ReadError is
    // taken to mean the file was read but did not parse.
    if (!doc.LoadFile(path, kMaxConfigFileBytes)) {
        if (error != nullptr) {
            *error = doc.ReadError().empty() ? path + " is not well-formed XML"
                                             : "cannot read " + path + ": " + doc.ReadError();
        }
        return false;
    }
    if (const std::string beyond = doc.BeyondIndexWidths(); !beyond.empty()) {
        if (error != nullptr) {
            *error = path + " is not read: " + beyond;
        }
        return false;
    }
    if (!doc.FindElement("config") || !doc.EnterElement()) {
        if (error != nullptr) {
            *error = path + " has no config root element";
        }
        return false;
    }
    // The result is ignored: a config without device.info leaves the catalogue cleared and still
    // counts as loaded.
    ReadCatalogue(doc, catalogue);
    return true;
}

const ModelRecord* FindModelByType(const std::vector<ModelRecord>& models, int device_type) {
    const auto it = std::find_if(models.begin(), models.end(), [device_type](const auto& m) {
        return m.device_type == device_type;
    });
    // The pointer points into models and holds only while that vector is neither resized nor
    // destroyed.
    return it == models.end() ? nullptr : &*it;
}

const ModelRecord* FindModelByName(const std::vector<ModelRecord>& models, std::string_view name) {
    const auto it = std::find_if(models.begin(), models.end(),
                                 [name](const auto& m) { return m.name == name; });
    return it == models.end() ? nullptr : &*it;
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // Splits at each '/' or '\\' and rejects any component equal to "..". Example "a/../b": the
    // second component is ".." and the result is false; "a/..b" passes. The <= bound also checks
    // the component after the last separator, which may be empty.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

} // namespace kovrin
