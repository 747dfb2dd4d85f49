/*
 * Keeps each control's tooltip in a dynamic property, so that a form's tooltips can be blanked and
 * brought back. hideTooltips stashes a tooltip the first time only, then clears it and marks the
 * form hidden. showTooltips copies any stashed text back and clears the mark. stashTooltips takes
 * a fresh copy of the current tooltips unless the form is marked hidden. checkTooltips picks show
 * or hide from the program-wide setting, and every call runs inside a trace scope named after the
 * form.
 */
#include "app/tooltips.h"

#include "app/program_state.h"
#include "trace/trace_scope.h"

#include <QVariant>
#include <QWidget>

namespace lentaro {

namespace {

constexpr char module[] = "CdglobalIntl";
const char* const stashProperty = "lentaroStashedToolTip";
const char* const hiddenProperty = "lentaroToolTipsHidden";

QString formName(QWidget* form)
{
    return form ? form->objectName() : QString();
}

// Every widget inside the form; objects without a tooltip (timers, actions) are not widgets.
template <typename Step>
void forEachControl(QWidget* form, Step step)
{
    if (!form)
        return;
    for (QWidget* control : form->findChildren<QWidget*>())
        step(*control);
}

// The property exists only after stash(), so its validity tells whether a tooltip was kept, even
// an empty one.
bool hasStash(const QWidget& control)
{
    return control.property(stashProperty).isValid();
}

void stash(QWidget& control)
{
    control.setProperty(stashProperty, control.toolTip());
}

} // namespace

void stashTooltips(QWidget* form)
{
    TraceScope trace(module, "Sub stashTooltips", {{"form", formName(form)}});
    trace.run([&] {
        // While the form is hidden its tooltips are empty, and stashing them would overwrite the
        // kept texts with blanks.
        if (form && form->property(hiddenProperty).toBool())
            return;
        forEachControl(form, [](QWidget& control) { stash(control); });
    });
}

void hideTooltips(QWidget* form)
{
    TraceScope trace(module, "Sub hideTooltips", {{"form", formName(form)}});
    trace.run([&] {
        forEachControl(form, [](QWidget& control) {
            // Only the first hide stashes, so a second hide in a row does not store the text it
            // already cleared.
            if (!hasStash(control))
                stash(control);
            control.setToolTip(QString());
        });
        if (form)
            form->setProperty(hiddenProperty, true);
    });
}

void showTooltips(QWidget* form)
{
    TraceScope trace(module, "Sub showTooltips", {{"form", formName(form)}});
    trace.run([&] {
        forEachControl(form, [](QWidget& control) {
            // A control made after the stash has no property and keeps whatever tooltip it
            // carries.
            if (hasStash(control))
                control.setToolTip(control.property(stashProperty).toString());
        });
        if (form)
            form->setProperty(hiddenProperty, false);
    });
}

void checkTooltips(QWidget* form)
{
    TraceScope trace(module, "Sub checkTooltips", {{"form", formName(form)}});
    trace.run([&] {
        if (programState().gvShowTooltips)
            showTooltips(form);
        else
            hideTooltips(form);
    });
}

} // namespace lentaro
