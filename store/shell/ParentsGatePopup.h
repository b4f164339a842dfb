#pragma once

#include <array>
#include <functional>
#include <string>

#include "store/shell/BasePopup.h"

namespace BookStore {

// The parents' gate: three digits read out as words ("seven, two, nine") are typed on a keypad.
// A right entry closes the gate and then runs onSuccess; any other close runs onFail after the
// fade, so each runs at most once per showing. A wrong entry draws a new question and keeps the
// gate open (a child guessing cannot get through by chance in a few taps).
class ParentsGatePopup : public BasePopup {
public:
    static constexpr int DIGIT_COUNT = 3;

    // Clears isPassed and sets the failure callback, then shows.
    void Show(std::function<void()> onSuccess, std::function<void()> onFail);
    void Show(std::function<void()> onSuccess) override;
    void Hide(std::function<void()> onComplete) override;
    using BasePopup::Hide;
    using BasePopup::Show;

    void Refresh();
    void RefreshText();
    void PressedNumber(int value);
    bool CheckResult() const;
    // Passes the gate without an answer (used by the three-button variant's right answer).
    void CompeteQuiz();

    std::string answerColor = "#0099ff";
    bool isPassed = false;
    std::array<int, DIGIT_COUNT> questionDigits{};
    std::array<int, DIGIT_COUNT> answerDigits{};
    int curentNumber = -1;
    std::string questionText;
    std::string answerText;

    // The word of a digit term "0".."9" in the UI language; English words when unset.
    std::function<std::string(const std::string&)> translate;
    // A uniform integer in [low, high]; std::random_device-seeded when unset.
    std::function<int(int low, int high)> random;
    std::function<void()> playDigitSound;

private:
    void Pass();
    std::string Word(int digit) const;
    int Random(int low, int high) const;

    std::function<void()> onSuccess_;
    std::function<void()> onFail_;
};

// The three-button variant: "10+n=" with three distinct answers from number1 to maxAnswerValue,
// exactly one of them right. A wrong button closes the gate as failed.
class ParentGateNumbers {
public:
    explicit ParentGateNumbers(ParentsGatePopup& gate) : gate_(gate) {}

    int number1 = 10;
    int maxValue = 19;
    int maxAnswerValue = 40;
    static constexpr int _answersCount = 3;

    void RefreshParentGate();  // also what enabling the variant runs
    void CheckAnswer(const std::string& textAtButton);

    int number2() const { return number2_; }
    const std::array<int, _answersCount>& answers() const { return answers_; }
    std::string questionText;
    std::array<std::string, _answersCount> answerTexts;
    std::function<int(int low, int high)> random;

private:
    int Random(int low, int high) const;
    bool IsInAnswers(int value) const;

    ParentsGatePopup& gate_;
    int number2_ = 0;
    std::array<int, _answersCount> answers_{};
};

}  // namespace BookStore
