/*
 * Holds an XML text as UTF-16 together with an index of element records built by Parse after each
 * load. Record 0 stands for the document: its first_child is the first top-level element, and 0
 * also means "none" in every link. A cursor of three indices walks the tree. FindElement moves
 * across siblings, EnterElement goes down, and LeaveElement goes up and remembers where it came
 * from. Edits go through Splice, which rewrites the text in place and shifts the offsets of later
 * records rather than parsing again. It also bumps generation_, which tells AttributesOf to drop
 * its cached attribute list.
 */
#include "xml/XmlDocument.h"

#include "base/Utf.h"
#include "xml/XmlCodePages.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlEntities.h"
#include "xml/XmlMarkup.h"

#include <algorithm>
#include <cstdint>

namespace kovrin {
namespace {

// Offsets and lengths are 32-bit; texts stay well below that.
constexpr std::size_t kMaxTextUnits = 0x7FFF0000;

// An element name must start with a name-start character and contain no character that ends a
// name.
bool IsElementName(std::u16string_view name) {
    if (name.empty() || !xml::IsNameStart(name[0])) {
        return false;
    }
    for (const char16_t c : name) {
        if (xml::EndsName(c)) {
            return false;
        }
    }
    return true;
}

// Attribute names are checked more loosely than element names: any non-empty run without a
// run-ending character, quote or '<' is accepted.
bool IsAttributeName(std::u16string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char16_t c : name) {
        if (xml::detail::EndsRun(c) || c == u'"' || c == u'\'' || c == u'<') {
            return false;
        }
    }
    return true;
}

// Only ASCII letters are folded, so with case ignored, non-ASCII names must still match exactly.
char16_t Fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

} // namespace

// Record 0 exists from the start, so WellFormed and the cursor links can read it before anything
// is loaded.
XmlDocument::XmlDocument() {
    index_.emplace_back();
}

// Puts the cursor before the first top-level element, so the next FindElement searches the top
// level from its start.
void XmlDocument::ResetCursor() {
    parent_ = current_ = child_ = 0;
}

// Text that is too long leaves the document unchanged. Text that is not well-formed is still kept
// and parsed, and only the return value reports it.
bool XmlDocument::SetText(std::string_view utf8) {
    log_.Clear();
    std::u16string text = DecodeUtf8(utf8);
    if (text.size() > kMaxTextUnits) {
        return false;
    }
    text_ = std::move(text);
    Parse();
    return WellFormed();
}

bool XmlDocument::LoadFile(const std::string& path, std::size_t max_bytes) {
    log_.Clear();
    read_error_.clear();
    std::u16string text;
    // DecodeFile works on a copy of the flags, so a failed read changes neither the text nor the
    // flags.
    std::uint32_t flags = flags_;
    if (!DecodeFile(path, text, log_, flags, max_bytes, &read_error_)) {
        return false;
    }
    if (text.size() > kMaxTextUnits) {
        read_error_ = "its text is too long";
        return false;
    }
    text_ = std::move(text);
    flags_ = flags;
    Parse();
    return WellFormed();
}

bool XmlDocument::SaveFile(const std::string& path) {
    log_.Clear();
    return EncodeFile(path, text_, flags_, log_);
}

// Requires exactly one top-level element and no error noted while parsing. With two top-level
// elements, the root has a next sibling and this returns false.
bool XmlDocument::WellFormed() const {
    const std::uint32_t root = index_[0].first_child;
    return root != 0 && index_[root].next_sibling == 0 && !ill_formed_;
}

