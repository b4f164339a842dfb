/*
 * Edits a UTF-8 string through keyboard and pointer events and mirrors it into a label, a
 * placeholder and a blinking caret. The text is stored as bytes while the caret is counted in
 * characters, so edits convert through ByteOffset first. A press or a submit event starts editing,
 * OnUpdateSelected applies the keys while the field has focus, and DeactivateInputField ends the
 * session. Text changes finish in Changed, which refreshes the visuals before telling listeners.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"

namespace engine {

namespace {

// Byte length of the UTF-8 sequence that starts with `b` (1 for stray bytes).
size_t SequenceLength(unsigned char b) {
    // Lead bytes from 0xF8 up fail this test and fall through to the next one, which gives them
    // length 1, as continuation bytes get at the end.
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

// Pairs each code point with its source bytes, so callers can test the number and store the bytes
// unchanged.
std::vector<std::pair<char32_t, std::string>> SplitUtf8(const std::string& s) {
    std::vector<std::pair<char32_t, std::string>> out;
    for (size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // A sequence cut off by the end of the string is shortened to the bytes left, which keeps
        // the reads below in range.
        size_t n = std::min(SequenceLength(b0), s.size() - i);
        char32_t cp = b0;
        // The lead byte supplies the high bits and each following byte six more: C3 A9 gives (3 <<
        // 6) | 0x29 = 0xE9.
        if (n == 2) cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        if (n == 3)
            cp = ((b0 & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        if (n == 4)
            cp = ((b0 & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        out.emplace_back(cp, s.substr(i, n));
        i += n;
    }
    return out;
}

// Steps by the same lengths as SplitUtf8 and ByteOffset; the three must agree, or caret positions
// would point into the middle of a character.
int Utf8Count(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); i += std::max<size_t>(1, std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i))) ++n;
    return n;
}

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// Walks from the start, so the cost grows with the index. In "aéb" index 2 gives byte 3; an index
// past the end gives the text's size.
size_t InputField::ByteOffset(int charIndex) const {
    size_t i = 0;
    for (int c = 0; c < charIndex && i < text_.size(); ++c)
        i += std::max<size_t>(1, std::min(SequenceLength(static_cast<unsigned char>(text_[i])), text_.size() - i));
    return i;
}

int InputField::CharacterCount() const { return Utf8Count(text_); }

// Returns the character if it may be inserted at this character index, or 0 to refuse it. Line
// breaks are refused here along with other control characters, so callers deal with them
// separately.
char32_t InputField::Validate(const std::string& text, int index, char32_t ch) const {
    if (ch < 0x20 && ch != '\t') return 0;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return ch;
        case ContentType::IntegerNumber:
        case ContentType::DecimalNumber: {
            if (IsDigit(ch)) return ch;
            // A minus fits only at the front and only once; the decimal point below may stand
            // anywhere, but also once.
            if (ch == '-' && index == 0 && text.find('-') == std::string::npos) return ch;
            if (ch == '.' && contentType == ContentType::DecimalNumber && text.find('.') == std::string::npos) return ch;
            return 0;
        }
        case ContentType::Alphanumeric:
            return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case ContentType::Name:
            // Anything outside ASCII passes without a letter test, so accented and non-Latin names
            // can be entered.
            return ch >= 0x80 || IsAsciiLetter(ch) || ch == ' ' || ch == '\'' || ch == '-' ? ch : 0;
        case ContentType::EmailAddress:
            return IsAsciiLetter(ch) || IsDigit(ch) || ch == '@' || ch == '.' || ch == '_' || ch == '-' || ch == '+'
                       ? ch
                       : 0;
    }
    return ch;
}

void InputField::SetTextComponent(Text* t) {
    textComponent_ = Handle<Text>(t);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = Handle<Graphic>(g);
    UpdateLabel();
}

// Rebuilds the value one character at a time, checking each against what has been accepted so far.
// If the result equals the current text, nothing is refreshed and no callback runs.
void InputField::SetText(const std::string& value) {
    std::string filtered;
    for (const auto& [cp, bytes] : SplitUtf8(value)) {
        // A limit of 0 or less means none; with a limit of 3, "abcd" becomes "abc". Refused
        // characters don't count towards it.
        if (characterLimit > 0 && Utf8Count(filtered) >= characterLimit) break;
        if (lineType == LineType::SingleLine && (cp == '\n' || cp == '\r')) continue;
        // The newline is let through before Validate, which would refuse it.
        if (cp == '\n' || Validate(filtered, Utf8Count(filtered), cp)) filtered += bytes;
    }
    if (filtered == text_) return;
    text_ = filtered;
    // The new text may be shorter, and the caret must stay between 0 and the character count.
    caret_ = std::min(caret_, CharacterCount());
    Changed(true);
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text_ = value;
    caret_ = std::min(caret_, CharacterCount());
    Changed(false);
}

void InputField::SetCaretPosition(int index) {
    // The count itself is a valid position: the caret stands between characters, so it may follow
    // the last one.
    caret_ = std::clamp(index, 0, CharacterCount());
    // Restarting the blink makes the caret visible right after a move.
    blinkStart_ = Time::unscaledTime();
    UpdateCaret();
}

void InputField::Changed(bool notify) {
    // The label goes first because UpdateCaret lays out the label's text; listeners come last and
    // find both up to date.
    UpdateLabel();
    UpdateCaret();
    if (notify) onValueChanged(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) {
        // One asterisk per character, not per byte, keeps caret indices valid on the masked label.
        if (contentType == ContentType::Password) t->SetText(std::string(static_cast<size_t>(CharacterCount()), '*'));
        else t->SetText(text_);
    }
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

// Inserts at the caret, not at the end. Each character is validated against the text including
// those just inserted, so typing "1.2.3" into a decimal field yields "1.23".
void InputField::Append(const std::string& utf8) {
    for (const auto& [cp, bytes] : SplitUtf8(utf8)) {
        if (cp == '\n' || cp == '\r') {
            if (lineType == LineType::SingleLine) continue;
        } else if (!Validate(text_, caret_, cp)) {
            continue;
        }
        if (characterLimit > 0 && CharacterCount() >= characterLimit) break;
        const std::string piece = (cp == '\r') ? std::string("\n") : bytes;
        text_.insert(ByteOffset(caret_), piece);
        // One step per character, however many bytes were inserted.
        ++caret_;
    }
}

void InputField::Backspace() {
    if (caret_ <= 0) return;
    // Erases the byte range between two character positions, so a two-byte character goes as a
    // whole.
    const size_t from = ByteOffset(caret_ - 1);
    const size_t to = ByteOffset(caret_);
    text_.erase(from, to - from);
    --caret_;
}

void InputField::ForwardDelete() {
    if (caret_ >= CharacterCount()) return;
    const size_t from = ByteOffset(caret_);
    const size_t to = ByteOffset(caret_ + 1);
    text_.erase(from, to - from);
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    // Saved only when focus is gained, so pressing again during editing keeps the text that Escape
    // restores.
    if (!focused_) originalText_ = text_;
    focused_ = true;
    blinkStart_ = Time::unscaledTime();
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() != entity())
        system->SetSelectedGameObject(entity());
    UpdateCaret();
}

void InputField::DeactivateInputField() {
    // Several paths end editing, such as Escape, deselection and disabling; this check lets
    // onEndEdit run once per session.
    if (!focused_) return;
    focused_ = false;
    UpdateCaret();
    onEndEdit(text_);
}

// Turns a screen point into a caret index using the label's cached layout. Without a label, a hit
// on its plane or any laid-out text, it falls back to the end.
int InputField::CaretFromPosition(PointerEventData& e) const {
    Text* t = textComponent_.get();
    if (!t || !t->rectTransform()) return CharacterCount();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), e.position, e.pressEventCamera(), local))
        return CharacterCount();
    const auto& chars = t->cachedTextGenerator().characters();
    const auto& lines = t->cachedTextGenerator().lines();
    if (chars.empty() || lines.empty()) return CharacterCount();
    // The line under the point, then the nearest character edge on it.
    size_t line = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (local.y <= lines[i].topY) line = i;
    const int begin = lines[line].startCharIdx;
    const int end = line + 1 < lines.size() ? lines[line + 1].startCharIdx : static_cast<int>(chars.size());
    for (int i = begin; i < end; ++i) {
        const UICharInfo& c = chars[static_cast<size_t>(i)];
        // A character's midpoint divides the two caret positions: at x 10 with width 8, a press at
        // 13 goes before it and one at 15 after it.
        if (local.x < c.cursorPos.x + c.charWidth * 0.5f) return i;
    }
    return std::min(end, CharacterCount());
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    ActivateInputField();
    SetCaretPosition(CaretFromPosition(e));
}

// Left empty because the press has already focused the field and placed the caret.
void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    // Compared after all keys are handled, so several edits in one call raise a single change
    // notification.
    const std::string before = text_;
    const int caretBefore = caret_;
    if (Input::GetKeyDown(KeyCode::Escape)) {
        text_ = originalText_;
        caret_ = CharacterCount();
        // Listeners hear of the restored text before onEndEdit, which then also receives it.
        if (text_ != before) Changed(true);
        DeactivateInputField();
        e.Use();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::SingleLine) {
            // Editing ends before the submit callback, so onEndEdit runs ahead of onSubmit.
            DeactivateInputField();
            onSubmit(text_);
            e.Use();
            return;
        }
        Append("\n");
    }
    if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
    if (Input::GetKeyDown(KeyCode::Delete)) ForwardDelete();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) caret_ = std::max(0, caret_ - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow)) caret_ = std::min(CharacterCount(), caret_ + 1);
    if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0;
    if (Input::GetKeyDown(KeyCode::End)) caret_ = CharacterCount();
    const std::string& typed = Input::inputString();
    // Typed text goes in after the deletions and caret moves above, at the caret's new place.
    if (!typed.empty()) Append(typed);
    if (text_ != before) {
        Changed(true);
    } else if (caret_ != caretBefore) {
        blinkStart_ = Time::unscaledTime();
        UpdateCaret();
    }
    e.Use();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    // Lets a field that is selected but not being edited start editing from a submit event.
    if (!focused_) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    // Also covers a field that isn't focused or has lost its label, where the call above leaves
    // the caret as it was.
    if (Entity* caret = caretEntity_.get()) caret->SetActive(false);
    Selectable::OnDisable();
}

// Creates the caret on first use as a child of the label, then shows or hides it by focus and
// moves it to the glyph at caret_. Without a usable label it does nothing.
void InputField::UpdateCaret() {
    Text* t = textComponent_.get();
    if (!t || !t->rectTransform() || !t->entity()) return;
    if (!caretEntity_) {
        Entity* e = Entity::Create<RectTransform>("Caret", t->entity());
        auto* image = e->AddBehaviour<UIImage>();
        // Keeps the caret image from taking pointer hits meant for the field.
        image->SetRaycastTarget(false);
        caretEntity_ = Handle<Entity>(e);
        caretImage_ = Handle<UIImage>(image);
    }
    Entity* caret = caretEntity_.get();
    caret->SetActive(focused_);
    if (!focused_) return;
    RectTransform* textRect = t->rectTransform();
    auto* rt = caret->transformAs<RectTransform>();
    // Lay the label out now so the caret sits on this frame's glyphs.
    TextGenerator& gen = t->cachedTextGenerator();
    gen.Populate(t->text(), t->GetGenerationSettings(textRect->rect().size()));
    const Rect r = textRect->rect();
    float lineHeight = t->font() ? t->font()->GetMetrics(t->fontSize()).lineHeight : static_cast<float>(t->fontSize());
    // With no characters laid out, the caret stands at the label's top left corner.
    Vector2 at(r.xMin(), r.yMax());
    const auto& chars = gen.characters();
    if (!chars.empty()) {
        const size_t i = static_cast<size_t>(std::min(caret_, static_cast<int>(chars.size())));
        if (i < chars.size()) {
            at = chars[i].cursorPos;
        } else {
            // Past the last glyph there is no cursor position to read, so the last glyph's right
            // edge is used.
            at = Vector2(chars.back().cursorPos.x + chars.back().charWidth, chars.back().cursorPos.y);
        }
        if (!gen.lines().empty()) lineHeight = gen.lines().front().height;
    }
    // Relative to the label's pivot, which is where the generator's origin is.
    rt->SetAnchors(textRect->pivot(), textRect->pivot());
    // A top left pivot makes the computed point the caret's upper left corner, from which it hangs
    // down one line.
    rt->SetPivot(Vector2(0, 1));
    rt->SetSizeDelta(Vector2(2, lineHeight));
    rt->SetAnchoredPosition(at);
    if (UIImage* image = caretImage_.get()) image->SetColor(t->color());
}

void InputField::LateUpdate() {
    if (!focused_ || !caretImage_) return;
    const float phase = std::fmod(Time::unscaledTime() - blinkStart_, 2 * caretBlinkRate);
    // Shown for the first half of each cycle: at a rate of 0.5, 0.7 s after the restart it is
    // hidden and at 1.2 s shown again. A rate of 0 or less keeps it on.
    caretImage_->SetEnabled(caretBlinkRate <= 0 || phase < caretBlinkRate);
}

// Copies settings, text and handles one by one. Focus, caret index and the text saved for Escape
// aren't copied, so the clone doesn't start in the middle of an edit.
std::unique_ptr<Behaviour> InputField::Clone() const {
    auto copy = std::make_unique<InputField>();
    CopySelectableTo(*copy);
    copy->characterLimit = characterLimit;
    copy->contentType = contentType;
    copy->lineType = lineType;
    copy->caretBlinkRate = caretBlinkRate;
    copy->text_ = text_;
    copy->textComponent_ = textComponent_;
    copy->placeholder_ = placeholder_;
    copy->caretEntity_ = caretEntity_;
    copy->caretImage_ = caretImage_;
    return copy;
}

// The handles taken over by Clone still refer to the original's objects until this swaps in their
// copies.
void InputField::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    textComponent_ = map.Map(textComponent_);
    placeholder_ = map.Map(placeholder_);
    // A caret is only ever the field's own: one outside the copied tree is left to the original,
    // and the copy makes its own when focused.
    caretEntity_ = Handle<Entity>(map.Find(caretEntity_.get()));
    caretImage_ = Handle<UIImage>(map.Find(caretImage_.get()));
}

}  // namespace engine
