/*
 * Picks the program's data folder from LENTARO_HOME or the XDG data location, turns it into a
 * cleaned absolute path and creates it before returning.
 */
#include "platform/shell/program_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace lentaro {

QString programFolder()
{
    QString folder = qEnvironmentVariable("LENTARO_HOME");
    if (folder.isEmpty()) {
        // GenericDataLocation honours $XDG_DATA_HOME and falls back to ~/.local/share.
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/lentaro");
    }
    // A relative LENTARO_HOME is resolved against the current working directory.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir().mkpath(folder);
    return folder;
}

} // namespace lentaro
