/*
 * Turns file bytes into the document's UTF-16 text and back again. DecodeFile reads the file in
 * pieces and lets TellEncoding choose the encoding from the first 1,024 bytes, or from the whole
 * file when it is shorter. The order is byte-order mark, then DeclaredEncoding, then UTF-8 for a
 * leading '<'. UTF-8 content is decoded as it arrives by Utf8Pieces and the raw bytes are
 * released; UTF-16 and other 8-bit content stay as bytes until the read ends. EncodeFile chooses
 * the encoding from the mark flags or the declaration, writes the file through
 * WriteFileAtomically, and logs each step to the XmlLog.
 */
#include "xml/XmlEncoding.h"

#include "base/Files.h"
#include "base/Utf.h"
#include "xml/XmlCodePages.h"
#include "xml/XmlDocument.h"
#include "xml/XmlMarkup.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace kovrin {
namespace {

using xml::NodeKind;
using xml::Text;

// How many leading bytes TellEncoding sees; the encoding is chosen once this many have arrived, or
// at the end of a shorter file.
constexpr std::size_t kDetectionPrefix = 1024;

// Folds only ASCII A-Z, so "Charset" equals "charset" while other units must match exactly; a size
// difference fails at once.
bool EqualsIgnoreCase(Text a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        x = x >= u'A' && x <= u'Z' ? static_cast<char16_t>(x + 32) : x;
        y = y >= u'A' && y <= u'Z' ? static_cast<char16_t>(y + 32) : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Value of the named attribute of the tag [name_end, tag_end), without
// entity decoding; found reports whether the attribute exists.
Text RawAttribute(Text text, std::size_t name_end, std::size_t tag_end, std::u16string_view name,
                  bool* found) {
    // Stays empty when no attribute of that name exists, so callers may compare it without
    // checking found.
    Text value;
    *found = false;
    xml::ForEachAttribute(text, name_end, tag_end, [&](const xml::AttributeSpan& a) {
        // Names compare without regard to ASCII case, so Encoding= and ENCODING= both match.
        if (!EqualsIgnoreCase(text.substr(a.name.begin, a.name.size()), name)) {
            return false;
        }
        *found = true;
        value = text.substr(a.value.begin, a.value.size());
        return true;
    });
    return value;
}

// "text/html; charset=windows-1252" -> "windows-1252".
Text CharsetOfContentType(Text content) {
    // Tries every position where seven units fit; a "charset" not followed by '=' is passed over.
    // Example: "text/html; charset = utf-8" skips the spaces around '=' and stops at the end,
    // giving "utf-8".
    for (std::size_t i = 0; i + 7 <= content.size(); ++i) {
        if (!EqualsIgnoreCase(content.substr(i, 7), u"charset")) {
            continue;
        }
        std::size_t p = i + 7;
        while (p < content.size() && xml::IsSpace(content[p])) {
            ++p;
        }
        if (p >= content.size() || content[p] != u'=') {
            continue;
        }
        ++p;
        while (p < content.size() && xml::IsSpace(content[p])) {
            ++p;
        }
        std::size_t end = p;
        while (end < content.size() && content[end] != u';' && !xml::IsSpace(content[end]) &&
               content[end] != u'"' && content[end] != u'\'') {
            ++end;
        }
        return content.substr(p, end - p);
    }
    return {};
}

// The shape test for UTF-8: every byte from 0x80 up leads a sequence whose
// length its bits 5, 4 and 3 give, and is followed by that many bytes from
// 0x80 up, all inside the data.
bool LooksLikeUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t follow;
        // The length comes from the lead byte's bits alone: 0xC3 has one follower, 0xE2 two, 0xF0
        // three, and 0xF8 and above fail.
        if (!(b & 0x20)) {
            follow = 1;
        } else if (!(b & 0x10)) {
            follow = 2;
        } else if (!(b & 0x08)) {
            follow = 3;
        } else {
            return false;
        }
        // A sequence cut off by the end of the data fails. Example: size 5 with a one-follower
        // lead at i = 4 leaves 1 <= 1.
        if (bytes.size() - i <= follow) {
            return false;
        }
        for (std::size_t k = 1; k <= follow; ++k) {
            if (static_cast<unsigned char>(bytes[i + k]) < 0x80) {
                return false;
            }
        }
        i += follow + 1;
    }
    return true;
}

std::u16string AsciiText(std::string_view text) {
    return XmlLog::Ascii(text);
}

