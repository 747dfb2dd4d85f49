/*
 * Points paranoia's context-free callback at a per-thread report: each scope installs a report and
 * restores the previous one on exit, so scopes nest.
 */
#include "platform/cd/src/paranoia_callback.h"

#include "platform/cd/cd_time.h"

namespace lentaro::cd {

namespace {

thread_local ParanoiaSectorReport* currentReport = nullptr;

// Paranoia counts positions in 16-bit words.
constexpr long wordsPerFrame = bytesPerFrame / 2;

} // namespace

void ParanoiaSectorReport::note(long position, paranoia_cb_mode_t event)
{
    if (event == PARANOIA_CB_READERR)
        ++m_readErrors;
    // Only the first skip is kept; the word position divided by words per frame gives its sector,
    // so position 3 × wordsPerFrame + 5 is sector 3.
    if (event == PARANOIA_CB_SKIP && m_unrecoveredSector < 0)
        m_unrecoveredSector = position / wordsPerFrame;
}

ParanoiaReportScope::ParanoiaReportScope(ParanoiaSectorReport& report) : m_previous(currentReport)
{
    currentReport = &report;
}

ParanoiaReportScope::~ParanoiaReportScope()
{
    currentReport = m_previous;
}

extern "C" void paranoiaCallback(long position, paranoia_cb_mode_t event)
{
    if (currentReport)
        currentReport->note(position, event);
}

} // namespace lentaro::cd
