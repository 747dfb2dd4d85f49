#include "app/leftovers.h"

#include "app/preferencetable.h"
#include "app/programstate.h"
#include "app/workingfiles.h"
#include "platform/shell/programfolder.h"
#include "platform/wavesection/PartialFileNotes.h"

#include <QFile>

namespace lentaro {

void removeLeftovers()
{
    const std::string notes =
        QFile::encodeName(programFolder() + QStringLiteral("/partial files")).toStdString();
    wavesection::removeLeftPartialFiles(notes);
    readPreference(*findPreference(QStringLiteral("DeleteTempFiles")));
    if (programState().gvDeleteTempFiles)
        deleteWorkingFiles();
    wavesection::notePartialFilesIn(notes);
}

} // namespace lentaro
