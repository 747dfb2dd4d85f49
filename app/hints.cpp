/*
 * ShowHint shows the modal hint window for one identifier and returns whether the answer was yes.
 * A hint the user has switched off is skipped unless forceIt is set. The identifier names both the
 * stored "don't show" preference and the text that fills the label.
 */
#include "app/hints.h"

#include "app/frmHint.h"
#include "app/hint_texts.h"
#include "app/preference_text.h"
#include "app/program_state.h"
#include "platform/forms/form_registry.h"
#include "trace/trace_scope.h"

#include <QCheckBox>
#include <QLabel>

namespace lentaro {

namespace {

bool switchedOff(const QVariant& value)
{
    return booleanOf(value.toString()) == false;
}

} // namespace

bool ShowHint(const QString& hintID, bool forceIt)
{
    TraceScope trace("CdglobalIntl", "Function ShowHint",
                     {{"hintID", hintID}, {"forceIt", forceIt}});
    return trace.run(false, [&] {
        auto& hint = forms::loadForm<frmHint>();
        // Ties the window's preference to this hint, so each identifier keeps its own on/off
        // choice.
        hint.hintPreference().setPreferenceName(hintID);
        if (switchedOff(hint.hintPreference().Value())) {
            if (!forceIt) {
                hint.unload();
                // A skipped hint counts as yes, so the caller carries on as if Continue had been
                // pressed.
                return true;
            }
            // A forced showing ticks the box, so the window shows the choice that is already
            // stored.
            hint.chkDontShow->setChecked(true);
        }
        if (const auto text = hintText(hintID))
            hint.lblTipText->setText(*text);
        // Only Continue says yes; a close from the title bar is a Cancel.
        programState().gvHintAnswer = false;
        // Blocks until the window closes. The answer is whatever gvHintAnswer holds then.
        hint.exec();
        return programState().gvHintAnswer;
    });
}

} // namespace lentaro
