/*
 * Reads which tracks of the disc in the CD control's drive hold data, words the messages about
 * them, and marks their rows in the tracks grid. The delegate checks each TrackName cell against
 * its own copy of the set, which setDataTracks replaces, so marks change only when the set is
 * given again.
 */
#include "cd/data_tracks.h"

#include "platform/cd/drive_list.h"
#include "platform/mci/MMControl.h"

#include <QPalette>
#include <QSqlTableModel>

namespace lentaro {

std::set<int> dataTracksOf(const mci::MMControl& CDControl)
{
    std::set<int> tracks;
    // The drive letter is the first character of the control's file name; an empty name, or a
    // letter the drive list does not know, gives an empty set.
    const QString letter = CDControl.fileName().left(1);
    cd::Drive* drive = letter.isEmpty() ? nullptr : cd::cdDrives().drive(letter.at(0).toLatin1());
    if (!drive)
        return tracks;
    for (const cd::TocTrack& track : drive->toc().tracks) {
        if (!track.audio)
            tracks.insert(track.number);
    }
    return tracks;
}

QString dataTrackPlaying(int track)
{
    return QStringLiteral("Track %1 is a data track: no audio").arg(track);
}

QString dataTrackRefusal(int track)
{
    return QStringLiteral("Track %1 is a data track: it holds no audio to record.").arg(track);
}

void DataTrackMarks::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* tracks = qobject_cast<const QSqlTableModel*>(index.model());
    // Only the TrackName column is changed; every other cell keeps the base class's drawing.
    if (!tracks || index.column() != tracks->fieldIndex(QStringLiteral("TrackName")))
        return;
    const int track =
        index.sibling(index.row(), tracks->fieldIndex(QStringLiteral("TrackNum"))).data().toInt();
    if (!holdsData(track))
        return;
    option->text += QStringLiteral(" (data track)");
    option->palette.setColor(QPalette::Text,
                             option->palette.color(QPalette::Disabled, QPalette::Text));
}

} // namespace lentaro
