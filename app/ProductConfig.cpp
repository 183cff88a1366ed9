/*
 * Reads config.xml through an XmlDocument cursor: FindElement searches forward from where the
 * cursor stands, EnterElement steps into the element just found, and LeaveElement steps back out.
 * The device name comes from `software` directly under `config`. The software half is read after
 * `device.info`. The catalogue of the run is loaded once and then kept.
 */
#include "app/ProductConfig.h"

#include "app/DeviceName.h"
#include "app/Paths.h"
#include "xml/XmlDocument.h"

namespace kovrin {

bool ReadDeviceNameFromConfig(const std::string& config_path) {
    XmlDocument document;
    if (!document.LoadFile(config_path)) {
        return false;
    }
    // Only a `software` element inside `config` can give the name, and SetDeviceName's answer
    // becomes the return value.
    if (!document.FindElement("config") || !document.EnterElement() ||
        !document.FindElement("software")) {
        return false;
    }
    return SetDeviceName(document.GetAttribute("name"));
}

SoftwareInfo ReadSoftwareInfo(XmlDocument& document) {
    SoftwareInfo info;
    if (!document.FindElement("software")) {
        return info;
    }
    // Set before the children are read, so a `software` element with no children still counts as
    // found, with only its version filled in.
    info.found = true;
    info.version = document.GetAttribute("version");
    if (!document.EnterElement()) {
        return info;
    }
    // Each search goes on after the element found before it, so an element
    // out of order is not found.
    if (document.FindElement("website")) {
        info.website = document.GetAttribute("url");
    }
    if (document.FindElement("store")) {
        info.store = document.GetAttribute("url");
    }
    if (document.FindElement("upgrade")) {
        info.upgrade = document.GetAttribute("url");
    }
    if (document.FindElement("copyright")) {
        info.copyright = document.GetAttribute("info");
    }
    // Returns the cursor to the `config` level for the caller. It is skipped when EnterElement
    // failed, since nothing was entered then.
    document.LeaveElement();
    return info;
}

SoftwareInfo ReadSoftwareInfoFromConfig(const std::string& config_path) {
    XmlDocument document;
    if (!document.LoadFile(config_path) || !document.FindElement("config") ||
        !document.EnterElement()) {
        return {};
    }
    // The result is not checked, so a missing `device.info` does not stop the `software` search.
    document.FindElement("device.info");
    return ReadSoftwareInfo(document);
}

const Catalogue& CatalogueOfRun() {
    // A function-local static is initialised once, on the first call, even when several threads
    // call. A failed load is therefore never retried, and its error is kept in problems.
    static const Catalogue catalogue = [] {
        Catalogue c;
        std::string error;
        if (!LoadCatalogueFile(ConfigFilePath(), c, &error)) {
            c.problems.push_back(error);
        }
        return c;
    }();
    return catalogue;
}

} // namespace kovrin
