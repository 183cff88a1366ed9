/*
 * Keeps one line of editable text as UTF-8 and turns keys, typed characters and mouse positions
 * into caret, selection and text changes. Every edit goes through ReplaceSelection, which rewrites
 * text_ and then calls Rebuild and Layout. Rebuild recomputes chars_, bounds_ and offsets_, and
 * Layout recomputes the horizontal base and scroll. Caret and anchor are code-point indices:
 * bounds_ maps them to byte positions in text_, and offsets_ maps them to pixel x. The key and
 * character handlers report through Result whether they consumed the input, changed the text or
 * saw Enter or Escape, and leave acting on those to the caller.
 */
#include "tessel/controls/input/TextEditor.h"

#include "base/Utf.h"
#include "platform/window/WindowSystem.h"
#include "tessel/Manager.h"
#include "tessel/Messages.h"

#include <algorithm>

namespace Tessel {
namespace {

// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> Decode(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t pos = 0; pos < s.size();) {
        out.push_back(kovrin::NextCodePoint(s, pos));
    }
    return out;
}

bool IsControl(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

// Space and tab separate words, as does any other ASCII character except digits, letters and
// underscore; every code point from 0x80 up counts as part of a word. OR-ing 0x20 folds ASCII
// upper case onto lower case, so 'Q' (0x51) is checked as 'q' (0x71).
bool IsWordChar(std::uint32_t cp) {
    return !(cp == ' ' || cp == '\t' ||
             (cp < 0x80 && cp != '_' && !(cp >= '0' && cp <= '9') &&
              !((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z')));
}

kovrin::platform::WindowSystem* Clipboard() {
    return Manager::System();
}

} // namespace

TextEditor::TextEditor() {
    Rebuild();
}

void TextEditor::SetText(const std::string& text) {
    // Re-encoding through Decode keeps text_ in step with chars_: a malformed byte is stored as
    // U+FFFD, so the byte positions Rebuild sums line up with the string.
    text_.clear();
    for (std::uint32_t cp : Decode(text)) {
        kovrin::AppendUtf8(text_, cp);
    }
    Rebuild();
    anchor_ = caret_ = Length();
    Layout();
}

void TextEditor::SetPasswordChar(std::uint32_t codepoint) {
    if (codepoint == password_) {
        return;
    }
    password_ = codepoint;
    Rebuild();
    Layout();
}

void TextEditor::SetAlignment(unsigned h) {
    align_ = h;
    Layout();
}

void TextEditor::SetFont(const FontChoice& font) {
    if (font.name == font_.name && font.size == font_.size && font.style == font_.style) {
        return;
    }
    font_ = font;
    Rebuild();
    Layout();
}

void TextEditor::SetRect(const CRect& rect) {
    rect_ = rect;
    Layout();
}

// This is the string that is measured and drawn, so in password mode caret positions and selection
// boxes follow the mask glyphs, not the hidden text.
std::string TextEditor::DisplayText() const {
    return password_ == 0 ? text_ : Mask(text_, password_);
}

std::string TextEditor::Mask(const std::string& text, std::uint32_t mask) {
    std::string out;
    for (std::size_t i = 0; i < Decode(text).size(); ++i) {
        kovrin::AppendUtf8(out, mask);
    }
    return out;
}

void TextEditor::Rebuild() {
    chars_ = Decode(text_);
    bounds_.clear();
    std::size_t at = 0;
    for (std::uint32_t cp : chars_) {
        // bounds_[i] is the byte position of character i, and the last entry is the total length,
        // so bounds_ and offsets_ always hold one entry more than there are characters and
        // offsets_.back() is always valid.
        bounds_.push_back(at);
        at += kovrin::Utf8Width(cp);
    }
    bounds_.push_back(at);
    offsets_ = MRender::GetCharOffsets(font_, DisplayText());
    if (offsets_.size() != bounds_.size()) {
        // The shaper merged characters: fall back to equal steps.
        const int width = offsets_.empty() ? 0 : offsets_.back();
        offsets_.assign(bounds_.size(), 0);
        for (std::size_t i = 0; i < offsets_.size(); ++i) {
            // Worked case: a 90-pixel width over 3 characters gives 0, 30, 60, 90; an empty text
            // keeps its single entry at 0, and the Length() check avoids dividing by zero.
            offsets_[i] = Length() == 0 ? 0 : static_cast<int>(width * i / Length());
        }
    }
    line_height_ = MRender::MeasureText(font_, "Ag").cy;
    caret_ = std::min(caret_, Length());
    anchor_ = std::min(anchor_, Length());
}

void TextEditor::Layout() {
    const int width = offsets_.back();
    const int room = rect_.Width();
    if (width < room) {
        scroll_ = 0;
        // align_ 1 centres and 2 right-aligns, leaving one pixel for a trailing caret. A 40-pixel
        // text in a 100-pixel room starts at 30 or at 59; any other value starts it at 0.
        base_ = align_ == 1 ? (room - width) / 2 : align_ == 2 ? room - width - 1 : 0;
        base_ = std::max(0, base_);
        return;
    }
    base_ = 0;
    // Keep the caret (one pixel wide) inside the rectangle, and no blank
    // space after the end of the text.
    const int caret = offsets_[caret_];
    // Example: room 100, text 250, caret offset 180, scroll 0. The caret lies beyond the last
    // visible column 99, so scroll becomes 81 and the caret is drawn at local x 99.
    if (caret - scroll_ < 0) {
        scroll_ = caret;
    } else if (caret - scroll_ > room - 1) {
        scroll_ = caret - room + 1;
    }
    // With those numbers scroll is held between 0 and 151; the extra pixel leaves room for the
    // caret after the last character.
    scroll_ = std::clamp(scroll_, 0, std::max(0, width - room + 1));
}

void TextEditor::SetSelection(std::size_t anchor, std::size_t caret) {
    anchor_ = std::min(anchor, Length());
    caret_ = std::min(caret, Length());
    Layout();
}

std::string TextEditor::SelectedText() const {
    return text_.substr(bounds_[SelStart()], bounds_[SelEnd()] - bounds_[SelStart()]);
}

// Keeps only the text before the first line break and drops control characters; in digits-only
// mode it also drops everything but 0 to 9, so "12a3\n45" becomes "123".
std::string TextEditor::Filter(const std::string& text) const {
    std::string out;
    for (std::uint32_t cp : Decode(text)) {
        if (cp == '\n' || cp == '\r') {
            break; // one line
        }
        if (IsControl(cp) || (digits_only_ && (cp < '0' || cp > '9'))) {
            continue;
        }
        kovrin::AppendUtf8(out, cp);
    }
    return out;
}

bool TextEditor::ReplaceSelection(const std::string& text) {
    if (read_only_) {
        return false;
    }
    const std::string add = Filter(text);
    std::vector<std::uint32_t> cps = Decode(add);
    const std::size_t kept = Length() - (SelEnd() - SelStart());
    if (limit_ > 0) {
        // limit_ counts code points, not bytes, and a limit_ that is not positive sets no cap.
        // Example: limit 10 and 8 characters with 2 selected give kept 6 and room 4, so a
        // 7-character paste inserts only its first 4.
        const std::size_t room = limit_ > kept ? limit_ - kept : 0;
        if (cps.size() > room) {
            cps.resize(room);
        }
    }
    // With nothing to insert and nothing to delete, no change is reported; Backspace at the start
    // of the text ends here.
    if (cps.empty() && !HasSelection()) {
        return false;
    }
    std::string piece;
    for (std::uint32_t cp : cps) {
        kovrin::AppendUtf8(piece, cp);
    }
    const std::size_t start = SelStart();
    text_.replace(bounds_[start], bounds_[SelEnd()] - bounds_[start], piece);
    caret_ = anchor_ = start + cps.size();
    Rebuild();
    Layout();
    return true;
}

// Moves left over any separators, then over the word before them: in "ab  cd" it goes from 6 to 4,
// and from 4 to 0.
std::size_t TextEditor::WordLeft(std::size_t from) const {
    std::size_t i = from;
    while (i > 0 && !IsWordChar(chars_[i - 1])) {
        --i;
    }
    while (i > 0 && IsWordChar(chars_[i - 1])) {
        --i;
    }
    return i;
}

std::size_t TextEditor::WordRight(std::size_t from) const {
    std::size_t i = from;
    while (i < Length() && IsWordChar(chars_[i])) {
        ++i;
    }
    while (i < Length() && !IsWordChar(chars_[i])) {
        ++i;
    }
    return i;
}

void TextEditor::MoveTo(std::size_t index, bool extend) {
    caret_ = std::min(index, Length());
    if (!extend) {
        anchor_ = caret_;
    }
    Layout();
}

TextEditor::Result TextEditor::OnKeyDown(unsigned vk, bool shift, bool ctrl) {
    Result r;
    r.handled = true;
    const bool password = password_ != 0;
    switch (vk) {
    case VK_LEFT:
        if (HasSelection() && !shift) {
            MoveTo(ctrl ? WordLeft(SelStart()) : SelStart(), false);
        } else {
            MoveTo(ctrl ? WordLeft(caret_) : (caret_ > 0 ? caret_ - 1 : 0), shift);
        }
        break;
    case VK_RIGHT:
        if (HasSelection() && !shift) {
            MoveTo(ctrl ? WordRight(SelEnd()) : SelEnd(), false);
        } else {
            MoveTo(ctrl ? WordRight(caret_) : caret_ + 1, shift);
        }
        break;
    case VK_HOME:
        MoveTo(0, shift);
        break;
    case VK_END:
        MoveTo(Length(), shift);
        break;
    case VK_BACK:
        if (!HasSelection() && caret_ > 0) {
            // Backspace widens the selection to the character or word before the caret and then
            // replaces it with nothing. In password mode Ctrl still removes only one character.
            anchor_ = ctrl && !password ? WordLeft(caret_) : caret_ - 1;
        }
        r.changed = ReplaceSelection("");
        break;
    case VK_DELETE:
        if (shift && !ctrl) { // cut
            if (!password && HasSelection()) {
                if (auto* clip = Clipboard()) {
                    clip->SetClipboardText(SelectedText());
                }
                r.changed = ReplaceSelection("");
            }
            break;
        }
        if (!HasSelection() && caret_ < Length()) {
            anchor_ = ctrl && !password ? WordRight(caret_) : caret_ + 1;
        }
        r.changed = ReplaceSelection("");
        break;
    case VK_INSERT:
        if (ctrl && !shift) {
            if (!password && HasSelection() && Clipboard() != nullptr) {
                Clipboard()->SetClipboardText(SelectedText());
            }
        } else if (shift && !ctrl) {
            if (Clipboard() != nullptr) {
                r.changed = ReplaceSelection(Clipboard()->GetClipboardText());
            }
        } else {
            r.handled = false;
        }
        break;
    case VK_RETURN:
        r.enter = true;
        break;
    case VK_ESCAPE:
        r.escape = true;
        break;
    case 'A':
    case 'C':
    case 'X':
    case 'V':
        if (!ctrl) {
            r.handled = false; // a letter: it comes as a character
            break;
        }
        if (vk == 'A') {
            SelectAll();
        } else if (vk == 'V') {
            if (Clipboard() != nullptr) {
                r.changed = ReplaceSelection(Clipboard()->GetClipboardText());
            }
        } else if (!password && HasSelection() && Clipboard() != nullptr) {
            Clipboard()->SetClipboardText(SelectedText());
            if (vk == 'X') {
                r.changed = ReplaceSelection("");
            }
        }
        break;
    default:
        r.handled = false;
        break;
    }
    return r;
}

TextEditor::Result TextEditor::OnChar(std::uint32_t codepoint) {
    Result r;
    if (IsControl(codepoint)) {
        return r;
    }
    r.handled = true;
    std::string s;
    kovrin::AppendUtf8(s, codepoint);
    r.changed = ReplaceSelection(s);
    return r;
}

// Converts a window x into the nearest character boundary. With offsets 0, 10, 20, a local x of 4
// gives 0 because it is below the midpoint 5; 6 to 14 give 1, and 15 or more give 2.
std::size_t TextEditor::IndexAt(int x) const {
    const int local = x - rect_.left - base_ + scroll_;
    for (std::size_t i = 0; i + 1 < offsets_.size(); ++i) {
        if (local < (offsets_[i] + offsets_[i + 1] + 1) / 2) {
            return i;
        }
    }
    return Length();
}

int TextEditor::XOf(std::size_t index) const {
    return rect_.left + base_ + offsets_[std::min(index, Length())] - scroll_;
}

void TextEditor::OnMouseDown(CPoint pt, bool shift) {
    MoveTo(IndexAt(pt.x), shift);
}

void TextEditor::OnMouseDrag(CPoint pt) {
    MoveTo(IndexAt(pt.x), true);
}

void TextEditor::OnDoubleClick(CPoint pt) {
    const std::size_t at = IndexAt(pt.x);
    std::size_t start = at;
    std::size_t end = at;
    while (start > 0 && IsWordChar(chars_[start - 1])) {
        --start;
    }
    while (end < Length() && IsWordChar(chars_[end])) {
        ++end;
    }
    SetSelection(start, end);
}

CRect TextEditor::CaretRect() const {
    const int x = XOf(caret_);
    const int top = rect_.top + (rect_.Height() - line_height_) / 2;
    return CRect(x, top, x + 1, top + line_height_);
}

// Draws the text once in the normal colour when a selection shows, then fills the selection box
// and draws the text again clipped to that box in the selection colour, so glyphs change colour
// exactly where they are selected. cairo_save and cairo_restore bracket both clips.
void TextEditor::Draw(HDC dc, Color text, Color selectionBack, Color selectionText,
                      bool showSelection) const {
    if (dc == nullptr || rect_.IsRectEmpty()) {
        return;
    }
    const std::string shown = DisplayText();
    const int x0 = rect_.left + base_ - scroll_;
    const CRect line(x0, rect_.top, x0 + offsets_.back() + 2, rect_.bottom);
    TextFormat f;
    f.valign = 4;
    cairo_save(dc);
    cairo_rectangle(dc, rect_.left, rect_.top, rect_.Width(), rect_.Height());
    cairo_clip(dc);
    MRender::DrawText(dc, shown, font_, line, text, f);
    if (showSelection && HasSelection()) {
        const int top = rect_.top + (rect_.Height() - line_height_) / 2;
        const CRect sel(XOf(SelStart()), top, XOf(SelEnd()), top + line_height_);
        MRender::FillSolidRect(dc, sel, selectionBack);
        cairo_rectangle(dc, sel.left, sel.top, sel.Width(), sel.Height());
        cairo_clip(dc);
        MRender::DrawText(dc, shown, font_, line, selectionText, f);
    }
    cairo_restore(dc);
}

} // namespace Tessel