std::u16string LogText(std::string_view utf8) {
    return Utf8ToUtf16(utf8);
}

} // namespace

std::string DeclaredEncoding(std::u16string_view text) {
    // Only a declaration at offset 0 counts. Its encoding value is returned even when empty or
    // missing; any other "<?" instruction falls through to the HTML scan.
    if (text.substr(0, 2) == u"<?") {
        const xml::Node node = xml::ScanNode(text, 0);
        if (node.kind == NodeKind::ProcessingInstruction &&
            text.substr(node.name.begin, node.name.size()) == u"xml") {
            bool found = false;
            const Text value = RawAttribute(text, node.name.end, node.end, u"encoding", &found);
            return Utf16ToUtf8(value);
        }
    }
    // The first start tag must be html or nothing is returned. After that, a meta charset
    // attribute wins over http-equiv, and the scan stops at </head> or at an unterminated node.
    // Comments and other nodes are stepped over through node.end.
    bool in_html = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lt = text.find(u'<', pos);
        if (lt == Text::npos) {
            break;
        }
        const xml::Node node = xml::ScanNode(text, lt);
        if (node.kind == NodeKind::Unterminated) {
            break;
        }
        const Text name = text.substr(node.name.begin, node.name.size());
        if (node.kind == NodeKind::StartTag) {
            if (!in_html) {
                if (!EqualsIgnoreCase(name, u"html")) {
                    return {};
                }
                in_html = true;
            } else if (EqualsIgnoreCase(name, u"meta")) {
                bool found = false;
                const Text charset =
                    RawAttribute(text, node.name.end, node.end, u"charset", &found);
                if (found && !charset.empty()) {
                    return Utf16ToUtf8(charset);
                }
                const Text equiv =
                    RawAttribute(text, node.name.end, node.end, u"http-equiv", &found);
                // equiv is empty when http-equiv is absent, so this test then fails.
                if (EqualsIgnoreCase(equiv, u"Content-Type")) {
                    const Text content =
                        RawAttribute(text, node.name.end, node.end, u"content", &found);
                    const Text result = CharsetOfContentType(content);
                    if (!result.empty()) {
                        return Utf16ToUtf8(result);
                    }
                }
            }
        } else if (node.kind == NodeKind::EndTag && in_html && EqualsIgnoreCase(name, u"head")) {
            break;
        }
        pos = node.end;
    }
    return {};
}

std::string DeclaredEncoding(std::string_view utf8) {
    return DeclaredEncoding(DecodeUtf8(utf8));
}

namespace {

// What the first bytes of a file say about its encoding.
struct FileEncoding {
    std::string name;
    // Bytes of the mark that decoding skips; 0 when there is none.
    std::size_t body = 0; // bytes of the byte-order mark
    std::uint32_t mark_flag = 0;
    bool utf16 = false;
    bool big_endian = false;
};

// Example: a prefix "<?xml version='1.0' encoding='ISO-8859-1'?>" gives the name "ISO-8859-1" and
// body 0. Without a mark, a declaration or a leading '<', the name stays empty and Decode8Bit
// tests the content.
FileEncoding TellEncoding(std::string_view prefix) {
    FileEncoding e;
    if (prefix.substr(0, 3) == "\xEF\xBB\xBF") {
        e = {"UTF-8", 3, kXmlUtf8Mark, false, false};
    } else if (prefix.substr(0, 2) == "\xFF\xFE") {
        e = {"UTF-16LE", 2, kXmlUtf16LeMark, true, false};
    } else if (prefix.substr(0, 2) == "\xFE\xFF") {
        e = {"UTF-16BE", 2, kXmlUtf16BeMark, true, true};
    } else {
        e.name = DeclaredEncoding(DecodeUtf8(prefix));
        if (e.name.empty() && !prefix.empty() && prefix[0] == '<') {
            e.name = "UTF-8";
        }
    }
    return e;
}

// UTF-8 decoded as it arrives, so that a large file is not held as bytes
// and as text at once. Each piece is decoded up to its last ASCII byte: a
// sequence never takes one in, so none is cut there.
class Utf8Pieces {
public:
    // Keeps a reference to text, which must outlive it; in DecodeFile, streamed is declared before
    // utf8 for this reason.
    explicit Utf8Pieces(std::u16string& text) : text_(text) {}

