/*
 * Reads and writes single values under the current user's root of the registry layer, converting
 * between QVariant and registry::Value. Each call runs inside a TraceScope that records its
 * arguments. SetKeyValue first makes sure the key exists and then hands the write to SetValueEx,
 * while GetKeyValue reads on its own. Every save or read result goes through reportedSave or
 * reportedRead before it is checked.
 */
#include "app/key_values.h"

#include "app/preference_text.h"
#include "app/settings_problems.h"
#include "platform/registry/registry.h"
#include "trace/error_numbers.h"
#include "trace/trace_scope.h"

#include <cstdint>

namespace lentaro {

namespace {

constexpr char module[] = "slowplay interface";

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

void SetKeyValue(const QString& sKeyName, const QString& sValueName, const QVariant& vValueSetting,
                 registry::ValueType lValueType)
{
    TraceScope trace(module, "Sub SetKeyValue",
                     {{"sKeyName", sKeyName},
                      {"sValueName", sValueName},
                      {"vValueSetting", vValueSetting, preferenceText},
                      {"lValueType", lValueType}});
    trace.run([&] {
        // If the key cannot be created, nothing is written, so the previous value stays as it was.
        if (!reportedSave(registry::createKey(registry::RootKey::CurrentUser, utf8(sKeyName))).ok())
            return;
        // The status is dropped here, because SetValueEx has already reported any failed save.
        SetValueEx(sKeyName, sValueName, lValueType, vValueSetting);
    });
}

int SetValueEx(const QString& sKeyName, const QString& sValueName, registry::ValueType lType,
               const QVariant& vValue)
{
    TraceScope trace(module, "Function SetValueEx",
                     {{"sKeyName", sKeyName},
                      {"sValueName", sValueName},
                      {"lType", lType},
                      {"vValue", vValue, preferenceText}});
    return trace.run(errorNumbers::typeMismatch, [&] {
        registry::Value data;
        switch (lType) {
        case registry::ValueType::String:
            data = registry::Value::string(utf8(preferenceText(vValue)));
            break;
        case registry::ValueType::Binary:
            // Stores the same UTF-8 text as the String case; only the recorded type differs.
            data = registry::Value::binary(utf8(preferenceText(vValue)));
            break;
        case registry::ValueType::Dword: {
            const std::optional<int> number = wholeValueOf(vValue);
            // A value that gives no whole number is refused before anything is written.
            if (!number)
                return errorNumbers::typeMismatch;
            // Conversion to unsigned is modular, so a negative number is kept as its 32-bit
            // pattern: -1 is stored as 4294967295.
            data = registry::Value::dword(std::uint32_t(*number));
            break;
        }
        default:
            // Any other value type is refused without touching the store.
            return errorNumbers::typeMismatch;
        }
        // The registry status becomes the return value as a number, so success depends on the
        // numeric value of registry::Status for an ok result.
        return int(reportedSave(registry::setValue(registry::RootKey::CurrentUser, utf8(sKeyName),
                                                   utf8(sValueName), data))
                       .status);
    });
}

QVariant GetKeyValue(const QString& sKeyName, const QString& sValueName,
                     registry::ValueType& lValueType, bool* storeUnreachable)
{
    TraceScope trace(
        module, "Function GetKeyValue",
        {{"sKeyName", sKeyName}, {"sValueName", sValueName}, {"lValueType", lValueType}});
    return trace.run(QVariant(), [&] {
        registry::Value value;
        const registry::Result read = reportedRead(registry::getValue(
            registry::RootKey::CurrentUser, utf8(sKeyName), utf8(sValueName), value));
        // This is set before the ok check, so the caller learns about an unreachable store even
        // though the result is empty.
        if (storeUnreachable) {
            *storeUnreachable = read.status == registry::Status::IoError
                                || read.status == registry::Status::LockTimeout;
        }
        if (!read.ok())
            return QVariant();
        // The request is kept before lValueType is overwritten with the stored type, because the
        // conversion follows what the caller asked for.
        const registry::ValueType asked = lValueType;
        lValueType = value.type;
        if (asked == registry::ValueType::Dword) {
            // Only exactly four bytes are read as a number. A Dword request for a name holding
            // text of another length comes back empty.
            if (value.data.size() != 4)
                return QVariant();
            return QVariant(
                int(registry::Value{registry::ValueType::Dword, value.data}.number().value()));
        }
        // Another tool may have stored the text with its terminating zero; the zero is no part of it.
        const std::string bytes = value.text().value_or(value.bytes());
        return QVariant(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
    });
}

} // namespace lentaro