// Names the first limit exceeded, checking nesting level first, then start tags, then end tags,
// and returns an empty string if all fit. The limits are the largest 16-, 22- and 10-bit values.
// Example: a depth of 70000 gives "elements nest to level 70000 (at most 65535)".
std::string XmlDocument::BeyondIndexWidths() const {
    constexpr std::uint32_t kMaxLevel = 65'535;
    constexpr std::uint32_t kMaxStartTag = 4'194'303;
    constexpr std::uint32_t kMaxEndTag = 1'023;
    std::uint32_t level = 0;
    std::uint32_t start_tag = 0;
    std::uint32_t end_tag = 0;
    for (std::size_t i = 1; i < index_.size(); ++i) {
        level = std::max(level, index_[i].level);
        start_tag = std::max(start_tag, index_[i].start_tag_length);
        end_tag = std::max(end_tag, index_[i].end_tag_length);
    }
    const auto over = [](const char* what, std::uint32_t value, const char* unit,
                         std::uint32_t limit) {
        return std::string(what) + std::to_string(value) + unit + " (at most " +
               std::to_string(limit) + ")";
    };
    if (level > kMaxLevel) {
        return over("elements nest to level ", level, "", kMaxLevel);
    }
    if (start_tag > kMaxStartTag) {
        return over("a start tag is ", start_tag, " characters long", kMaxStartTag);
    }
    if (end_tag > kMaxEndTag) {
        return over("an end tag is ", end_tag, " characters long", kMaxEndTag);
    }
    return {};
}

std::string XmlDocument::ResultLog() const {
    return Utf16ToUtf8(log_.Text());
}

std::string XmlDocument::Text() const {
    return Utf16ToUtf8(text_);
}

void XmlDocument::SetIgnoreCase(bool ignore_case) {
    flags_ = ignore_case ? flags_ | kXmlIgnoreCase : flags_ & ~kXmlIgnoreCase;
}

// The view points into text_, so any later edit makes it invalid.
std::u16string_view XmlDocument::ElementName(std::uint32_t element) const {
    const Record& r = index_[element];
    const xml::Span name = xml::TagName(text_, r.start + 1, r.start + r.start_tag_length);
    return std::u16string_view(text_).substr(name.begin, name.size());
}

bool XmlDocument::NameEquals(std::size_t name_begin, std::size_t name_end,
                             std::u16string_view name) const {
    const std::u16string_view have =
        std::u16string_view(text_).substr(name_begin, name_end - name_begin);
    if (have.size() != name.size()) {
        return false;
    }
    if (!(flags_ & kXmlIgnoreCase)) {
        return have == name;
    }
    for (std::size_t i = 0; i < have.size(); ++i) {
        if (Fold(have[i]) != Fold(name[i])) {
            return false;
        }
    }
    return true;
}

// A name with any non-ASCII byte is decoded and compared as UTF-16. A plain ASCII name is compared
// byte for unit, with no allocation.
bool XmlDocument::NameEquals(std::size_t name_begin, std::size_t name_end,
                             std::string_view utf8) const {
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return NameEquals(name_begin, name_end, std::u16string_view(DecodeUtf8(utf8)));
        }
    }
    if (name_end - name_begin != utf8.size()) {
        return false;
    }
    const bool fold = (flags_ & kXmlIgnoreCase) != 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char16_t have = text_[name_begin + i];
        const auto want = static_cast<char16_t>(utf8[i]);
        if (have != want && (!fold || Fold(have) != Fold(want))) {
            return false;
        }
    }
    return true;
}

// The search starts after the current element, or at the first child of the parent if there is
// none. Repeated calls with one name therefore step through every match in order. An empty name
// takes the next sibling, and a name starting with '/' never matches. If nothing matches, the
// cursor does not move.
bool XmlDocument::FindElement(std::string_view name) {
    const std::string_view wanted = name;
    if (!wanted.empty() && wanted[0] == '/') {
        return false;
    }
    std::uint32_t e = current_ != 0 ? index_[current_].next_sibling : index_[parent_].first_child;
    for (; e != 0; e = index_[e].next_sibling) {
        if (wanted.empty()) {
            break;
        }
        const Record& r = index_[e];
        const xml::Span n = xml::TagName(text_, r.start + 1, r.start + r.start_tag_length);
        if (NameEquals(n.begin, n.end, wanted)) {
            break;
        }
    }
    if (e == 0) {
        return false;
    }
    current_ = e;
    child_ = 0;
    return true;
}