    void Take(std::string_view bytes) {
        // Zero bytes are counted and dropped before buffering, so they never reach the decoder.
        for (const char c : bytes) {
            if (c == '\0') {
                ++nulls_;
            } else {
                pending_.push_back(c);
            }
        }
        std::size_t end = pending_.size();
        // Trailing bytes from 0x80 up wait for the next piece. Example: a piece ending "a\xC3"
        // decodes "a" and keeps "\xC3" pending.
        while (end > 0 && static_cast<unsigned char>(pending_[end - 1]) >= 0x80) {
            --end;
        }
        text_ += DecodeUtf8(std::string_view(pending_).substr(0, end));
        pending_.erase(0, end);
    }
    void Finish() {
        // Decodes whatever is still pending, including a sequence cut off at the end of the file.
        text_ += DecodeUtf8(pending_);
        pending_.clear();
    }
    std::size_t nulls() const { return nulls_; }

private:
    std::u16string& text_;
    std::string pending_;
    std::size_t nulls_ = 0;
};

std::u16string DecodeUtf16(std::string_view content, bool big_endian, XmlLog& log,
                           std::string_view encoding) {
    // A last odd byte is no unit and is dropped.
    const std::size_t units = content.size() / 2;
    std::u16string text;
    text.reserve(units);
    std::size_t nulls = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const auto b0 = static_cast<unsigned char>(content[2 * i]);
        const auto b1 = static_cast<unsigned char>(content[2 * i + 1]);
        // Example: bytes 0x41 0x00 give U+0041 in little-endian, and 0x00 0x41 give it in
        // big-endian.
        const auto unit = static_cast<char16_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0);
        if (unit == 0) {
            ++nulls;
        } else {
            text.push_back(unit);
        }
    }
    // The logged length counts units before zero units are removed.
    log.Add("read", {{"encoding", AsciiText(encoding)}, {"length", XmlLog::Number(units)}});
    if (nulls != 0) {
        log.Add("nulls_removed", {{"count", XmlLog::Number(nulls)}});
    }
    if (big_endian) {
        log.Add("endian_swap");
    }
    return text;
}

// 8-bit content held whole: its encoding may have to be told from all of it.
std::u16string Decode8Bit(std::string& bytes, std::size_t body, std::string encoding, XmlLog& log) {
    // Zero bytes are dropped in place: a large file is not held twice.
    const std::size_t content_size = bytes.size() - body;
    bytes.erase(0, body);
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    // Example: 100 content bytes holding 4 zeros leave 96, so nulls is 4.
    const std::size_t nulls = content_size - bytes.size();
    const bool detect = encoding.empty();
    // Detection runs only when no name was found; when the test fails, the empty name goes to
    // DecodeBytes as it is.
    if (detect && LooksLikeUtf8(bytes)) {
        encoding = "UTF-8";
    }
    log.Add("read", {{"encoding", LogText(encoding)}, {"length", XmlLog::Number(content_size)}});
    if (nulls != 0) {
        log.Add("nulls_removed", {{"count", XmlLog::Number(nulls)}});
    }
    if (detect) {
        log.Add("utf8_detection");
    }
    return DecodeBytes(bytes, encoding);
}

} // namespace

