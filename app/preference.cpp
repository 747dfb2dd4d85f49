/*
 * Preference holds one setting's name and value and moves it through the registry under
 * preferencesKey as Binary text. setPreferenceName loads the text and records whether the store
 * was reachable. setValue writes at once under the current name, so the name has to be set first.
 */
#include "app/preference.h"

#include "app/key_values.h"
#include "app/preference_text.h"
#include "trace/trace_scope.h"

namespace lentaro {

namespace {

constexpr char module[] = "Preference";

} // namespace

QVariant Preference::Value() const
{
    TraceScope trace(module, "Property Get Value");
    return value_;
}

void Preference::setValue(const QVariant& vNewValue)
{
    TraceScope trace(module, "Property Let Value", {{"vNewValue", vNewValue, preferenceText}});
    trace.run([&] {
        value_ = vNewValue;
        SetKeyValue(preferencesKey, preferenceName_, vNewValue, registry::ValueType::Binary);
    });
}

QString Preference::PreferenceName() const
{
    TraceScope trace(module, "Property Get PreferenceName");
    return preferenceName_;
}

void Preference::setPreferenceName(const QString& vNewValue)
{
    TraceScope trace(module, "Property Let PreferenceName", {{"vNewValue", vNewValue}});
    trace.run([&] {
        preferenceName_ = vNewValue;
        registry::ValueType type = registry::ValueType::Binary;
        const QString stored =
            preferenceText(GetKeyValue(preferencesKey, preferenceName_, type, &storeUnreachable_));
        // A stored "N/A" reads the same as a missing or empty one: all come back as
        // unsetPreference.
        value_ = stored.isEmpty() ? QVariant(unsetPreference) : QVariant(stored);
    });
}

} // namespace lentaro