// The new current element is child_, which is either the child last left through LeaveElement or
// 0, meaning before the first child. A following FindElement therefore continues after that child.
bool XmlDocument::EnterElement() {
    if (current_ == 0) {
        return false;
    }
    parent_ = current_;
    current_ = child_;
    child_ = 0;
    return true;
}

// The element being left is kept as child_, so the next EnterElement returns to it.
bool XmlDocument::LeaveElement() {
    if (parent_ == 0) {
        return false;
    }
    child_ = current_;
    current_ = parent_;
    parent_ = index_[parent_].parent;
    return true;
}

std::string XmlDocument::CurrentName() const {
    return current_ == 0 ? std::string() : Utf16ToUtf8(ElementName(current_));
}

std::optional<XmlElementInfo> XmlDocument::CurrentElement() const {
    if (current_ == 0) {
        return std::nullopt;
    }
    const Record& r = index_[current_];
    XmlElementInfo info;
    info.start = r.start;
    info.length = r.length;
    info.start_tag_length = r.start_tag_length;
    info.end_tag_length = r.end_tag_length;
    info.level = r.level;
    info.not_ended = (r.flags & kNotEnded) != 0;
    info.empty_tag = (r.flags & kEmptyTag) != 0;
    return info;
}

int XmlDocument::CurrentLevel() const {
    return current_ == 0 ? -1 : static_cast<int>(index_[current_].level);
}

int XmlDocument::ParentLevel() const {
    return parent_ == 0 ? -1 : static_cast<int>(index_[parent_].level);
}

// The parsed attributes of a single element are cached and rebuilt only when another element is
// asked for or the text has changed. The returned reference is valid only until the next call.
const std::vector<xml::AttributeSpan>& XmlDocument::AttributesOf(std::uint32_t element) const {
    if (attributes_element_ != element || attributes_generation_ != generation_) {
        attributes_.clear();
        const Record& r = index_[element];
        const std::size_t tag_end = r.start + r.start_tag_length;
        const xml::Span tag_name = xml::TagName(text_, r.start + 1, tag_end);
        // Returning false from the callback keeps ForEachAttribute going over every attribute.
        xml::ForEachAttribute(text_, tag_name.end, tag_end, [&](const xml::AttributeSpan& a) {
            attributes_.push_back(a);
            return false;
        });
        attributes_element_ = element;
        attributes_generation_ = generation_;
    }
    return attributes_;
}

// The first attribute with a matching name wins. A missing attribute and an empty value both give
// "". Entities are decoded only if the value contains '&'.
std::string XmlDocument::GetAttribute(std::string_view name) const {
    if (current_ == 0) {
        return {};
    }
    // Names are nearly always ASCII: compare those without converting.
    bool ascii = true;
    for (const char c : name) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    const std::u16string wide = ascii ? std::u16string() : DecodeUtf8(name);
    const std::size_t wanted_size = ascii ? name.size() : wide.size();
    for (const xml::AttributeSpan& a : AttributesOf(current_)) {
        // The size in UTF-16 units is checked first as a cheap filter before the names are
        // compared.
        if (a.name.size() != wanted_size ||
            !(ascii ? NameEquals(a.name.begin, a.name.end, name)
                    : NameEquals(a.name.begin, a.name.end, std::u16string_view(wide)))) {
            continue;
        }
        const std::u16string_view raw =
            std::u16string_view(text_).substr(a.value.begin, a.value.size());
        return raw.find(u'&') == std::u16string_view::npos ? Utf16ToUtf8(raw)
                                                           : Utf16ToUtf8(DecodeEntities(raw));
    }
    return {};
}

