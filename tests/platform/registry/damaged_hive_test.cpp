/*
 * Tests how the registry handles a hive whose text fails to parse. The first call that meets it
 * gets HiveDamaged with the path of a copy kept aside as user.hive.bad. The damaged file is moved
 * away, and an empty hive works from then on. Later damage is kept under numbered names, so
 * earlier copies stay. A hive that cannot be moved aside is left exactly as it was, and damage to
 * one hive leaves the other one working.
 */
#include "platform/registry/hive_text.h"
#include "platform/registry/registry.h"
#include "platform/registry/settings.h"

#include "tests/platform/registry/temp_registry_folder.h"

namespace lentaro::registry {
namespace {

using test::readBytes;
using test::TempRegistryFolder;
using test::writeBytes;

// This is the key that goodHiveText fills and that the first getValue reads.
constexpr std::string_view recentFiles =
    "Software\\VB and VBA Program Settings\\Lentaro\\Recent Files";

std::string goodHiveText()
{
    Key root;
    bool created = false;
    root.make({"Software", "VB and VBA Program Settings", "Lentaro", "Recent Files"}, created)
        .setValue("1", Value::string("/music/a.wav"));
    return formatHive(root);
}

class DamagedHive : public TempRegistryFolder
{};

TEST_F(DamagedHive, IsKeptAsideReportedAndReplacedByAFreshHive)
{
    const std::string good = goodHiveText();
    std::string altered = good;
    // XOR with 0x20 flips one bit of the middle byte, so the text differs from the good one in a
    // single byte.
    altered[good.size() / 2] ^= 0x20;
    const std::pair<const char*, std::string> damages[] = {
        {"empty file", ""},
        {"cut short", good.substr(0, good.size() - 5)},
        {"one byte altered", altered},
        {"some other format", "[Recent Files]\n1=/music/a.wav\n"},
        {"binary junk", std::string("\x7f"
                                    "ELF\0\0\x01\xff",
                                    8)},
    };
    for (const auto& [what, damaged] : damages) {
        SCOPED_TRACE(what);
        // A folder of its own, whose file this process has never read.
        const fs::path caseFolder = folder / what;
        fs::create_directory(caseFolder);
        ::setenv("LENTARO_REGISTRY_DIR", caseFolder.c_str(), 1);
        writeBytes(caseFolder / "user.hive", damaged);

        Value value;
        const Result result = getValue(RootKey::CurrentUser, recentFiles, "1", value);
        EXPECT_EQ(result.status, Status::HiveDamaged);
        // The message must name where the damaged copy was kept.
        EXPECT_NE(result.message.find((caseFolder / "user.hive.bad").string()), std::string::npos)
            << result.message;
        EXPECT_EQ(readBytes(caseFolder / "user.hive.bad"), damaged);
        // The damaged file is no longer in place.
        EXPECT_FALSE(fs::exists(caseFolder / "user.hive"));

        // From then on the hive is empty and works; the damaged copy stays as it was.
        EXPECT_EQ(getValue(RootKey::CurrentUser, recentFiles, "1", value).status,
                  Status::KeyNotFound);
        // A save after the damage works on the fresh hive.
        ASSERT_TRUE(saveSetting("Lentaro", "Recent Files", "1", "/music/b.wav").ok());
        EXPECT_EQ(getSetting("Lentaro", "Recent Files", "1"), "/music/b.wav");
        EXPECT_EQ(readBytes(caseFolder / "user.hive.bad"), damaged);
    }
}

TEST_F(DamagedHive, AChangeMetByDamageIsNotMadeAndEarlierCopiesAreNeverReplaced)
{
    writeBytes(userHive(), "first damage");
    EXPECT_EQ(saveSetting("Lentaro", "Recent Files", "1", "/lost.wav").status, Status::HiveDamaged);
    // The refused save stored nothing, so the default passed as the fourth argument comes back.
    EXPECT_EQ(getSetting("Lentaro", "Recent Files", "1", "not stored"), "not stored");

    ASSERT_TRUE(saveSetting("Lentaro", "Recent Files", "1", "/kept.wav").ok());
    writeBytes(userHive(), "second damage");
    EXPECT_EQ(createKey(RootKey::CurrentUser, "Anything").status, Status::HiveDamaged);
    EXPECT_EQ(readBytes(folder / "user.hive.bad"), "first damage");
    // The second damage goes to .bad.1, and the first copy is not replaced.
    EXPECT_EQ(readBytes(folder / "user.hive.bad.1"), "second damage");
}

TEST_F(DamagedHive, ThatCannotBeMovedAsideIsLeftUntouchedAndNeverWrittenOver)
{
    writeBytes(folder / "user.hive.bad", "earlier");
    // With user.hive.bad and .1 through .999 all taken, the test expects the move aside to fail.
    for (int i = 1; i < 1000; ++i)
        writeBytes(folder / ("user.hive.bad." + std::to_string(i)), "earlier");
    writeBytes(userHive(), "damaged");

    // Two attempts show that the refusal repeats and the file is left untouched each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Result result = saveSetting("Lentaro", "Recent Files", "1", "/music/a.wav");
        EXPECT_EQ(result.status, Status::HiveDamaged);
        EXPECT_NE(result.message.find("could not be moved aside"), std::string::npos)
            << result.message;
        EXPECT_EQ(readBytes(userHive()), "damaged");
    }
}

TEST_F(DamagedHive, OnlyAffectsItsOwnHive)
{
    ASSERT_TRUE(saveSetting("Lentaro", "Recent Files", "1", "/music/a.wav").ok());
    writeBytes(machineHive(), "damaged");
    // ClassesRoot is read from the damaged machine hive here, while the user setting saved before
    // still reads back.
    EXPECT_EQ(findKey(RootKey::ClassesRoot, "AudioCD").status, Status::HiveDamaged);
    EXPECT_EQ(getSetting("Lentaro", "Recent Files", "1"), "/music/a.wav");
}

} // namespace
} // namespace lentaro::registry
