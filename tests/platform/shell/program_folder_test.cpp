/*
 * Tests programFolder and executableName. programFolder returns LENTARO_HOME without its trailing
 * slash when that variable is set, and otherwise the lentaro folder under XDG_DATA_HOME. In both
 * cases the returned folder is created. Environment changes variables for one test and restores
 * them in reverse order when it is destroyed, so a variable set twice ends with the value it had
 * before the test.
 */
#include "platform/shell/executable_name.h"
#include "platform/shell/program_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lentaro {
namespace {

// Sets environment variables for one test and puts the old values back.
class Environment
{
public:
    void set(const char* name, const QByteArray& value)
    {
        // Records whether the variable was set, since an empty variable differs from an unset one.
        // A null QByteArray here means unset.
        saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    std::vector<Saved> saved_;
};

TEST(ProgramFolder, IsLentaroHomeWhenSetAndIsCreated)
{
    QTemporaryDir temp;
    Environment environment;
    environment.set("LENTARO_HOME", (temp.path() + "/home/").toUtf8());
    EXPECT_EQ(programFolder(), temp.path() + "/home");
    EXPECT_TRUE(QFileInfo(temp.path() + "/home").isDir());
}

TEST(ProgramFolder, FallsBackToTheDataFolder)
{
    QTemporaryDir temp;
    Environment environment;
    // LENTARO_HOME is unset, so the XDG_DATA_HOME fallback is taken.
    environment.set("LENTARO_HOME", QByteArray());
    environment.set("XDG_DATA_HOME", temp.path().toUtf8());
    EXPECT_EQ(programFolder(), temp.path() + "/lentaro");
    EXPECT_TRUE(QFileInfo(temp.path() + "/lentaro").isDir());
}

TEST(ExecutableName, IsTheFileNameWithoutFolder)
{
    // The name of this test binary, with no folder part.
    EXPECT_EQ(executableName(), "shell_tests");
}

} // namespace
} // namespace lentaro