bool XmlDocument::Splice(std::size_t pos, std::size_t removed, std::u16string_view insert,
                         std::uint32_t inside) {
    if (pos > text_.size() || removed > text_.size() - pos) {
        return false;
    }
    const std::size_t new_size = text_.size() - removed + insert.size();
    if (new_size > kMaxTextUnits) {
        return false;
    }
    // Extra capacity, half as much again plus 128 units, keeps a series of small edits from
    // reallocating each time.
    if (new_size > text_.capacity()) {
        text_.reserve(new_size + new_size / 2 + 128);
    }
    text_.replace(pos, removed, insert);
    ++generation_;
    // Sizes fit in 32 bits, so the difference wraps correctly in unsigned
    // arithmetic whichever way it goes.
    const auto delta = static_cast<std::uint32_t>(insert.size() - removed);
    for (std::size_t i = 1; i < index_.size(); ++i) {
        // Records that start at or after pos are moved, including an element that begins exactly
        // where text is inserted in front of it.
        if (index_[i].start >= pos) {
            index_[i].start += delta;
        }
    }
    // Only inside and the elements around it contain the edit, so only their lengths change. An
    // inside of 0 changes none, and record 0's length is set from the text instead.
    for (std::uint32_t e = inside; e != 0; e = index_[e].parent) {
        index_[e].length += delta;
    }
    index_[0].length = static_cast<std::uint32_t>(text_.size());
    return true;
}

// The value is entity-encoded and put in double quotes. An existing attribute with a value has its
// value token replaced. An existing bare name gets ="..." added after it. A new attribute is added
// after the last one, for example setting y to 2 in <a x=1> inserts ` y="2"`.
bool XmlDocument::SetAttribute(std::string_view name, std::string_view value) {
    if (current_ == 0) {
        return false;
    }
    const std::u16string wanted = DecodeUtf8(name);
    if (!IsAttributeName(wanted)) {
        return false;
    }
    std::u16string quoted(1, u'"');
    quoted += EncodeEntities(DecodeUtf8(value), true);
    quoted += u'"';
    Record& r = index_[current_];
    const std::size_t tag_end = r.start + r.start_tag_length;
    const xml::Span tag_name = xml::TagName(text_, r.start + 1, tag_end);
    bool found = false;
    xml::AttributeSpan match; // the attribute found, else the last one
    bool any = false;
    const std::size_t last_end =
        xml::ForEachAttribute(text_, tag_name.end, tag_end, [&](const xml::AttributeSpan& a) {
            found = NameEquals(a.name.begin, a.name.end, wanted);
            match = a;
            any = true;
            // Returning true stops ForEachAttribute at the first attribute with that name.
            return found;
        });
    std::size_t pos;
    std::size_t removed = 0;
    std::u16string insert;
    if (found && match.has_value) {
        pos = match.token.begin;
        removed = match.token.size();
        insert = quoted;
    } else if (found) {
        pos = match.name.end;
        insert = u"=" + quoted;
    } else {
        pos = last_end;
        insert = u" " + wanted + u"=" + quoted;
        if (any && match.has_value && match.token.size() == 0 && match.token.end == last_end) {
            // After "x=" with nothing following, the new name would be read
            // as x's value: give x its empty value in quotes.
            insert = u"\"\"" + insert;
        } else if (any && last_end < tag_end && text_[last_end] == u'>' &&
                   text_[last_end - 1] == u'/') {
            // The last attribute ends in the '/' before '>' (<a x=y/>, no
            // empty element): anything after it would follow a '/' that ends
            // the attributes, so the new one goes in front of it.
            pos = match.name.begin;
            insert = wanted + u"=" + quoted + u" ";
            if (!xml::IsSpace(text_[pos - 1])) {
                insert = u" " + insert; // <a!x=y/>: keep the tag name as it is
            }
        }
    }
    const std::uint32_t element = current_;
    if (!Splice(pos, removed, insert, element)) {
        return false;
    }
    // The start tag grows or shrinks by the same amount as the text. Splice has already adjusted
    // the offsets and lengths of the records.
    index_[element].start_tag_length += static_cast<std::uint32_t>(insert.size() - removed);
    return true;
}

