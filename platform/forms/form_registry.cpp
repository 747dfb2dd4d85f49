/*
 * Keeps the program's loaded windows in one function-local list of guarded pointers, in
 * registration order. Each access first drops entries whose widgets were destroyed, so name
 * lookups and the snapshot list see live windows only.
 */
#include "platform/forms/form_registry.h"

#include <QPointer>

#include <algorithm>

namespace lentaro::forms {

namespace {

std::vector<QPointer<QWidget>>& forms()
{
    static std::vector<QPointer<QWidget>> loaded;
    // A window destroyed without being removed is no longer loaded.
    loaded.erase(std::remove(loaded.begin(), loaded.end(), nullptr), loaded.end());
    return loaded;
}

} // namespace

void addLoadedForm(QWidget* form)
{
    if (form)
        forms().push_back(form);
}

void removeLoadedForm(QWidget* form)
{
    auto& loaded = forms();
    // Erases every equal entry, so a window registered twice leaves in one call.
    loaded.erase(std::remove(loaded.begin(), loaded.end(), form), loaded.end());
}

QWidget* loadedForm(const QString& name)
{
    for (const QPointer<QWidget>& form : forms()) {
        if (form->objectName() == name)
            return form;
    }
    return nullptr;
}

std::vector<QWidget*> loadedForms()
{
    const auto& loaded = forms();
    return std::vector<QWidget*>(loaded.begin(), loaded.end());
}

} // namespace lentaro::forms
