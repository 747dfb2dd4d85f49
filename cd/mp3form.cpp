/*
 * The MP3 conversion dialog. It takes an MP3 file and a wave file name, has an Mp3Decoder turn one
 * into the other, and follows the decoder's events. Find or Convert opens the input through
 * openInput, which first closes whatever the decoder held. Convert then checks the output name
 * with outputRefusal and a replace prompt, opens the input again and starts the decoder. Position
 * events update the progress label, failures bring the dialog back to idle, and the finished event
 * offers to play the new file in the main window. Button states come from adjustButtons, which
 * runs after each edit and after each click that can start or end a conversion.
 */
#include "cd/mp3form.h"

#include "app/window_helpers.h"
#include "cd/mp3_decoder.h"
#include "trace/trace_scope.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lentaro {

namespace {

constexpr char module[] = "mp3form";

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// Two paths are the same file only when both exist and their canonical paths agree, so
// "music/../x.mp3" and "x.mp3" match. An output that does not exist yet never matches the input.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists()
           && first.canonicalFilePath() == second.canonicalFilePath();
}

// temp.wav and tempslow.wav belong to the slow-down road, in whatever folder they are named.
bool namesWorkingFile(const QString& path)
{
    // Only the last path component is compared, without regard to case, so "D:/songs/TEMP.WAV" is
    // refused as well.
    const QString name = QFileInfo(path).fileName();
    return name.compare(QLatin1String("temp.wav"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("tempslow.wav"), Qt::CaseInsensitive) == 0;
}

} // namespace

mp3form::mp3form(Mp3FormTargets targets)
    : forms::Form(QString::fromLatin1(formName)), targets_(std::move(targets))
{
    setWindowTitle(QStringLiteral("MP3 conversion"));
    mp3 = new Mp3Decoder(this);
    txtInputMP3file = new QLineEdit(this);
    txtInputMP3file->setObjectName(QStringLiteral("txtInputMP3file"));
    txtOutputWaveFile = new QLineEdit(this);
    txtOutputWaveFile->setObjectName(QStringLiteral("txtOutputWaveFile"));
    // cmdBrowse[0] serves the input box and cmdBrowse[1] the output box. The lambdas connected
    // below pass that index on to cmdBrowse_Click.
    for (int i = 0; i < 2; ++i)
        cmdBrowse[i] = button(QStringLiteral("Find"), QStringLiteral("cmdBrowse%1").arg(i), this);
    cmdConvert = button(QStringLiteral("Convert"), QStringLiteral("cmdConvert"), this);
    cmdCancel = button(QStringLiteral("Cancel"), QStringLiteral("cmdCancel"), this);
    cmdClose = button(QStringLiteral("Close"), QStringLiteral("cmdClose"), this);
    lblMP3length = new QLabel(QStringLiteral("MP3 Length: 00:00"), this);
    lblMP3length->setObjectName(QStringLiteral("lblMP3length"));
    lblProgress = new QLabel(QStringLiteral("Progress"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    // Hidden until a conversion is started from convertMP3.
    lblProgress->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("MP3 file to convert:"), this), 0, 0, 1, 2);
    grid->addWidget(txtInputMP3file, 1, 0);
    grid->addWidget(cmdBrowse[0], 1, 1);
    grid->addWidget(lblMP3length, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Full Path and Name of New Wave File"), this), 3, 0,
                    1, 2);
    grid->addWidget(txtOutputWaveFile, 4, 0);
    grid->addWidget(cmdBrowse[1], 4, 1);
    grid->addWidget(lblProgress, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdConvert);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 6, 0, 1, 2);
    setMinimumWidth(480);

    cdlgMP3input.kind = forms::FileDialogRequest::Kind::Open;
    cdlgMP3input.caption = QStringLiteral("Select MP3 file to convert");
    cdlgMP3input.filter = QStringLiteral("MP3 files (*.mp3)");
    cdlgWaveOutput.kind = forms::FileDialogRequest::Kind::Save;
    cdlgWaveOutput.caption = QStringLiteral("Create New Wave File");
    cdlgWaveOutput.filter = QStringLiteral("Wave files (*.wav)");
    // convertMP3 also uses this suffix for a name typed into the box.
    cdlgWaveOutput.defaultSuffix = QStringLiteral("wav");

    for (int i = 0; i < 2; ++i)
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    connect(txtInputMP3file, &QLineEdit::textChanged, this, &mp3form::txtInputMP3file_Change);
    connect(txtOutputWaveFile, &QLineEdit::textChanged, this, &mp3form::txtOutputWaveFile_Change);
    connect(cmdConvert, &QPushButton::clicked, this, &mp3form::cmdConvert_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &mp3form::cmdCancel_Click);
    connect(cmdClose, &QPushButton::clicked, this, &mp3form::cmdClose_Click);
    connect(mp3, &Mp3Decoder::PlaybackPosition, this, &mp3form::MP3_PlaybackPosition);
    connect(mp3, &Mp3Decoder::PlaybackFinished, this, &mp3form::MP3_PlaybackFinished);
    connect(mp3, &Mp3Decoder::PlaybackFailed, this, &mp3form::MP3_PlaybackFailed);

    TraceScope trace(module, "Sub Form_Load");
    trace.run([&] {
        if (targets_.window)
            centerOver(*this, *targets_.window);
        else
            centerform(this);
        // With both boxes empty, Convert starts disabled.
        adjustButtons(false);
    });
}

