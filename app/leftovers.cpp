/*
 * Clears what an earlier run left behind, and only then starts noting this run's own partial files
 * in the same folder.
 */
#include "app/leftovers.h"

#include "app/preference_table.h"
#include "app/program_state.h"
#include "app/working_files.h"
#include "platform/shell/program_folder.h"
#include "platform/wavesection/partial_file_notes.h"

#include <QFile>

namespace lentaro {

void removeLeftovers()
{
    const std::string notes =
        QFile::encodeName(programFolder() + QStringLiteral("/partial files")).toStdString();
    wavesection::removeLeftPartialFiles(notes);
    // Reads the preference now, so gvDeleteTempFiles is filled before it is tested.
    readPreference(*findPreference(QStringLiteral("DeleteTempFiles")));
    if (programState().gvDeleteTempFiles)
        deleteWorkingFiles();
    // Noting starts after the removal, so this run's partial files are not swept away with the
    // earlier run's.
    wavesection::notePartialFilesIn(notes);
}

} // namespace lentaro
