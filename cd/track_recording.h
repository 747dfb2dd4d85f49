#pragma once

#include "cd/cd_side_controls.h"
#include "platform/forms/prompts.h"

#include <QString>

#include <memory>

namespace lentaro {

class CdSideHost;
class RecordReaderEvents;

namespace cd {
class DigitalReader;
}

namespace wavesection {
class ReplacementFile;
}

// The question before a whole track is copied: the track's length in minutes ("#0.0", halves
// away from zero) and the disc space it needs at 10 MB a minute (halves to even).
QString copyTrackQuestion(const QString& trackName, int lengthMs);

// The track grid's "Record Digitally to Hard Disk": copies the grid's current track whole into a
// wave file the user names, through the digital reader. Each way out but an accepted read leaves
// the main window usable, the pointer as it was and the CD device open; once a read is accepted
// the read's end does that. The track is read into a partial file beside the file named, which
// takes that name only once the read is complete: until then a file of that name is kept as it
// was, and a copy that fails or is stopped leaves nothing. A copy that cannot be written says
// why, naming a full or read-only folder, and ends.
class TrackRecording
{
public:
    TrackRecording(const CdSideControls& controls, CdSideHost& host, cd::DigitalReader& ACD1,
                   RecordReaderEvents& events);
    ~TrackRecording();

    void mnuDigitalRec_Click();

    // The save dialog, as the user last left it.
    forms::FileDialogRequest dlgRecordTrack;

private:
    enum class Attempt { accepted, refused, ended };
    Attempt attempt();
    void reopenCdDevice();
    // What the user is told about the end of the copy under way, once it is in place or gone.
    QString copyEnded(int Errorcode);

    CdSideControls c_;
    CdSideHost& host_;
    cd::DigitalReader& ACD1_;
    RecordReaderEvents& events_;
    // The copy under way and what it is named to the user.
    std::unique_ptr<wavesection::ReplacementFile> copy_;
    QString destination_;
    QString trackLabel_;
};

} // namespace lentaro