bool DecodeFile(const std::string& path, std::u16string& text, XmlLog& log, std::uint32_t& flags,
                std::size_t max_bytes, std::string* error_text) {
    std::string bytes; // from the start; after the choice, only what is not streamed
    std::size_t total = 0;
    std::optional<FileEncoding> encoding;
    std::u16string streamed;
    std::optional<Utf8Pieces> utf8;
    // Runs once, either when 1,024 bytes are buffered or after the read. Each UTF-8 byte yields at
    // most one UTF-16 unit, so the content size bounds the streamed text. The buffered bytes after
    // the mark go to Utf8Pieces and the buffer is freed; any other encoding reserves the full size
    // for the bytes.
    const auto choose = [&](std::size_t size) {
        encoding = TellEncoding(std::string_view(bytes).substr(0, kDetectionPrefix));
        if (!encoding->utf16 && CodePageForName(encoding->name) == kCodePageUtf8) {
            streamed.reserve(size - std::min(size, encoding->body));
            utf8.emplace(streamed);
            utf8->Take(std::string_view(bytes).substr(encoding->body));
            bytes = std::string();
        } else {
            bytes.reserve(size);
        }
    };
    const auto take = [&](std::string_view piece, std::size_t size) {
        total += piece.size();
        if (utf8) {
            utf8->Take(piece);
            return;
        }
        // Before the encoding is known, only the detection prefix is reserved.
        if (bytes.empty()) {
            bytes.reserve(std::min(size, kDetectionPrefix));
        }
        bytes.append(piece);
        if (!encoding && bytes.size() >= kDetectionPrefix) {
            choose(size);
        }
    };
    std::string why;
    int error = 0;
    if (!ReadDataFileInPieces(path, max_bytes, take, &why, &error)) {
        // The log speaks the system's words; the caller gets the reason.
        log.AddFileError(std::strerror(error), error);
        if (error_text) {
            *error_text = why;
        }
        return false;
    }
    // A file shorter than the prefix, or an empty one, never triggered the choice during the read.
    if (!encoding) {
        choose(bytes.size());
    }
    // Only the mark bits are replaced. Example: flags 0x09 (ignore case with a UTF-16LE mark) and
    // a UTF-8 file with a mark give 0x0C.
    flags = (flags & ~kXmlMarkFlags) | encoding->mark_flag;
    if (encoding->body != 0) {
        log.Add("bom");
    }
    if (encoding->utf16) {
        // UTF-16 bytes were kept whole; body skips the mark.
        text = DecodeUtf16(std::string_view(bytes).substr(encoding->body), encoding->big_endian,
                           log, encoding->name);
        return true;
    }
    if (utf8) {
        utf8->Finish();
        log.Add("read", {{"encoding", LogText(encoding->name)},
                         {"length", XmlLog::Number(total - encoding->body)}});
        if (utf8->nulls() != 0) {
            log.Add("nulls_removed", {{"count", XmlLog::Number(utf8->nulls())}});
        }
        text = std::move(streamed);
    } else {
        text = Decode8Bit(bytes, encoding->body, encoding->name, log);
    }
    log.Add("converted_to", {{"encoding", u"UTF-16"}, {"length", XmlLog::Number(text.size())}});
    return true;
}

bool EncodeFile(const std::string& path, std::u16string_view text, std::uint32_t flags,
                XmlLog& log) {
    std::string encoding;
    std::string_view mark_bytes;
    // The mark flags are tested in the order UTF-8, UTF-16LE, UTF-16BE. Without any, an empty text
    // gets no encoding and becomes an empty file.
    if (flags & kXmlUtf8Mark) {
        encoding = "UTF-8";
        mark_bytes = "\xEF\xBB\xBF";
    } else if (flags & kXmlUtf16LeMark) {
        encoding = "UTF-16LE";
        mark_bytes = "\xFF\xFE";
    } else if (flags & kXmlUtf16BeMark) {
        encoding = "UTF-16BE";
        mark_bytes = "\xFE\xFF";
    } else if (!text.empty()) {
        encoding = DeclaredEncoding(text);
        if (encoding.empty()) {
            encoding = "UTF-8";
        }
        // 16-bit text without a mark could not be told from 8-bit text when
        // read again: a document that declares UTF-16 is written with one.
        const int declared = CodePageForName(encoding);
        if (declared == kCodePageUtf16Le) {
            mark_bytes = "\xFF\xFE";
        } else if (declared == kCodePageUtf16Be) {
            mark_bytes = "\xFE\xFF";
        }
    }
    const bool mark = !mark_bytes.empty();
    std::string data(mark_bytes);
    const int code_page = CodePageForName(encoding);
    const bool utf16 = code_page == kCodePageUtf16Le || code_page == kCodePageUtf16Be;
    const std::size_t mark_size = mark_bytes.size();
    bool loss = false;
    if (!text.empty()) {
        data += EncodeText(text, encoding, &loss);
    }
    // errno is cleared so that a failure which sets none is reported as EIO.
    errno = 0;
    if (!WriteFileAtomically(path, data)) {
        const int error = errno != 0 ? errno : EIO;
        log.AddFileError(std::strerror(error), error);
        return false;
    }
    if (mark) {
        log.Add("bom");
    }
    if (!text.empty()) {
        if (utf16) {
            if (code_page == kCodePageUtf16Be) {
                log.Add("endian_swap");
            }
        } else {
            log.Add("converted_from",
                    {{"encoding", u"UTF-16"}, {"length", XmlLog::Number(text.size())}});
            if (loss) {
                log.Add("conversion_loss");
            }
        }
    }
    // UTF-16 output is counted in text units, other output in encoded bytes without the mark.
    // Example: "é" written as UTF-8 counts 2.
    const std::size_t length = utf16 ? text.size() : data.size() - mark_size;
    log.Add("write", {{"encoding", LogText(encoding)}, {"length", XmlLog::Number(length)}});
    return true;
}

} // namespace kovrin
