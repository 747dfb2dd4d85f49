/*
 * Implements AppTest's setup and teardown, its file helpers under the temporary program folder and
 * its preference helpers in the registry. SetUp points both environment variables at fresh
 * temporary folders and builds a trace runtime with a fixed clock and memory status. It then
 * installs that runtime, the scripted prompts, the idle engine runner and the counting process end
 * through scoped overrides. TearDown undoes these in reverse order and puts the environment back.
 * The preference helpers address the key named by preferencesKey under the current user's root.
 */
#include "tests/app/app_fixture.h"

#include "app/key_values.h"
#include "app/program_state.h"
#include "platform/registry/registry.h"

#include <QFile>

namespace lentaro::test {

namespace {

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

void restore(const char* name, const QByteArray& previous)
{
    // An empty saved value is treated as unset, so a variable that held an empty string comes back
    // unset.
    if (previous.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, previous);
}

} // namespace

void AppTest::SetUp()
{
    // Both temporary folders must exist; otherwise the test stops before the environment is
    // touched.
    ASSERT_TRUE(home_.isValid());
    ASSERT_TRUE(registry_.isValid());
    // The outer values are saved first so TearDown can put them back.
    previousHome_ = qgetenv("LENTARO_HOME");
    previousRegistry_ = qgetenv("LENTARO_REGISTRY_DIR");
    qputenv("LENTARO_HOME", home_.path().toUtf8());
    qputenv("LENTARO_REGISTRY_DIR", registry_.path().toUtf8());

    TraceEnvironment environment;
    environment.programFolder = home_.path();
    environment.executableName = QStringLiteral("Lentaro");
    environment.monitorFolder = home_.filePath(QStringLiteral("monitor"));
    // A fixed clock and a fixed memory answer make whatever the runtime records repeatable.
    environment.clock = [] { return std::int64_t(1000); };
    environment.memoryStatus = [] { return MemoryStatus{41, 6815744}; };
    runtime_ = std::make_unique<TraceRuntime>(std::move(environment));
    // Each override stays in place while its optional holds it; TearDown resets them before
    // runtime_, so the current runtime never points at a destroyed object.
    runtimeInPlace_.emplace(TraceRuntime::current, *runtime_);
    promptsInPlace_.emplace(forms::prompts, prompts_);
    engineRunnerInPlace_.emplace(engineRunner, engineRunner_);
    processEndInPlace_.emplace(processEnd, processEnd_);
    // Starting from a default program state keeps one test's state out of the next.
    programState() = {};
}

void AppTest::TearDown()
{
    programState() = {};
    processEndInPlace_.reset();
    engineRunnerInPlace_.reset();
    promptsInPlace_.reset();
    runtimeInPlace_.reset();
    runtime_.reset();
    restore("LENTARO_HOME", previousHome_);
    restore("LENTARO_REGISTRY_DIR", previousRegistry_);
}

QStringList AppTest::shownMessages() const
{
    QStringList texts;
    for (const forms::MessageBoxRequest& box : prompts_.messageBoxes())
        texts.append(box.text);
    return texts;
}

void AppTest::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    // A fatal assertion here returns only from this helper, so the calling test carries on after a
    // failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray AppTest::readFile(const QString& name) const
{
    QFile file(path(name));
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void AppTest::storePreference(const QString& name, const registry::Value& value)
{
    ASSERT_TRUE(registry::createKey(registry::RootKey::CurrentUser, utf8(preferencesKey)).ok());
    ASSERT_TRUE(
        registry::setValue(registry::RootKey::CurrentUser, utf8(preferencesKey), utf8(name), value)
            .ok());
}

void AppTest::storePreferenceText(const QString& name, const std::string& text)
{
    // The text's bytes are stored as a binary value, not as a string value.
    storePreference(name, registry::Value::binary(text));
}

std::optional<registry::Value> AppTest::storedPreference(const QString& name) const
{
    registry::Value value;
    // Any failed read, whether the key or the value is missing, counts as no preference.
    if (!registry::getValue(registry::RootKey::CurrentUser, utf8(preferencesKey), utf8(name), value)
             .ok())
        return std::nullopt;
    return value;
}

} // namespace lentaro::test
