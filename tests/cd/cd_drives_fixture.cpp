/*
 * Prepares the CD drives fixture. It copies the program's shipped files and installs the scripted
 * disc-change source. Once makeDrives is called, it also installs a list of image drives in place
 * of the real ones; both go in through scoped overrides. The reader is made on first use. TearDown
 * drops the reader first, then the window fixture, then the overrides.
 */
#include "tests/cd/cd_drives_fixture.h"

#include "app/program_state.h"
#include "app/shipped_files.h"
#include "platform/cd/drive.h"
#include "platform/cd/image_drive.h"

#include <QSqlQuery>

namespace lentaro::test {

void CdDrivesTest::SetUp()
{
    WindowTest::SetUp();
    // Stops the test at once if the shipped files cannot be copied, since the database comes from
    // them.
    ASSERT_TRUE(copyShippedFiles());
    discChangesInPlace_.emplace(cd::discChanges, discChanges_);
    programState().gvDigitalRecordingOK = false;
}

void CdDrivesTest::TearDown()
{
    // The reader is dropped before the drive overrides, so it never outlives the drives it reads.
    reader_.reset();
    WindowTest::TearDown();
    discChangesInPlace_.reset();
    drivesInPlace_.reset();
}

void CdDrivesTest::makeDrives(const std::vector<cd::test::ImageSpec>& discs)
{
    std::vector<std::unique_ptr<cd::Drive>> list;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        // One image per disc, named disc0, disc1 and so on; cues_ keeps the paths that the drives
        // were opened on.
        cues_.push_back(cd::test::writeImage(images_.path().toStdString(),
                                             "disc" + std::to_string(i), discs[i]));
        list.push_back(std::make_unique<cd::ImageDrive>(cues_.back()));
    }
    drives_ = cd::DriveList(std::move(list));
    drivesInPlace_.emplace(cd::cdDrives, drives_);
}

cd::DigitalReader& CdDrivesTest::reader()
{
    if (!reader_)
        reader_.emplace();
    return *reader_;
}

void CdDrivesTest::eject(char letter)
{
    ASSERT_TRUE(drives_.drive(letter)->eject());
}

void CdDrivesTest::insert(char letter)
{
    ASSERT_TRUE(drives_.drive(letter)->closeTray());
}

int CdDrivesTest::count(const QString& table, const QString& where)
{
    QSqlQuery query(db());
    // The where text is pasted into the SQL as it stands; "1" counts every row.
    EXPECT_TRUE(
        query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where)));
    query.next();
    return query.value(0).toInt();
}

} // namespace lentaro::test
