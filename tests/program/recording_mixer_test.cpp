// The recording mixer as a person brings it up, from Settings' Recording page and from the
// recorder, on a machine where its command cannot be started: each time the message names the
// command, why it did not start, and how to choose another.
#include "tests/program/program_fixture.h"

#include "app/frmOptions.h"
#include "mainwindow/frmMain.h"
#include "tests/program/person.h"
#include "tests/support/sanitizers.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

namespace lentaro::test {
namespace {

// Keeps the LENTARO_MIXER the environment had, so this test's value does not reach later tests.
class RecordingMixer : public ProgramInUse
{
protected:
    void SetUp() override
    {
        ProgramInUse::SetUp();
        previous_ = qgetenv("LENTARO_MIXER");
    }
    void TearDown() override
    {
        // An empty saved value is restored as unset, so a variable that was set but empty also
        // ends unset.
        if (previous_.isEmpty())
            qunsetenv("LENTARO_MIXER");
        else
            qputenv("LENTARO_MIXER", previous_);
        ProgramInUse::TearDown();
    }

private:
    QByteArray previous_;
};

// Answers the hint that comes before the mixer with Continue.
void continuePastTheHint(QWidget& hint)
{
    click(captioned<QPushButton>(hint, QStringLiteral("Continue")));
}

TEST_F(RecordingMixer, ACommandThatCannotStartIsNamedWithHowToChooseAnother)
{
    // The test has the program try to start a mixer command, which cannot be followed under
    // ThreadSanitizer.
    if (underThreadSanitizer)
        GTEST_SKIP() << cannotStartPrograms;
    // No file is made at this path, so the command cannot start. The extra argument shows that the
    // message names the whole command, not only the program.
    const QString mixer = path(QStringLiteral("no-mixer"));
    const QString command = mixer + QStringLiteral(" --capture");
    qputenv("LENTARO_MIXER", command.toUtf8());
    const QStringList said{
        QStringLiteral("There was an error bringing up the mixer. Its command \"") + command
        + QStringLiteral("\" could not be started: ") + mixer
        + QStringLiteral(" was not found. Install that program, or set LENTARO_MIXER to the "
                         "command of another mixer program (for example "
                         "LENTARO_MIXER=\"qpwgraph\") and start Lentaro again.")};
    // Taken at the start of each mixer step, so that step compares only the messages it produced.
    qsizetype before = 0;
    // True once every modal window is closed.
    const auto noModal = [] { return QApplication::activeModalWidget() == nullptr; };
    const std::vector<Person::Step> steps{
        {QStringLiteral("started"), {}, [] { return startedUp(); }, {}},
        {QStringLiteral("settings-mixer"),
         [&] {
             before = shownMessages().size();
             // The settings dialog is modal, so its clicks happen in this callback while choose()
             // waits.
             WhenModal settings([](QWidget& modal) {
                 auto& dialog = dynamic_cast<frmOptions&>(modal);
                 clickTab(*dialog.tabOptions, QStringLiteral("Recording"));
                 // Armed before the click, because the hint is modal and must be answered for the
                 // click to return.
                 WhenModal hint(continuePastTheHint);
                 click(captioned<QPushButton>(dialog, QStringLiteral("Show Recording Mixer")));
                 EXPECT_TRUE(hint.acted());
                 // Closing the dialog lets choose() return.
                 click(captioned<QPushButton>(dialog, QStringLiteral("Close")));
             });
             choose(main(), {QStringLiteral("Settings")});
             EXPECT_TRUE(settings.acted());
         },
         noModal, [&] { EXPECT_EQ(shownMessages().mid(before), said); }},
        {QStringLiteral("recorder-mixer"),
         [&] {
             before = shownMessages().size();
             WhenModal recorder([](QWidget& modal) {
                 WhenModal hint(continuePastTheHint);
                 click(captioned<QPushButton>(modal, QStringLiteral("Show Mixer")));
                 EXPECT_TRUE(hint.acted());
                 // Closing the recorder lets choose() return.
                 modal.close();
             });
             choose(main(), {QStringLiteral("Recorder")});
             EXPECT_TRUE(recorder.acted());
         },
         noModal, [&] { EXPECT_EQ(shownMessages().mid(before), said); }},
        exitThroughTheMenu(),
    };
    EXPECT_EQ(run(steps, 1), 0);
    // On failure, prints the last error's description.
    EXPECT_EQ(trappedError(), 0) << lastError().description.toStdString();
}

} // namespace
} // namespace lentaro::test
