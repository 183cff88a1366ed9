#pragma once
// Looks at how the UI library sets text: the texts of a language file, and
// for one text in one of the library's fonts, how many characters have no
// glyph and which font files the glyphs come from.

#include "tessel/FontRegistry.h"
#include "tessel/Manager.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace font_probe {

// Every "number=text" entry of a language file, in file order.
inline std::vector<std::pair<std::string, std::string>> LanguageTexts(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '[' || line[0] == ';' || eq == std::string::npos) {
            continue;
        }
        texts.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return texts;
}

// A font as the library's controls ask for one: a name the registry
// resolves (a skin's "Arial", or a family the library added) and bold or not.
struct Font {
    std::string name;
    bool bold = false;
};

// The fonts the library draws text in: the process-wide font, regular and
// bold, and the key tips' font (resource 106), added as the library adds it.
inline std::vector<Font> LibraryFonts() {
    Tessel::FontRegistry& fonts = Tessel::FontRegistry::Instance();
    const std::string tips = fonts.AddFontFile(Tessel::Manager::GetResourcePath(106, "ttf", false));
    return {{Tessel::Manager::GetFontName(), false},
            {Tessel::Manager::GetFontName(), true},
            {tips, false}};
}

struct Layout {
    int unknown_glyphs = 0;
    std::set<std::string> files; // canonical paths
};

inline Layout Lay(const std::string& text, const Font& font, int pixels = 14) {
    Tessel::FontRegistry& fonts = Tessel::FontRegistry::Instance();
    std::lock_guard lock(fonts.Lock());
    PangoLayout* layout = pango_layout_new(fonts.Context());
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, fonts.Resolve(font.name).c_str());
    pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), -1);

    Layout result;
    result.unknown_glyphs = pango_layout_get_unknown_glyphs_count(layout);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(it);
        if (run == nullptr || !PANGO_IS_FC_FONT(run->item->analysis.font)) {
            continue;
        }
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(run->item->analysis.font));
        FcChar8* file = nullptr;
        if (pattern != nullptr && FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch) {
            std::error_code ec;
            const auto canonical =
                std::filesystem::weakly_canonical(reinterpret_cast<const char*>(file), ec);
            result.files.insert(canonical.string());
        }
    } while (pango_layout_iter_next_run(it));
    pango_layout_iter_free(it);
    g_object_unref(layout);
    return result;
}

// The program's own font files, canonical.
inline std::set<std::string> OwnFontFiles() {
    std::set<std::string> files;
    for (const std::string& f : {Tessel::Manager::GetProgramFolder() + "font/Arial.ttf",
                                 Tessel::Manager::GetProgramFolder() + "font/Arial-Bold.ttf",
                                 Tessel::Manager::GetResourcePath(106, "ttf", false)}) {
        std::error_code ec;
        files.insert(std::filesystem::weakly_canonical(f, ec).string());
    }
    return files;
}

} // namespace font_probe