void mp3form::adjustButtons(bool converting)
{
    TraceScope trace(module, "Sub adjustButtons", {{"converting", converting}});
    trace.run([&] {
        cmdBrowse[0]->setEnabled(!converting);
        cmdBrowse[1]->setEnabled(!converting);
        cmdClose->setEnabled(!converting);
        // While a conversion runs, Cancel is the only button that can be pressed.
        cmdCancel->setEnabled(converting);
        // Convert also needs the input to name an existing regular file, so a folder name or a
        // missing file keeps it disabled.
        cmdConvert->setEnabled(!converting && !txtInputMP3file->text().isEmpty()
                               && !txtOutputWaveFile->text().isEmpty()
                               && QFileInfo(txtInputMP3file->text()).isFile());
    });
}

void mp3form::cmdBrowse_Click(int Index)
{
    TraceScope trace(module, "Sub cmdBrowse_Click", {{"Index", Index}});
    trace.run([&] {
        if (Index == 0) {
            const auto chosen = forms::prompts().fileDialog(cdlgMP3input);
            // A cancelled dialog changes nothing.
            if (!chosen)
                return;
            txtInputMP3file->setText(*chosen);
            // Opening at once lets the length label show the chosen file before any conversion.
            openInput();
        } else {
            // The file named is replaced only once the conversion is complete; the dialog has
            // asked about an existing one.
            const auto chosen = forms::prompts().fileDialog(cdlgWaveOutput);
            if (chosen) {
                txtOutputWaveFile->setText(*chosen);
                // convertMP3 skips its own replace question for exactly this name. Any other name
                // typed into the box later is asked about.
                replacementAgreed_ = *chosen;
            }
        }
    });
}

void mp3form::txtInputMP3file_Change()
{
    TraceScope trace(module, "Sub txtInputMP3file_Change");
    // Passing the decoder's state keeps Cancel usable when a box is edited during a conversion.
    trace.run([&] { adjustButtons(mp3->converting()); });
}

void mp3form::txtOutputWaveFile_Change()
{
    TraceScope trace(module, "Sub txtOutputWaveFile_Change");
    trace.run([&] { adjustButtons(mp3->converting()); });
}

void mp3form::cmdConvert_Click()
{
    TraceScope trace(module, "Sub cmdConvert_Click");
    trace.run([&] {
        convertMP3();
        // A conversion that did not start leaves the dialog idle.
        adjustButtons(mp3->converting());
    });
}

void mp3form::convertMP3()
{
    TraceScope trace(module, "Sub convertMP3");
    trace.run([&] {
        // A name typed without an extension is a wave file's, as the dialog makes it.
        txtOutputWaveFile->setText(
            forms::withDefaultSuffix(txtOutputWaveFile->text(), cdlgWaveOutput.defaultSuffix));
        const QString output = txtOutputWaveFile->text();
        // The suffix is applied first, so the refusal and existence checks see the name the file
        // will actually get.
        const QString refusal = outputRefusal();
        if (!refusal.isEmpty()) {
            forms::MsgBox(refusal);
            return;
        }
        // The question is asked only for an existing file the Save dialog did not already agree
        // to. Declining leaves everything as it was.
        if (QFileInfo::exists(output) && output != replacementAgreed_
            && !forms::confirm(output
                               + QStringLiteral(" already exists. Do you want to replace "
                                                "it?")))
            return;
        // The file named in the box now, whatever Find opened before.
        if (!openInput())
            return;
        lblProgress->setVisible(true);
        // Only Mp3FileError is caught here. The RuntimeError that start raises when nothing is
        // open or a conversion runs leaves this lambda.
        try {
            mp3->setOutput(output);
            mp3->start();
        } catch (const Mp3FileError& error) {
            forms::MsgBox(error.description(), forms::Buttons::OkOnly, forms::Icon::Exclamation);
        }
    });
}

