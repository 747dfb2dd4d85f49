#pragma once

#include "app/main_window_face.h"
#include "cd/cd_side_controls.h"
#include "cd/cd_side_host.h"
#include "mainwindow/main_state.h"
#include "platform/forms/prompts.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <memory>

namespace lentaro {
class CdSide;
}

namespace lentaro::test {

// The controls the CD side drives, on a window of their own under the main window's names and
// set up as the main window sets them up, and the main window's procedures as the side depends
// on them: a view switch stops and suspends the devices, sets the view's variables and device
// and shows the disc as the main window's does; playing() asks the current device; tmsf() sets
// its time format; updatePosition() shows its position through the side's own conversion;
// playWaveFile() opens the file in the wave device and shows its length; the typing stamp reads
// the test's clock (now); the recent files are kept. The loop side counts what is asked of it:
// replays of the loop (playLoop, 100 for one that works its points out again, else 1) and starts
// of the loop's play (btnLoopPlay_Click); its loop runs from inPt to outPt. The test puts the rig
// in place as the main window's face, so that the progress window disables it.
class CdSideRig : public QWidget, public MainWindowFace
{
public:
    CdSideRig();

    MainState& state() { return state_; }
    CdSideControls controls();
    // The host the side calls: this rig's procedures below.
    std::unique_ptr<CdSideHost> host();
    // The side made over controls() and host(), for the calls the main window makes on it.
    void useSide(CdSide& side) { side_ = &side; }

    // The host's procedures: the main window's,
    void changeToMode(const QString& theMode, bool suppressRefresh);
    bool playing();
    void updatePosition();
    void tmsf();
    void stampTyping() { lastTyping_ = now; }
    std::chrono::steady_clock::duration sinceTyping() const { return now - lastTyping_; }
    void addToMRUs(const QString& fn);
    bool playWaveFile(const QString& fn);
    // and the loop side's.
    void btnLoopPlay_Click() { ++loopPlays; }
    void playLoop(bool recalc) { replays += recalc ? 100 : 1; }
    bool calcInAndOutPoints(int& in, int& out)
    {
        in = inPt;
        out = outPt;
        return false;
    }

    // MainWindowFace.
    void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
    void setTrackInfoVisible(TrackInfo, bool) override {}
    void comeForward() override {}

    mci::MMControl* CDControl;
    mci::MMControl* WaveControl;
    QTableView* tgTracks;
    QTableView* loopPoints;
    QLineEdit* CDTitle;
    QLineEdit* Artist;
    QLineEdit* Comments;
    QLabel* lblTrackComments;
    QLineEdit* txtCurrentPosition;
    QScrollBar* sbTrackPos;
    QPushButton* cmdStartNewLoop;
    QLabel* pnlMsg;
    QLabel* pnlCDlength;
    QLabel* pnlTrackLength;
    QMenu* mnuTrackGridPopup;
    QAction* mnuMakeLoop;
    QAction* mnuOpenNotationFile;
    QAction* mnuChangeNotationFile;
    QAction* mnuDigitalRec;
    QAction* mnuViewHelpTracksGrid;
    forms::FileDialogRequest cdNotationFile;

    // The recent files, the most recent first, each once.
    QStringList recentFiles;
    std::chrono::steady_clock::duration now = std::chrono::hours(1);
    int replays = 0;
    int loopPlays = 0;
    int inPt = 0;
    int outPt = 0;

private:
    MainState state_;
    CdSide* side_ = nullptr;
    std::chrono::steady_clock::duration lastTyping_{};
};

} // namespace lentaro::test
