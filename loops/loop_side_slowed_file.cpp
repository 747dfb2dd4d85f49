// Keeping the last slowed-down loop: tempslow.wav copied to a wave file the user names, never
// over the file the loop came from nor over a working file.
#include "loops/loop_side.h"

#include "app/file_copy.h"
#include "app/program_state.h"
#include "app/utilities.h"
#include "app/working_files.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"
#include "trace/runtime_error.h"
#include "trace/trace_scope.h"

#include <QFileInfo>

namespace lentaro {

namespace {

constexpr char module[] = "main form";

// "song slowed 50%.wav" for a loop of song.wav played at half speed.
QString proposedName(const QString& source, int percent)
{
    const QString base =
        source.isEmpty() ? QStringLiteral("loop") : QFileInfo(source).completeBaseName();
    const QString speed = percent < 100 ? QStringLiteral(" slowed %1%") : QStringLiteral(" at %1%");
    return base + speed.arg(percent) + QStringLiteral(".wav");
}

bool isWorkingFile(const QString& name)
{
    return namesWorkingFile(name) || sameFile(name, tempWav()) || sameFile(name, tempSlowWav());
}

} // namespace

void LoopSideOfMain::saveSlowedDownFile()
{
    TraceScope trace(module, "Sub mnuSaveSlowedDownFile_Click");
    trace.run([&] {
        if (passRunning()) {
            forms::MsgBox(QStringLiteral("The slowed-down file is still being made. Please save "
                                         "it once the loop plays."));
            return;
        }
        // The wave file the loop was cut from; a disc's loop has none.
        const MainState& state = c_.state;
        const QString source = state.savedCdView ? QString() : state.savedWaveFileName;
        forms::FileDialogRequest request = c_.dlgWave;
        request.kind = forms::FileDialogRequest::Kind::Save;
        request.caption = QStringLiteral("Choose filename for slowed-down file");
        if (!source.isEmpty())
            request.folder = QFileInfo(source).absolutePath();
        request.fileName = proposedName(source, state.slowDownPercent());
        const QString name = forms::prompts().fileDialog(request).value_or(QString());
        if (name.isEmpty())
            return;
        if (isWorkingFile(name)) {
            refuseWorkingName();
            return;
        }
        if (!source.isEmpty() && sameFile(name, source)) {
            forms::MsgBox(QStringLiteral("The slowed-down loop cannot replace the file it was "
                                         "made from, %1. Please choose another name.")
                              .arg(source));
            return;
        }
        try {
            replaceWithCopy(tempSlowWav(), name);
        } catch (const RuntimeError& error) {
            forms::MsgBox(QStringLiteral("The slowed-down file could not be saved as %1, because "
                                         "%2.")
                              .arg(name, error.description()),
                          forms::Buttons::OkOnly, forms::Icon::Exclamation);
            return;
        }
        host_->addToMRUs(name);
    });
}

} // namespace lentaro
