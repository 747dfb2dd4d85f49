#include "app/storage_trouble.h"

#include "platform/shell/program_folder.h"
#include "soundfile/regular_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace lentaro {

namespace {

// A change of the database writes a few pages into its journal and into the file itself.
constexpr std::size_t probeBytes = 16 * 1024;

enum class Room { Enough, Full, ReadOnly, Missing };

Room roomAfter(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Room::Full;
    case EROFS:
    case EACCES:
    case EPERM:
        return Room::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return Room::Missing;
    default: // 0 among them: it took the file
        return Room::Enough;
    }
}

// Whether the folder takes a new file of a few pages: one is written out to the disk and
// removed again.
Room folderRoom(const QString& folder)
{
    const std::string probe =
        QFile::encodeName(folder + QStringLiteral("/.room-")
                          + QString::number(QCoreApplication::applicationPid()))
            .toStdString();
    const kv::RegularFile file = kv::openRegularFile(probe, O_WRONLY | O_CREAT);
    if (!file.opened())
        return file.standing ? Room::Enough : roomAfter(file.error);
    const std::vector<char> pages(probeBytes, 0);
    int error = 0;
    for (std::size_t written = 0; written < pages.size() && error == 0;) {
        const ssize_t count =
            ::write(file.descriptor, pages.data() + written, pages.size() - written);
        if (count > 0)
            written += static_cast<std::size_t>(count);
        else
            error = count < 0 ? errno : ENOSPC;
    }
    if (error == 0 && ::fsync(file.descriptor) != 0)
        error = errno;
    ::close(file.descriptor);
    ::unlink(probe.c_str());
    return roomAfter(error);
}

} // namespace

QString folderTrouble(const QString& folder)
{
    const bool programs =
        QFileInfo(folder).canonicalFilePath() == QFileInfo(programFolder()).canonicalFilePath();
    const QString named =
        (programs ? QStringLiteral("the program folder ") : QStringLiteral("the folder ")) + folder;
    switch (folderRoom(folder)) {
    case Room::Full:
        return named + QStringLiteral(" is full. Free some space on its disk and try again");
    case Room::ReadOnly:
        return named
               + (programs ? QStringLiteral(" is read-only. Make it writable, or set LENTARO_HOME "
                                            "to another folder, and try again")
                           : QStringLiteral(" is read-only. Make it writable, or choose another "
                                            "folder, and try again"));
    case Room::Missing:
        // Only the program folder is made when missing; a missing target folder is the caller's
        // to name.
        if (!programs)
            break;
        return named
               + QStringLiteral(" does not exist and cannot be made. Make the folder it belongs in "
                                "writable, or set LENTARO_HOME to another folder, and try again");
    case Room::Enough:
        break;
    }
    return QString();
}

QString storageTrouble()
{
    const QString folder = programFolder();
    if (const QString trouble = folderTrouble(folder); !trouble.isEmpty())
        return trouble;
    // The program opens a database without write permission read-only, even for root.
    const QFileInfo database(folder + QStringLiteral("/lentaro.mdb"));
    if (database.isFile()
        && (!database.isWritable() || !(database.permissions() & QFileDevice::WriteOwner)))
        return QStringLiteral("the database %1 is read-only. Make it writable and try again")
            .arg(database.filePath());
    return QString();
}

} // namespace lentaro
