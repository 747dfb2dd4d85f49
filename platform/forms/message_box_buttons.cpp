/*
 * Maps a message box's button set to its answers in left-to-right order, and picks the default
 * answer from the request's button number counted from 1. Help is a bit flag: answersOf masks it
 * off the set and appends Help last.
 */
#include "platform/forms/message_box_buttons.h"

namespace lentaro::forms {

namespace {

constexpr int helpFlag = static_cast<int>(Buttons::Help);

// The answers of a button set without its Help flag.
std::vector<Answer> answersOfSet(Buttons set)
{
    switch (set) {
    case Buttons::OkOnly:
        return {Answer::Ok};
    case Buttons::OkCancel:
        return {Answer::Ok, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
        return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel:
        return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo:
        return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel:
        return {Answer::Retry, Answer::Cancel};
    case Buttons::Help:
        break;
    }
    // Any other set value, such as 6, gives a lone Ok, so the list is never empty and front() in
    // defaultAnswer has an element.
    return {Answer::Ok};
}

} // namespace

std::vector<Answer> answersOf(Buttons buttons)
{
    std::vector<Answer> answers =
        answersOfSet(static_cast<Buttons>(static_cast<int>(buttons) & ~helpFlag));
    if (static_cast<int>(buttons) & helpFlag)
        answers.push_back(Answer::Help);
    return answers;
}

Answer defaultAnswer(const MessageBoxRequest& request)
{
    const std::vector<Answer> answers = answersOf(request.buttons);
    // For example, defaultButton 2 with YesNoCancel gives index 1, which is No; 0 or 4 is out of
    // range and gives the first answer, Yes.
    const int index = request.defaultButton - 1;
    if (index < 0 || index >= int(answers.size()))
        return answers.front();
    return answers[std::size_t(index)];
}

} // namespace lentaro::forms
