/*
 * Turns the digital reader's Failure and ReadComplete signals into what the user sees when a read
 * ends. Both handlers first call readEnded. It hands the end code to the action set through
 * whenReadEnds, so a caller can put its own message in place of the defaults. ReadComplete
 * restores the status text, pointer and main window. Failure, unless the read was aborted, stops
 * the reader, explains or offers analog mode, and returns to the CD mode.
 */
#include "cd/record_reader_events.h"

#include "app/messages.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/storage_trouble.h"
#include "app/window_helpers.h"
#include "cd/cd_side_host.h"
#include "mainwindow/ignoring_errors.h"
#include "platform/cd/digital_reader.h"
#include "platform/forms/prompts.h"
#include "platform/forms/screen_cursor.h"
#include "trace/trace_scope.h"

#include <QLabel>

#include <utility>

namespace lentaro {

namespace {

constexpr char module[] = "main form";
// Value written to the RecordMode preference when the user accepts the offer to switch to analog
// recording.
constexpr int analogRecording = 2;

QString failureQuestion(int Errorcode, const QString& ErrorString)
{
    return QStringLiteral("The program was unable to digitally copy the requested audio to your "
                          "hard disk.\r\n\r\nThe process returned error code ")
           + QString::number(Errorcode) + QStringLiteral(": ") + ErrorString
           + QStringLiteral(". Usually, slowing down a loop or two in Analog mode clears this "
                            "condition. Otherwise, a system restart may be required..\r\n\r\n"
                            "Should I change the recording mode to analog?");
}

// A loop read into temp.wav that could not be written: a full or read-only program folder is the
// user's to mend, and analog recording would not write it either.
QString loopNotWritten(const QString& ErrorString)
{
    const QString trouble = storageTrouble();
    // An empty storageTrouble() means no folder problem was found, so the reader's own error text
    // is shown instead.
    return trouble.isEmpty() ? QStringLiteral("The loop could not be read from the CD into "
                                              "temp.wav. ")
                                   + ErrorString
                             : QStringLiteral("The loop could not be read from the CD into "
                                              "temp.wav, because ")
                                   + trouble + QLatin1Char('.');
}

} // namespace

RecordReaderEvents::RecordReaderEvents(QLabel& pnlMsg, CdSideHost& host, cd::DigitalReader& ACD1)
    : pnlMsg_(pnlMsg), host_(host), ACD1_(ACD1)
{
    // This object is the context of both connections, so Qt drops them when it is destroyed and
    // the lambdas never run on a dead this.
    connect(&ACD1, &cd::DigitalReader::Failure, this,
            [this](int Errorcode, const QString& ErrorString) {
                ACD1_Failure(Errorcode, ErrorString);
            });
    connect(&ACD1, &cd::DigitalReader::ReadComplete, this, [this] { ACD1_ReadComplete(); });
}

QString RecordReaderEvents::readEnded(int Errorcode)
{
    // Taken out before it is called, so each action serves one read end only; a later end signal,
    // or a read nobody registered for, gets an empty string.
    const ReadEnd action = std::exchange(readEnds_, nullptr);
    return action ? action(Errorcode) : QString();
}

void RecordReaderEvents::ACD1_Failure(int Errorcode, const QString& ErrorString)
{
    TraceScope trace(module, "Sub ACD1_Failure",
                     {{"Errorcode", Errorcode}, {"ErrorString", ErrorString}});
    trace.run([&] {
        // Called before the abort check, so a registered action still learns of an aborted read
        // and can drop what it holds.
        QString told = readEnded(Errorcode);
        if (cd::ReaderError{Errorcode} == cd::ReaderError::Aborted)
            return;
        Message2(QStringLiteral("off"));
        ACD1_.abort();
        // No caller explained a write failure, so the storage message is used rather than the
        // analog offer, since analog recording writes the same file.
        if (told.isEmpty() && cd::ReaderError{Errorcode} == cd::ReaderError::CannotWrite)
            told = loopNotWritten(ErrorString);
        if (!told.isEmpty())
            forms::MsgBox(told, forms::Buttons::OkOnly, forms::Icon::Exclamation);
        else if (forms::confirm(failureQuestion(Errorcode, ErrorString)))
            writePref(QStringLiteral("RecordMode"), programState().gvRecordMode, analogRecording);
        host_.changeToMode(QStringLiteral("CD"), false);
    });
}

void RecordReaderEvents::ACD1_ReadComplete()
{
    TraceScope trace(module, "Sub ACD1_ReadComplete");
    trace.run([&] {
        QString told;
        // Each step has its own ignoringErrors call rather than one shared call, so an error in
        // one does not skip the later ones, re-enabling the main window above all.
        ignoringErrors([&] { told = readEnded(cd::errorNumber(cd::ReaderError::None)); });
        ignoringErrors([] { Message2(QStringLiteral("off")); });
        ignoringErrors([&] {
            if (!told.isEmpty())
                forms::MsgBox(told, forms::Buttons::OkOnly, forms::Icon::Exclamation);
        });
        ignoringErrors([&] {
            pnlMsg_.setText(QStringLiteral("Done reading CD"));
            forms::setScreenMousePointer(Qt::ArrowCursor);
        });
        ignoringErrors([&] {
            const ProgramState& program = programState();
            // With both slow mode and auto-slow set, the loop plays at once through the host's
            // loop-play handler.
            if (program.gvSlowMode && program.gvAutoSlow)
                host_.btnLoopPlay_Click();
        });
        ignoringErrors([] { enableMainWindow(true); });
    });
}

} // namespace lentaro
