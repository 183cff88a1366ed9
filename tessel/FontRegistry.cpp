#include "tessel/FontRegistry.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <atomic>
#include <cstdlib>

// Fontconfig keeps part of what it reads from an application font file (its
// character sets) past the destruction of the configuration, and nothing can
// free it. The leak checker (which reads this hook) is told to overlook
// allocations made inside fontconfig, and nothing else.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace Tessel {
namespace {
std::atomic<bool> g_private_only{false};
FontRegistry* g_instance = nullptr;
std::mutex g_instance_mutex;

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The family of the first face in a font file; empty when it is none.
std::string FileFamily(const std::string& path) {
    int count = 0;
    FcPattern* pattern =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (pattern == nullptr) {
        return {};
    }
    FcChar8* family = nullptr;
    std::string name;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
        name = reinterpret_cast<const char*>(family);
    }
    FcPatternDestroy(pattern);
    return name;
}

struct InstalledFace {
    std::string file;
    std::string family;
};

// The installed face the process's configuration picks for text in the
// language, when it covers the language; empty otherwise.
InstalledFace InstalledFaceFor(const std::string& language) {
    const auto* lang = reinterpret_cast<const FcChar8*>(language.c_str());
    FcConfig* installed = FcConfigReference(nullptr);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, lang);
    FcConfigSubstitute(installed, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(installed, pattern, &result);
    FcPatternDestroy(pattern);
    FcConfigDestroy(installed);
    InstalledFace face;
    if (match == nullptr) {
        return face;
    }
    FcLangSet* covered = nullptr;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    if (FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
        FcLangSetHasLang(covered, lang) == FcLangEqual &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
        face = {reinterpret_cast<const char*>(file), reinterpret_cast<const char*>(family)};
    }
    FcPatternDestroy(match);
    return face;
}

// The name the program's own faces of a family are asked for by; no
// installed font carries it.
std::string OwnFamily(const std::string& family) {
    return "Tessel " + family;
}

// Adds one of the program's font files to the configuration: a rule makes
// the faces read from it carry their own family name first.
bool AddOwnFile(FcConfig* config, const std::string& path, const std::string& family) {
    const std::string rule = "<fontconfig><match target=\"scan\"><test name=\"file\"><string>" +
                             XmlEscaped(path) +
                             "</string></test><edit name=\"family\" mode=\"prepend\"><string>" +
                             XmlEscaped(family) + "</string></edit></match></fontconfig>";
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rule.c_str()),
                                       FcFalse) != FcTrue) {
        return false;
    }
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}
} // namespace

namespace {
// At exit, after every window is gone: the font map, its caches and the
// configuration go, so leak checkers see only real leaks.
// The registry's own lock is taken after the instance lock is let go: text
// drawing holds the registry's lock while it looks the instance up.
void ReleaseFonts() {
    FontRegistry* instance = nullptr;
    {
        std::lock_guard lock(g_instance_mutex);
        instance = g_instance;
    }
    if (instance != nullptr) {
        instance->Release();
    }
}
} // namespace

FontRegistry& FontRegistry::Instance() {
    std::lock_guard lock(g_instance_mutex);
    if (g_instance == nullptr) {
        // Lives until the process ends: fonts are in use by every window.
        g_instance = new FontRegistry(g_private_only.load());
        std::atexit(ReleaseFonts);
    }
    return *g_instance;
}

void FontRegistry::Release() {
    std::lock_guard lock(mutex_);
    if (context_ != nullptr) {
        g_object_unref(context_);
        context_ = nullptr;
    }
    if (font_map_ != nullptr) {
        g_object_unref(font_map_);
        font_map_ = nullptr;
    }
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
        config_ = nullptr;
    }
}

void FontRegistry::UsePrivateFontsOnly() {
    g_private_only = true;
    FontRegistry* instance = nullptr;
    {
        std::lock_guard lock(g_instance_mutex);
        instance = g_instance;
    }
    if (instance != nullptr) {
        std::lock_guard inner(instance->mutex_);
        if (!instance->private_only_) {
            instance->private_only_ = true;
            instance->Rebuild();
        }
    }
}

FontRegistry::FontRegistry(bool private_only) : private_only_(private_only) {
    // Fontconfig reads the system's configuration once per process, on first
    // use. The font map starts a thread that uses it: reading it here first
    // leaves that thread nothing to read again.
    FcInit();
    font_map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    context_ = pango_font_map_create_context(font_map_);
    // Grey antialiasing without hinting: the same shapes on every screen.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    Rebuild();
}

void FontRegistry::Rebuild() {
    // The process's configuration (installed fonts), or an empty one.
    FcConfig* config = private_only_ ? FcConfigCreate() : FcConfigReference(nullptr);
    if (config == nullptr) {
        config = FcConfigCreate();
    }
    for (const auto& [file, family] : files_) {
        AddOwnFile(config, file, family);
    }
    for (const std::string& file : fallback_files_) {
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(font_map_), config);
    if (config_ != nullptr) {
        FcConfigDestroy(config_);
    }
    config_ = config; // the font map holds its own reference
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map_));
    pango_context_changed(context_);
}

std::string FontRegistry::AddFontFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (auto known = files_.find(path); known != files_.end()) {
        return known->second;
    }
    const std::string name = FileFamily(path);
    if (name.empty()) {
        return {};
    }
    const std::string own = OwnFamily(name);
    if (!AddOwnFile(config_, path, own)) {
        return {};
    }
    files_.emplace(path, own);
    families_.insert(own);
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map_));
    pango_context_changed(context_);
    return own;
}

std::string FontRegistry::AddFallbackFor(const std::string& language) {
    std::lock_guard lock(mutex_);
    const InstalledFace face = InstalledFaceFor(language);
    // The installed fonts are there already unless the fonts are private.
    if (!face.file.empty() && private_only_ && fallback_files_.insert(face.file).second) {
        FcConfigAppFontAddFile(config_, reinterpret_cast<const FcChar8*>(face.file.c_str()));
        pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map_));
        pango_context_changed(context_);
    }
    return face.family;
}

void FontRegistry::SetAlias(const std::string& name, const std::string& family) {
    std::lock_guard lock(mutex_);
    aliases_[name] = family;
}

std::string FontRegistry::Resolve(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = aliases_.find(name);
    return it == aliases_.end() ? name : it->second;
}

bool FontRegistry::HasFamily(const std::string& family) const {
    std::lock_guard lock(mutex_);
    if (families_.count(family) != 0) {
        return true;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(config_, pattern, objects);
    const bool found = set != nullptr && set->nfont > 0;
    if (set != nullptr) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace Tessel
