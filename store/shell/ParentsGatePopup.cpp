/*
 * Asks a question before letting the caller's action run. ParentsGatePopup wants a row of digits
 * typed from their words, while ParentGateNumbers offers answers to a sum and reports to gate_
 * through CompeteQuiz or Hide. Success goes through Pass, which sets isPassed before hiding, so
 * that the completion of the hide skips the failure callback.
 */
#include "store/shell/ParentsGatePopup.h"

#include <charconv>
#include <random>
#include <utility>

namespace BookStore {

namespace {

int DefaultRandom(int low, int high) {
    // Seeded once and kept between calls; both bounds are inclusive, so Random(0, 9) can give 9.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(engine);
}

const char* const kDigitWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

}  // namespace

int ParentsGatePopup::Random(int low, int high) const { return random ? random(low, high) : DefaultRandom(low, high); }

void ParentsGatePopup::Show(std::function<void()> onSuccess, std::function<void()> onFail) {
    // Set here because the one-argument Show touches neither onFail_ nor isPassed.
    onFail_ = std::move(onFail);
    isPassed = false;
    Show(std::move(onSuccess));
}

void ParentsGatePopup::Show(std::function<void()> onSuccess) {
    onSuccess_ = std::move(onSuccess);
    // A Show while the popup is up keeps the question and the typed digits but replaces the
    // success callback.
    if (!active()) Refresh();  // every showing asks a new question
    BasePopup::Show(std::function<void()>());
}

void ParentsGatePopup::Hide(std::function<void()> onComplete) {
    onSuccess_ = nullptr;
    BasePopup::Hide([this, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
        // Moved out and cleared before the call, so a failure callback that shows the gate again
        // does not lose the new one.
        auto fail = std::move(onFail_);
        onFail_ = nullptr;
        if (!isPassed && fail) fail();
    });
}

void ParentsGatePopup::Pass() {
    isPassed = true;
    // Taken out first because Hide clears onSuccess_; it then runs as the hide's completion.
    auto success = std::move(onSuccess_);
    Hide(std::move(success));
}

void ParentsGatePopup::CompeteQuiz() { Pass(); }

void ParentsGatePopup::Refresh() {
    answerDigits = {};
    // curentNumber is the index of the last typed digit, and -1 means none yet.
    curentNumber = -1;
    for (int& digit : questionDigits) digit = Random(0, 9);
    RefreshText();
}

std::string ParentsGatePopup::Word(int digit) const {
    std::string term = std::to_string(digit);
    if (translate) return translate(term);
    return digit >= 0 && digit <= 9 ? kDigitWords[digit] : term;
}

void ParentsGatePopup::RefreshText() {
    questionText.clear();
    answerText.clear();
    for (int k = 0; k < DIGIT_COUNT; ++k) {
        std::string word = Word(questionDigits[static_cast<size_t>(k)]);
        if (k < DIGIT_COUNT - 1) word += ", ";
        // With a question starting 4, 7 and the keys 4, 5 typed, curentNumber is 1: answerText
        // becomes "4 5", and only "four" is coloured, along with its comma.
        if (k <= curentNumber) {
            answerText += std::to_string(answerDigits[static_cast<size_t>(k)]);
            if (k < curentNumber) answerText += " ";
            if (answerDigits[static_cast<size_t>(k)] == questionDigits[static_cast<size_t>(k)])
                word = "<color=" + answerColor + ">" + word + "</color>";
        }
        questionText += word;
    }
}

bool ParentsGatePopup::CheckResult() const { return curentNumber == DIGIT_COUNT - 1 && answerDigits == questionDigits; }

void ParentsGatePopup::PressedNumber(int value) {
    if (curentNumber >= DIGIT_COUNT - 1) return;  // a fourth key during the closing fade
    ++curentNumber;
    answerDigits[static_cast<size_t>(curentNumber)] = value;
    RefreshText();
    if (curentNumber == DIGIT_COUNT - 1) {
        if (CheckResult()) {
            Pass();
            return;
        }
        // A full but wrong row draws a new question and the popup stays open.
        Refresh();
    }
    if (playDigitSound) playDigitSound();
}

int ParentGateNumbers::Random(int low, int high) const { return random ? random(low, high) : DefaultRandom(low, high); }

bool ParentGateNumbers::IsInAnswers(int value) const {
    for (int a : answers_)
        if (a == value) return true;
    return false;
}

void ParentGateNumbers::RefreshParentGate() {
    // Needs number1 below maxValue. With 5 and 9, for instance, number2_ is 1 to 4 and the sum 6
    // to 9.
    number2_ = Random(1, maxValue - number1);
    const int right = number1 + number2_;
    bool haveRight = false;
    for (int& answer : answers_) {
        int value;
        do {
            // answers_ still holds the last round's values in slots not yet refilled, and those
            // are refused too. The range must hold more values than answers_ has slots, or the
            // loop may never end.
            value = Random(number1, maxAnswerValue);
        } while (IsInAnswers(value));
        answer = value;
        if (value == right) haveRight = true;
    }
    // No slot holds the right sum here, so writing it over a random one keeps the answers
    // distinct.
    if (!haveRight) answers_[static_cast<size_t>(Random(0, _answersCount - 1))] = right;
    questionText = std::to_string(number1) + "+" + std::to_string(number2_) + "=";
    for (size_t i = 0; i < answers_.size(); ++i) answerTexts[i] = std::to_string(answers_[i]);
}

void ParentGateNumbers::CheckAnswer(const std::string& textAtButton) {
    int value = 0;
    auto [end, ec] = std::from_chars(textAtButton.data(), textAtButton.data() + textAtButton.size(), value);
    // The whole text must be a number: for a sum of 7, "7" passes, while "7 " or an empty text
    // closes the gate like a wrong answer.
    if (ec == std::errc() && end == textAtButton.data() + textAtButton.size() && value == number1 + number2_)
        gate_.CompeteQuiz();
    else
        gate_.Hide();
}

}  // namespace BookStore
