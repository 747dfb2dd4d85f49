/*
 * Tests how the registry store picks its folder: LENTARO_REGISTRY_DIR first, then XDG_CONFIG_HOME,
 * then HOME. It also checks that settings land in whichever folder the environment names at the
 * time of each call. The RegistryFolderChoice fixture clears all three variables in SetUp, so each
 * test starts with none set. TearDown puts back their earlier values and removes the fixture's
 * temporary folder.
 */
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"

#include "tests/platform/registry/temp_registry_folder.h"

#include <optional>

namespace lentaro::registry {
namespace {

// Saves the variables that choose the folder and puts them back afterwards.
class RegistryFolderChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values are saved in the same order as variables, so TearDown can restore them by index.
        // Unsetting each one afterwards means a test sees only what it sets itself.
        for (const char* name : variables) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        m_temp = test::makeTempFolder();
    }

    void TearDown() override
    {
        // A variable that was unset before the test is unset again rather than left holding a
        // value.
        for (std::size_t i = 0; i < std::size(variables); ++i) {
            if (m_saved[i])
                ::setenv(variables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(variables[i]);
        }
        fs::remove_all(m_temp);
    }

    // A nullopt value means unset, which differs from setting an empty string.
    static void set(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    static constexpr const char* variables[] = {"LENTARO_REGISTRY_DIR", "XDG_CONFIG_HOME", "HOME"};
    fs::path m_temp;

private:
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(RegistryFolderChoice, OverrideThenXdgConfigHomeThenHome)
{
    using Maybe = std::optional<std::string>;
    struct Case {
        const char* what;
        Maybe override, xdg, home;
        std::string folder;
    };
    // Empty values count as unset: an empty override falls through to XDG_CONFIG_HOME. An empty or
    // relative XDG_CONFIG_HOME falls through to HOME/.config. With nothing set the folder is an
    // empty path.
    const Case cases[] = {
        {"override wins", "/o", "/x", "/h", "/o"},
        {"xdg config home", std::nullopt, "/x", "/h", "/x/lentaro"},
        {"empty override is unset", "", "/x", "/h", "/x/lentaro"},
        {"relative xdg is ignored", std::nullopt, "rel", "/h", "/h/.config/lentaro"},
        {"empty xdg is unset", std::nullopt, "", "/h", "/h/.config/lentaro"},
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    // Each case sets all three variables, so nothing carries over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("LENTARO_REGISTRY_DIR", c.override);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(registryFolder(), fs::path(c.folder));
    }
}

TEST_F(RegistryFolderChoice, TheStoreWritesWhereTheEnvironmentPoints)
{
    // The folder does not exist yet, so the first save must create the whole nested path.
    const fs::path nested = m_temp / "not" / "yet" / "made";
    ::setenv("LENTARO_REGISTRY_DIR", nested.c_str(), 1);
    // A setting is written to user.hive, and a LocalMachine key is written to machine.hive.
    ASSERT_TRUE(saveSetting("Lentaro", "Previous", "AutoplayString", "play").ok());
    ASSERT_TRUE(createKey(RootKey::LocalMachine, "SOFTWARE").ok());
    EXPECT_TRUE(fs::is_regular_file(nested / "user.hive"));
    EXPECT_TRUE(fs::is_regular_file(nested / "machine.hive"));

    ::unsetenv("LENTARO_REGISTRY_DIR");
    ::setenv("XDG_CONFIG_HOME", m_temp.c_str(), 1);
    // The store now reads the lentaro folder under XDG_CONFIG_HOME, which holds no setting yet, so
    // the fallback is returned.
    EXPECT_EQ(getSetting("Lentaro", "Previous", "AutoplayString", "unset"), "unset");
    ASSERT_TRUE(saveSetting("Lentaro", "Previous", "AutoplayString", "other").ok());
    EXPECT_TRUE(fs::is_regular_file(m_temp / "lentaro" / "user.hive"));

    ::setenv("LENTARO_REGISTRY_DIR", nested.c_str(), 1);
    // Pointing back at nested shows the first value stayed on disk, untouched by the write made
    // under XDG_CONFIG_HOME.
    EXPECT_EQ(getSetting("Lentaro", "Previous", "AutoplayString"), "play");
}

TEST_F(RegistryFolderChoice, NoFolderIsAnErrorNotACrash)
{
    // SetUp left all three variables unset, so no folder can be chosen. The save fails with
    // IoError and a message naming HOME, and the read gives the fallback.
    const Result result = saveSetting("Lentaro", "Previous", "AutoplayString", "play");
    EXPECT_EQ(result.status, Status::IoError);
    EXPECT_NE(result.message.find("HOME"), std::string::npos) << result.message;
    EXPECT_EQ(getSetting("Lentaro", "Previous", "AutoplayString", "fallback"), "fallback");
}

} // namespace
} // namespace lentaro::registry