// Adds an empty element "<name/>" followed by CRLF. It goes after the current element, or as the
// last child of the parent when there is no current element. It then links the new record into the
// index and makes it the current element.
bool XmlDocument::AppendElement(std::string_view name) {
    const std::u16string name16 = DecodeUtf8(name);
    if (!IsElementName(name16)) {
        return false;
    }
    const std::u16string element = u"<" + name16 + u"/>\r\n";
    std::size_t start;
    if (current_ != 0) {
        const Record& c = index_[current_];
        std::size_t pos = c.start + c.length;
        std::size_t q = pos;
        while (q < text_.size() && xml::IsSpace(text_[q])) {
            ++q;
        }
        // Whitespace after the current element is skipped only when a tag or the end of the text
        // follows it. In that case the new element goes just before that tag; otherwise it goes
        // right after the current element.
        if (q == text_.size() || text_[q] == u'<') {
            pos = q;
        }
        if (!Splice(pos, 0, element, parent_)) {
            return false;
        }
        start = pos;
    } else if (parent_ == 0) {
        // With no cursor at all, the element is appended at the end of the text as a top-level
        // element. If a root already exists, this makes a second one, and WellFormed then returns
        // false.
        start = text_.size();
        if (!Splice(start, 0, element, 0)) {
            return false;
        }
    } else {
        const Record& p = index_[parent_];
        if (p.flags & kEmptyTag) {
            // <parent/> becomes <parent>, the new element, </parent>.
            const std::size_t slash = p.start + p.start_tag_length - 2;
            // If the start tag does not end in "/>", nothing is changed and the call fails.
            if (text_.compare(slash, 2, u"/>") != 0) {
                return false;
            }
            const std::u16string parent_name(ElementName(parent_));
            const std::u16string insert = u">\r\n" + element + u"</" + parent_name;
            if (!Splice(slash, 1, insert, parent_)) {
                return false;
            }
            Record& grown = index_[parent_];
            grown.start_tag_length -= 1;
            grown.end_tag_length = static_cast<std::uint32_t>(parent_name.size() + 3);
            grown.flags &= ~kEmptyTag;
            start = slash + 3;
        } else if (p.flags & kNotEnded) {
            // Its content is not known to end anywhere.
            return false;
        } else {
            const std::size_t end_tag = p.start + p.length - p.end_tag_length;
            // A parent with no content gets a CRLF before the new element, which moves the
            // element's start 2 units past the end tag's old position.
            const bool no_content = p.length == p.start_tag_length + p.end_tag_length;
            const std::u16string insert = no_content ? u"\r\n" + element : element;
            if (!Splice(end_tag, 0, insert, parent_)) {
                return false;
            }
            start = end_tag + (no_content ? 2 : 0);
        }
    }

    const auto added = static_cast<std::uint32_t>(index_.size());
    Record record;
    record.start = static_cast<std::uint32_t>(start);
    // Both lengths cover "<name/>" only; the CRLF after it lies outside the element.
    record.length = record.start_tag_length = static_cast<std::uint32_t>(name16.size() + 3);
    record.flags = kEmptyTag;
    record.parent = parent_;
    record.level = parent_ == 0 ? 0 : index_[parent_].level + 1;
    if (current_ != 0) {
        // Placed after the current element, the new record takes over that element's next sibling.
        record.next_sibling = index_[current_].next_sibling;
    }
    index_.push_back(record);
    Record& p = index_[parent_];
    if (current_ != 0) {
        index_[current_].next_sibling = added;
        // If the current element was the parent's last child, the new element becomes the last
        // child.
        if (p.last_child == current_) {
            p.last_child = added;
        }
    } else {
        // With no current element, the record is appended as the parent's last child, or as its
        // first child if it has none.
        if (p.first_child == 0) {
            p.first_child = added;
        } else {
            index_[p.last_child].next_sibling = added;
        }
        p.last_child = added;
    }
    current_ = added;
    // child_ is reset to 0, so EnterElement on the new element starts before its first child, and
    // it has none yet.
    child_ = 0;
    return true;
}

} // namespace kovrin
