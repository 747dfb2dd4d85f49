#include "tests/support/stand_in_sides.h"

#include "app/engine_runner.h"
#include "app/preferences.h"
#include "app/program_state.h"
#include "app/recording_sub_prefs.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/tms_text.h"
#include "tests/support/named_control.h"

namespace lentaro {

namespace {

class StandInLoops : public LoopSide
{
public:
    StandInLoops(frmMain& main, TaggedTimer& passTimer) : main_(main), passTimer_(passTimer) {}

    void stopDLL() override
    {
        // The pass timer is tagged STOP before it stops, and the engine runner is stopped as well,
        // so one call halts both the timer and the engine.
        passTimer_.Tag = QStringLiteral("STOP");
        passTimer_.stop();
        engineRunner().stop();
    }
    void mnuChooseView_Click(int index) override
    {
        // changeToMode runs only when the CD view is not already on, so choosing a view from
        // inside CD mode does not switch modes again; setCurrentView then takes the index either
        // way.
        if (!main_.state().cdView)
            main_.changeToMode(QStringLiteral("CD"));
        main_.state().setCurrentView(index);
    }
    void showLoopDetails() override {}
    void resetLastPass() override {}
    void tmrLoopDLL_Timer() override { passTimer_.stop(); }
    // Every pass counts as ended and none as running, so code that waits for the end of a pass
    // goes straight on.
    bool latestPassEnded(std::int32_t) override { return true; }
    bool passRunning() const override { return false; }
    void btnLoopPlay_Click() override {}
    void playLoop(bool) override {}
    void highlightLoopPoint() override {}
    void playFromLoopOn() override {}
    void saveSlowedDownFile() override {}
    void changeTransformParameters() override {}
    bool trimOpen() const override { return false; }
    void setTrimZoomEnabled(bool) override {}
    void closeTrim() override {}
    void saveLyrics() override {}

private:
    frmMain& main_;
    TaggedTimer& passTimer_;
};

class StandInWaveView : public WaveViewSide
{
public:
    // The wave view reports itself closed and ignores every request made to it.
    bool isOpen() const override { return false; }
    void loadOrShow() override {}
    void setEnabled(bool) override {}
    void close() override {}
    void mnuRefresh_Click() override {}
    void showPlayPosition(int) override {}
    void Form_KeyDown(int&, int) override {}
};

} // namespace

void StandInCd::CDandRecordingSetup()
{
    ProgramState& program = programState();
    // Digital recording is marked unavailable before the preferences are read. The third argument
    // of each readPref is its default: record mode 2, channel 0, the mixer set automatically,
    // 16-bit depth and 44100 Hz.
    program.gvDigitalRecordingOK = false;
    readPref(QStringLiteral("RecordMode"), program.gvRecordMode, 2);
    readPref(QStringLiteral("ChannelToTransform"), program.gvChannelToTransform, 0);
    readPref(QStringLiteral("AutomaticallySetRecordingMixer"),
             program.gvAutomaticallySetRecordingMixer, true);
    readPref(QStringLiteral("RecordingDepth"), program.gvRecordingDepth, 16);
    readPref(QStringLiteral("RecordingSampleRate"), program.gvRecordingSampleRate, 44100);
    // The recording sub-preferences are read last, after the main recording settings are in the
    // program state.
    getRecordingSubPrefs();
}

QString StandInCd::toTMS(int position)
{
    return tmsText(position);
}

MainWindowSides standInSides(frmMain& main)
{
    MainWindowSides sides;
    // The loop side uses the main window's own tmrLoopDLL timer, found by name, so that control
    // must already exist on main. It holds references to main and to the timer, so main must
    // outlive the sides.
    sides.loops =
        std::make_unique<StandInLoops>(main, *test::control<TaggedTimer>(main, "tmrLoopDLL"));
    sides.cd = std::make_unique<StandInCd>();
    sides.waveView = std::make_unique<StandInWaveView>();
    return sides;
}

} // namespace lentaro
