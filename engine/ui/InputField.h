#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class UIImage;

// A one-line (or multi-line) text entry: a press focuses it and puts the caret at the pressed
// character; typed text, backspace, delete, arrows, home and end edit it while it has focus;
// return ends a one-line edit (and submits), escape ends it and restores the text it started with.
// What is typed is filtered by the content type and the character limit.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler, public ISubmitHandler {
public:
    enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4, Name = 5, EmailAddress = 6, Password = 7 };
    enum class LineType { SingleLine = 0, MultiLineNewline = 2 };

    InputField() = default;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);
    // 0: no limit. Counted in characters.
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    // Seconds per caret blink half.
    float caretBlinkRate = 0.85f;

    // Character index of the caret.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int index);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    std::unique_ptr<Behaviour> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

    // Whether a character may be added at `index` of `text` (content type rules).
    char32_t Validate(const std::string& text, int index, char32_t ch) const;

private:
    void Append(const std::string& utf8);
    void Backspace();
    void ForwardDelete();
    void Changed(bool notify);
    void UpdateLabel();
    void UpdateCaret();
    int CharacterCount() const;
    int CaretFromPosition(PointerEventData& e) const;
    size_t ByteOffset(int charIndex) const;

    std::string text_;
    std::string originalText_;
    Handle<Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<UIImage> caretImage_;
    Handle<Entity> caretEntity_;
    int caret_ = 0;
    bool focused_ = false;
    bool activatePending_ = false;
    float blinkStart_ = 0;
};

}  // namespace engine
