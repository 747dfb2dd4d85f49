/*
 * Reads and writes the schema version kept under the preference dbVersion, each call through a
 * fresh Preference named before use.
 */
#include "app/db_version.h"

#include "app/preference.h"

namespace lentaro {

QString readDbVersion()
{
    Preference version;
    version.setPreferenceName(QStringLiteral("dbVersion"));
    return version.Value().toString();
}

void writeDbVersion(const QString& version)
{
    Preference stored;
    stored.setPreferenceName(QStringLiteral("dbVersion"));
    stored.setValue(version);
}

} // namespace lentaro