bool mp3form::openInput()
{
    // Closing first means a failed open leaves nothing open, rather than the previous file.
    try {
        mp3->close();
        mp3->open(txtInputMP3file->text());
        lblMP3length->setText(QStringLiteral("Length: ") + mp3->lengthText());
        return true;
    } catch (const Mp3FileError& error) {
        // The label goes back to its empty reading, so a stale length is never shown for a file
        // that would not open.
        lblMP3length->setText(QStringLiteral("MP3 Length: 00:00"));
        forms::MsgBox(error.description(), forms::Buttons::OkOnly, forms::Icon::Exclamation);
        return false;
    }
}

// An empty result means the name is accepted. The working-file check comes first, so an input
// named temp.wav gets that message.
QString mp3form::outputRefusal() const
{
    const QString output = txtOutputWaveFile->text();
    if (namesWorkingFile(output))
        return QStringLiteral("Please choose a different name. Lentaro keeps temp.wav and "
                              "tempslow.wav for itself.");
    if (sameFile(output, txtInputMP3file->text()))
        return QStringLiteral("Please choose a different name. The wave file cannot take the "
                              "place of the MP3 file it is made from.");
    return {};
}

void mp3form::cmdCancel_Click()
{
    TraceScope trace(module, "Sub cmdCancel_Click");
    trace.run([&] {
        mp3->stop();
        // stop waits for the conversion's thread and no event follows, so the buttons are reset
        // here.
        adjustButtons(false);
    });
}

void mp3form::cmdClose_Click()
{
    TraceScope trace(module, "Sub cmdClose_Click");
    trace.run([&] { unload(); });
}

void mp3form::formUnload()
{
    TraceScope trace(module, "Sub Form_Unload");
    trace.run([&] {
        // stop has ended the conversion's thread before the input file is closed.
        mp3->stop();
        mp3->close();
    });
}

void mp3form::MP3_PlaybackPosition(int Position, const QString& TimePosition)
{
    TraceScope trace(module, "Sub MP3_PlaybackPosition",
                     {{"Position", Position}, {"TimePosition", TimePosition}});
    // Only the mm:ss text is shown; the millisecond position is only traced.
    trace.run([&] { lblProgress->setText(TimePosition); });
}

void mp3form::MP3_PlaybackFinished()
{
    TraceScope trace(module, "Sub MP3_PlaybackFinished");
    trace.run([&] {
        const QString path = txtOutputWaveFile->text();
        // The conversion is over, so Cancel goes at once. The other buttons stay as they are while
        // the messages below are open.
        cmdCancel->setEnabled(false);
        // The file is added to the recent list even when it was cut short.
        targets_.addToMRUs(path);
        if (!mp3->cutShort().isEmpty())
            forms::MsgBox(mp3->cutShort(), forms::Buttons::OkOnly, forms::Icon::Exclamation);
        QApplication::beep();
        if (!forms::confirm(QStringLiteral("Done converting. Open file now?"))) {
            adjustButtons(false);
            return;
        }
        // The window goes once control is back in the event loop; what it calls on is kept here.
        const Mp3FormTargets targets = targets_;
        unload();
        targets.playWaveFile(path);
        targets.changeToMode(QStringLiteral("Wave"), false);
    });
}

void mp3form::MP3_PlaybackFailed(int number, const QString& description)
{
    TraceScope trace(module, "Sub MP3_PlaybackFailed",
                     {{"number", number}, {"description", description}});
    trace.run([&] {
        // The buttons return to idle before the message, so the dialog is ready again once it is
        // dismissed. The number is only traced.
        adjustButtons(false);
        forms::MsgBox(description, forms::Buttons::OkOnly, forms::Icon::Exclamation);
    });
}

} // namespace lentaro
