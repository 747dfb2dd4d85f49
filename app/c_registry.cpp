/*
 * Converts between Qt values and the platform registry layer, passing key and value names as UTF-8
 * and running every call under the stored root key. Each operation hands the layer's result to
 * reportedSave when it writes or to reportedRead when it reads, and reduces that to ok(). Writing
 * goes through valueToStore, which picks the stored form from the requested type and the
 * QVariant's kind. GetValue maps the stored type back and expands environment references in
 * expand-strings. Only some entry points check the key name first.
 */
#include "app/c_registry.h"

#include "app/preference_text.h"
#include "app/settings_problems.h"
#include "platform/registry/registry.h"
#include "platform/shell/executable_name.h"
#include "trace/runtime_error.h"

#include <QRegularExpression>

#include <vector>

namespace lentaro {

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString fromUtf8(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QStringList namesOf(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << fromUtf8(name);
    return list;
}

// Only emptiness is checked; the listings and GetValue skip this call altogether.
void checkKeyName(const QString& keyName)
{
    if (keyName.isEmpty())
        throw RuntimeError(CRegistry::invalidKeyNameError, QStringLiteral("Invalid KeyName value"),
                           executableName() + QStringLiteral(".CRegistry"));
}

// %NAME% references replaced by the variables' values; unknown names stay as they are written.
QString environmentExpanded(const QString& text)
{
    // Built once for all calls; "[^%]+" needs at least one character between the signs, so "%%" is
    // not a reference and is kept.
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    QString result;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Example: "%HOME%/x" with HOME set to "/h" gives "/h/x", while "%NOPE%" with no such
        // variable stays as written.
        const QByteArray name = match.captured(1).toLocal8Bit();
        // Copies the text between the previous match's end and this match's start; for "a%X%b"
        // that is "a".
        result += text.mid(copied, match.capturedStart() - copied);
        result += qEnvironmentVariableIsSet(name.constData())
                      ? qEnvironmentVariable(name.constData())
                      : match.captured();
        copied = match.capturedEnd();
    }
    // Adds what follows the last match ("b" in "a%X%b"); with no match at all this is the whole
    // text.
    return result + text.mid(copied);
}

// A "%" followed, two or more characters later, by another: a variable reference may be there.
bool mayHoldReference(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    // Starting at first + 2 demands one character between the signs: "%a%" gives true, "%%" and
    // "a%" false. Any such text counts, so "50% of 100%" gives true as well.
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// nullopt means the value cannot be stored as asked; SetValue then gives false without writing.
std::optional<registry::Value> valueToStore(const QVariant& value, registry::ValueType typeCode)
{
    switch (typeCode) {
    case registry::ValueType::String:
    case registry::ValueType::ExpandString: {
        const QString text = preferenceText(value);
        const std::string bytes = utf8(text);
        // The requested string type does not decide the stored one: an ExpandString request
        // without a reference is stored as String, a String request holding one as ExpandString.
        return mayHoldReference(text) ? registry::Value::expandString(bytes)
                                      : registry::Value::string(bytes);
    }
    case registry::ValueType::Binary:
        // Only a real QByteArray is taken; a QString is refused, not converted.
        if (value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return registry::Value::binary(value.toByteArray().toStdString());
    case registry::ValueType::Dword:
    case registry::ValueType::DwordBigEndian:
        // Only Short, UShort and Int pass; UInt, LongLong and double are refused. A negative int
        // keeps its bits: -1 is stored as 0xFFFFFFFF and GetValue returns it as -1 again.
        switch (value.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
            return registry::Value::dword(std::uint32_t(value.toInt()));
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

} // namespace

void CRegistry::Init(registry::RootKey root)
{
    rootKey_ = root;
}

registry::RootKey CRegistry::RootKey() const
{
    return rootKey_;
}

void CRegistry::setRootKey(registry::RootKey root)
{
    rootKey_ = root;
}

bool CRegistry::CreateKey(const QString& KeyName)
{
    checkKeyName(KeyName);
    return reportedSave(registry::createKey(rootKey_, utf8(KeyName))).ok();
}

bool CRegistry::DeleteKey(const QString& KeyName)
{
    checkKeyName(KeyName);
    return reportedSave(registry::deleteKey(rootKey_, utf8(KeyName))).ok();
}

bool CRegistry::DeleteValue(const QString& KeyName, const QString& ValueName)
{
    checkKeyName(KeyName);
    return reportedSave(registry::deleteValue(rootKey_, utf8(KeyName), utf8(ValueName))).ok();
}

bool CRegistry::KeyExists(const QString& KeyName)
{
    checkKeyName(KeyName);
    return reportedRead(registry::findKey(rootKey_, utf8(KeyName))).ok();
}

long CRegistry::GetAllSubKeys(const QString& KeyName, QStringList& SubKeys)
{
    std::vector<std::string> names;
    // The list is replaced even on failure, so earlier contents never survive a failed read.
    SubKeys = reportedRead(registry::subKeyNames(rootKey_, utf8(KeyName), names)).ok()
                  ? namesOf(names)
                  : QStringList();
    return long(SubKeys.size());
}

long CRegistry::GetAllValueNames(const QString& KeyName, QStringList& ValueNames)
{
    std::vector<std::string> names;
    ValueNames = reportedRead(registry::valueNames(rootKey_, utf8(KeyName), names)).ok()
                     ? namesOf(names)
                     : QStringList();
    return long(ValueNames.size());
}

QVariant CRegistry::GetValue(const QString& KeyName, const QString& ValueName,
                             const QVariant& Default)
{
    registry::Value value;
    // No key name check here, and any read failure returns Default unchanged, whatever its type.
    if (!reportedRead(registry::getValue(rootKey_, utf8(KeyName), utf8(ValueName), value)).ok())
        return Default;
    switch (value.type) {
    case registry::ValueType::String:
        return fromUtf8(*value.text());
    case registry::ValueType::ExpandString:
        return environmentExpanded(fromUtf8(*value.text()));
    case registry::ValueType::MultiString: {
        std::string bytes = value.bytes();
        // Only one trailing zero goes: the bytes "a\0b\0" become the text "a\0b".
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.pop_back();
        return fromUtf8(bytes);
    }
    case registry::ValueType::Dword:
    case registry::ValueType::DwordBigEndian:
        // When number() yields nothing, the break leads to the raw-byte result below.
        if (const std::optional<std::uint32_t> number = value.number())
            return int(*number);
        break;
    default:
        break;
    }
    return QByteArray::fromStdString(value.bytes());
}

bool CRegistry::SetValue(const QString& KeyName, const QString& ValueName, const QVariant& Value,
                         registry::ValueType TypeCode)
{
    checkKeyName(KeyName);
    // The key is made before Value is converted, so a refused Value still leaves the key created.
    if (!reportedSave(registry::createKey(rootKey_, utf8(KeyName))).ok())
        return false;
    const std::optional<registry::Value> stored = valueToStore(Value, TypeCode);
    // Short-circuits: nothing is written when valueToStore refused the value.
    return stored
           && reportedSave(registry::setValue(rootKey_, utf8(KeyName), utf8(ValueName), *stored))
                  .ok();
}

registry::ValueType CRegistry::ValueType(const QString& KeyName, const QString& ValueName)
{
    checkKeyName(KeyName);
    registry::Value value;
    // Any read failure gives None, so a missing value and an unreadable key look the same.
    if (!reportedRead(registry::getValue(rootKey_, utf8(KeyName), utf8(ValueName), value)).ok())
        return registry::ValueType::None;
    return value.type;
}

} // namespace lentaro
