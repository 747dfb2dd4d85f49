/*
 * Names the two working wave files in the program folder, deletes them, and refuses names the user
 * picks that match them.
 */
#include "app/working_files.h"

#include "platform/forms/prompts.h"
#include "platform/shell/program_folder.h"

#include <QFile>

namespace lentaro {

QString tempWav()
{
    return programFolder() + QStringLiteral("/temp.wav");
}

QString tempSlowWav()
{
    return programFolder() + QStringLiteral("/tempslow.wav");
}

void deleteWorkingFiles()
{
    QFile::remove(tempWav());
    QFile::remove(tempSlowWav());
}

bool namesWorkingFile(const QString& path)
{
    // A plain substring test, so "mytemp.wav" or "temp.wave" also count as working files.
    return path.contains(QLatin1String("temp.wav"), Qt::CaseInsensitive)
           || path.contains(QLatin1String("tempslow.wav"), Qt::CaseInsensitive);
}

void refuseWorkingName()
{
    forms::MsgBox(
        QStringLiteral("Please choose a different name. Lentaro likes temp.wav for itself."));
}

} // namespace lentaro
