#pragma once

#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

namespace lentaro::test {

// A folder no new file can be made in, for the user-interface thread while it lasts: its write
// permissions taken away and, since root writes into any folder, files reached as nobody there.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& folder)
        : folder_(folder), permissions_(QFile::permissions(folder))
    {
        QFile::setPermissions(folder, readAndEnter);
        if (::geteuid() == 0)
            ::setfsuid(nobody);
    }
    ~ReadOnlyFolder()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
        QFile::setPermissions(folder_, permissions_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Read and entered by anyone: the user's own folder, taken away only the right to write.
    static constexpr QFileDevice::Permissions readAndEnter{
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
        | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther};

private:
    static constexpr uid_t nobody = 65534;
    QString folder_;
    QFileDevice::Permissions permissions_;
};

} // namespace lentaro::test
