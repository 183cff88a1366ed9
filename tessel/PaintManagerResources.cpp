// The images and fonts of a window: its cache of skin and resource
// pictures, and the private font families it registers.

#include "tessel/FontRegistry.h"
#include "tessel/Manager.h"
#include "tessel/PaintManager.h"

#include <algorithm>

namespace Tessel {

// ---- images ----

ImgResInfo* PaintManager::AddImgResInfo(const std::string& fileName, int count) {
    // The cache key is the name exactly as given, before slashes are normalised, so "a\\b.png" and
    // "a/b.png" are loaded separately. A failed load returns nullptr and is not cached, so the
    // next call tries again.
    std::lock_guard lock(image_lock_);
    auto it = file_images_.find(fileName);
    if (it != file_images_.end()) {
        return it->second.get();
    }
    std::string path = fileName;
    // Sub-folders may be written with backslashes or doubled slashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    // One slash is erased per pass, so "a///b" becomes "a/b" after two passes.
    for (std::size_t p; (p = path.find("//")) != std::string::npos;) {
        path.erase(p, 1);
    }
    ImagePtr image = LoadImageFile(Manager::GetSkinFolder() + path);
    if (!image) {
        return nullptr;
    }
    auto info = std::make_unique<ImgResInfo>();
    // A count of 0 or less is treated as 1. The frame width is rounded down by integer division:
    // an image 100 wide with 3 frames gives frames 33 wide.
    info->count = count <= 0 ? 1 : count;
    info->frameWidth = image->Width() / info->count;
    info->frameHeight = image->Height();
    info->image = std::move(image);
    info->name = fileName;
    ImgResInfo* raw = info.get();
    file_images_[fileName] = std::move(info);
    return raw;
}

ImgResInfo* PaintManager::AddImgResInfo(unsigned resourceId, const std::string& type, int count,
                                        int fromApplication) {
    std::lock_guard lock(image_lock_);
    // Application and library resources are kept in separate maps, so the same id can be cached
    // once from each.
    auto& map = fromApplication != 0 ? app_images_ : lib_images_;
    auto it = map.find(resourceId);
    if (it != map.end()) {
        return it->second.get();
    }
    ImagePtr image =
        LoadImageFile(Manager::GetResourcePath(resourceId, type, fromApplication != 0));
    if (!image) {
        return nullptr;
    }
    auto info = std::make_unique<ImgResInfo>();
    info->count = count <= 0 ? 1 : count;
    info->frameWidth = image->Width() / info->count;
    info->frameHeight = image->Height();
    info->image = std::move(image);
    info->resourceId = resourceId;
    ImgResInfo* raw = info.get();
    map[resourceId] = std::move(info);
    return raw;
}

// The maps own the records, so clearing them invalidates every pointer handed out by
// AddImgResInfo.
void PaintManager::ClearImgResInfo() {
    std::lock_guard lock(image_lock_);
    file_images_.clear();
    app_images_.clear();
    lib_images_.clear();
}

// ---- fonts ----

std::string PaintManager::AddTempFont(const std::string& name, const std::string& filePath) {
    // The file is registered with the global registry and the alias is set before the name is
    // recorded; a file that yields no family records nothing.
    const std::string family = FontRegistry::Instance().AddFontFile(filePath);
    if (family.empty()) {
        return {};
    }
    FontRegistry::Instance().SetAlias(name, family);
    std::lock_guard lock(font_lock_);
    temp_fonts_[name] = family;
    return family;
}

std::string PaintManager::AddTempFont(const std::string& name, unsigned resourceId) {
    return AddTempFont(name, Manager::GetResourcePath(resourceId, "ttf", false));
}

// The family is recorded without any alias.
bool PaintManager::AddGDITempFont(unsigned resourceId) {
    const std::string path = Manager::GetResourcePath(resourceId, "ttf", false);
    const std::string family = FontRegistry::Instance().AddFontFile(path);
    if (family.empty()) {
        return false;
    }
    std::lock_guard lock(font_lock_);
    gdi_fonts_.push_back(family);
    return true;
}

// The name looked up comes from Manager::GetFontName(), not from the argument. A family the
// registry knows is cached under its own name. The lock is not held while the registry is asked.
std::string PaintManager::FindTempFont(const std::string&) {
    const std::string name = Manager::GetFontName();
    {
        std::lock_guard lock(font_lock_);
        auto it = temp_fonts_.find(name);
        if (it != temp_fonts_.end()) {
            return it->second;
        }
    }
    if (!FontRegistry::Instance().HasFamily(name)) {
        return {};
    }
    std::lock_guard lock(font_lock_);
    temp_fonts_[name] = name;
    return name;
}

// Only this manager's records are cleared; no call is made to FontRegistry.
void PaintManager::ClearTempFont() {
    std::lock_guard lock(font_lock_);
    temp_fonts_.clear();
    gdi_fonts_.clear();
}

} // namespace Tessel
