#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLabel;

namespace lentaro {

class CdSideHost;

namespace cd {
class DigitalReader;
}

// The CD side's answers to the end of a digital read (the reader's Failure and ReadComplete):
// the progress window closes and the window is usable again; a failure other than an abort
// returns to the "CD" view. A read that could not write its file says so, naming a full or
// read-only folder; any other failure offers analog recording from now on.
class RecordReaderEvents : public QObject
{
public:
    RecordReaderEvents(QLabel& pnlMsg, CdSideHost& host, cd::DigitalReader& ACD1);

    void ACD1_Failure(int Errorcode, const QString& ErrorString);
    void ACD1_ReadComplete();

    // Runs `action` once, first thing, when the read under way ends, whichever way: with 0 when
    // it completed, else with the failure's code. What it returns, when not empty, is what the
    // user is told about that end in place of anything else.
    using ReadEnd = std::function<QString(int Errorcode)>;
    void whenReadEnds(ReadEnd action) { readEnds_ = std::move(action); }

private:
    QString readEnded(int Errorcode);

    QLabel& pnlMsg_;
    CdSideHost& host_;
    cd::DigitalReader& ACD1_;
    ReadEnd readEnds_;
};

} // namespace lentaro
