/*
 * Implements the prompt service with Qt's modal dialogs, translating the program's button, icon
 * and answer numbers into QMessageBox values and back. Each request first checks that a widget
 * application is running; without one it writes the caption and text to standard error and returns
 * without showing anything. A box with an owner is parented to the owner's top-level window and,
 * when that window stays on top, stays on top as well.
 */
#include "platform/forms/qt_prompts.h"

#include "platform/forms/message_box_buttons.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>

namespace lentaro::forms {

namespace {

bool widgetsRunning()
{
    // A plain QCoreApplication fails the cast, so console runs take the standard-error path
    // instead of creating widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void printToStandardError(const QString& caption, const QString& text)
{
    // Both strings are printed as UTF-8.
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Help:
        return QMessageBox::Help;
    }
    // Reached only by a value outside the Answer enumerators.
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// What closing the box from the title bar or with Escape answers: the set's way of cancelling.
Answer cancellingAnswer(const std::vector<Answer>& answers)
{
    // Tried in this order: YesNoCancel escapes with Cancel, YesNo with No, and OkOnly with Ok.
    for (Answer cancel : {Answer::Cancel, Answer::No, Answer::Ok}) {
        if (std::find(answers.begin(), answers.end(), cancel) != answers.end())
            return cancel;
    }
    // AbortRetryIgnore has none of the three, so Escape answers Abort, its first button.
    return answers.front();
}

// The owner's window, which the box is a child of.
QWidget* parentOf(QWidget* owner)
{
    // Because window() is used, a box owned by a control inside a form is parented to the form
    // itself.
    return owner ? owner->window() : nullptr;
}

// A window that stays above all others keeps a box of the ordinary level beneath it: the box
// takes its owner's level, and, shown after it, lies above it.
void keepAboveOwner(QDialog& box, QWidget* owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

Answer QtPromptService::messageBox(const MessageBoxRequest& request)
{
    if (!widgetsRunning()) {
        printToStandardError(request.caption, request.text);
        return defaultAnswer(request);
    }
    const std::vector<Answer> answers = answersOf(request.buttons);
    QMessageBox::StandardButtons buttons;
    // Builds one flag set from every answer's Qt button, Help included.
    for (Answer answer : answers)
        buttons |= standardButton(answer);
    QMessageBox box(messageIcon(request.icon), request.caption, request.text, buttons,
                    parentOf(request.owner));
    keepAboveOwner(box, request.owner);
    // defaultAnswer clamps an out-of-range number to the first answer, so the default is always
    // one of this box's buttons.
    box.setDefaultButton(standardButton(defaultAnswer(request)));
    // Named, because Qt finds none for a set with Help (OK and Help): Escape and the title bar
    // would do nothing.
    const Answer escape = cancellingAnswer(answers);
    box.setEscapeButton(box.button(standardButton(escape)));
    // exec() returns the standard button that closed the box, which the loop below matches against
    // each answer's mapping.
    const int chosen = box.exec();
    for (Answer answer : answers) {
        if (chosen == standardButton(answer))
            return answer;
    }
    // Any other result falls back to the cancelling answer, so the caller always gets an answer
    // from the set.
    return escape;
}

std::optional<QString> QtPromptService::inputBox(const InputBoxRequest& request)
{
    if (!widgetsRunning()) {
        printToStandardError(request.caption, request.prompt);
        // Answered as Enter would be: the default text, never a cancel.
        return request.defaultText;
    }
    QInputDialog box(parentOf(request.owner));
    keepAboveOwner(box, request.owner);
    box.setWindowTitle(request.caption);
    box.setLabelText(request.prompt);
    box.setTextValue(request.defaultText);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

std::optional<QString> QtPromptService::fileDialog(const FileDialogRequest& request)
{
    if (!widgetsRunning()) {
        printToStandardError(request.caption, request.folder);
        return std::nullopt;
    }
    // The proposed name is joined onto the folder; for example, folder /home/a and name b.wav
    // start the dialog at /home/a/b.wav.
    const QString start = request.fileName.isEmpty()
                              ? request.folder
                              : QDir(request.folder).filePath(request.fileName);
    // The request carries no owner, so this dialog gets no parent and no stay-on-top handling.
    QFileDialog dialog(nullptr, request.caption, start, request.filter);
    const bool saving = request.kind == FileDialogRequest::Kind::Save;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening accepts only an existing file.
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // An accepted dialog with no selection is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QColor> QtPromptService::colorDialog(const ColorDialogRequest& request)
{
    if (!widgetsRunning()) {
        // The initial colour is printed by its name, such as #ff0000.
        printToStandardError(request.caption, request.initial.name());
        return std::nullopt;
    }
    QColorDialog box(request.initial, parentOf(request.owner));
    keepAboveOwner(box, request.owner);
    // An empty caption keeps Qt's own title.
    if (!request.caption.isEmpty())
        box.setWindowTitle(request.caption);
    // The desktop's own chooser would not take its owner's level.
    if (request.owner)
        box.setOption(QColorDialog::DontUseNativeDialog);
    // An invalid selected colour is treated as a cancel as well.
    if (box.exec() != QDialog::Accepted || !box.selectedColor().isValid())
        return std::nullopt;
    return box.selectedColor();
}

} // namespace lentaro::forms
