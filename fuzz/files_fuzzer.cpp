// Reads arbitrary bytes as each file the program reads from its folder: as an
// XML file from disk (byte-order marks, declared code pages, UTF-16), then as
// config.xml's catalogue and as a layout (row_col and rect parsing), and as a
// language file (decoding, lookup through the cache of read files). Checks
// what the readers promise about their results.

#include "app/IniFile.h"
#include "app/Language.h"
#include "base/Files.h"
#include "base/Utf.h"
#include "device/Catalogue.h"
#include "device/KeyboardLayout.h"
#include "device/LayoutLoader.h"
#include "xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The bytes as a regular file in memory, named by a path the readers open.
class MemoryFile {
public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("fuzz-file", MFD_CLOEXEC)) {
        Check(fd_ >= 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            Check(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

void ReadAsCatalogue(kovrin::XmlDocument& doc) {
    doc.Rewind();
    if (!doc.FindElement("config") || !doc.EnterElement()) {
        return;
    }
    kovrin::Catalogue catalogue;
    kovrin::ReadCatalogue(doc, catalogue);
    Check(catalogue.modes.size() == catalogue.supported.size());
    for (const kovrin::ModelRecord& model : catalogue.models) {
        Check(kovrin::IsSafeFolderName(model.name));
        Check(kovrin::IsSafeFolderName(model.layout_name));
    }
}

void ReadAsLayout(kovrin::XmlDocument& doc) {
    doc.Rewind();
    if (!doc.FindElement("device.info")) {
        return;
    }
    kovrin::KeyboardLayout layout;
    std::vector<std::string> warnings;
    kovrin::ReadLayout(doc, layout, warnings);
    Check(layout.row_count >= 0 && layout.row_count <= kovrin::kMatrixRows);
    Check(layout.col_count >= 0 && layout.col_count <= kovrin::kMatrixColumns);
    for (const kovrin::KeyItem& key : layout.keys) {
        Check(layout.key_index_map.count(key.code) == 1);
        Check(key.icon.empty() || kovrin::IsSafeRelativePath(key.icon));
        if (key.in_matrix) {
            const auto cell = kovrin::ParseRowCol(key.row_col);
            Check(cell.has_value() && kovrin::KeyMatrix::Inside(cell->row, cell->column));
        }
    }
}

// The one-pass index finds what the line-by-line lookup finds.
void ReadAsLanguageFile(std::string_view bytes, const std::string& path) {
    const std::string text = kovrin::DecodeIniBytes(bytes);
    const kovrin::IniIndex index(text);
    static const char* const kSections[] = {"KB.DIALOG", "kb.dialog", "settings", ""};
    static const char* const kKeys[] = {"1", "10", "400", "LCID", ""};
    for (const char* section : kSections) {
        for (const char* key : kKeys) {
            Check(index.Find(section, key) == kovrin::IniLookup(text, section, key));
        }
    }
    const kovrin::TextLookup lookup = kovrin::LookUpLanguageText(path, kovrin::kDialogSection, 400);
    Check(lookup.file_error.empty());
    if (lookup.text) {
        Check(kovrin::Utf8ToUtf16(*lookup.text).size() <= kovrin::kMaxTextUnits);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MemoryFile file(bytes);

    kovrin::XmlDocument doc;
    // The program reads only well-formed files; the readers are tried on
    // every document all the same.
    (void)doc.LoadFile(file.Path());
    Check(doc.ReadError().empty());
    (void)doc.ResultLog();
    (void)doc.BeyondIndexWidths();
    ReadAsCatalogue(doc);
    ReadAsLayout(doc);
    ReadAsLanguageFile(bytes, file.Path());
    return 0;
}
