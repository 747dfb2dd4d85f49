/*
 * Shared test helpers that make unique temporary folders and read or write whole files.
 * TempRegistryFolder points LENTARO_REGISTRY_DIR at a fresh folder for each test and records each
 * folder it uses. TearDown clears the write hook, unsets the variable and removes every recorded
 * folder. reopenFromDisk switches to a copy of the current folder, so the store must load the hive
 * files it wrote earlier.
 */
#pragma once

#include "platform/registry/write_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace lentaro::registry {
namespace fs = std::filesystem;
}

namespace lentaro::registry::test {

inline fs::path makeTempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the path of the created
    // folder. It throws rather than return a path that was never made.
    std::string pattern = (fs::temp_directory_path() / "lentaro-registry-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

inline std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Each test gets a fresh, empty registry folder through LENTARO_REGISTRY_DIR.
class TempRegistryFolder : public ::testing::Test
{
protected:
    void SetUp() override { useFolder(makeTempFolder()); }

    void TearDown() override
    {
        setWriteHook(nullptr);
        ::unsetenv("LENTARO_REGISTRY_DIR");
        // Removes the first folder and each copy made by reopenFromDisk.
        for (const fs::path& folder : m_made)
            fs::remove_all(folder);
    }

    // Moves the store to a copy of the current folder, so the next operations read the hive
    // files from disk instead of the copy in memory.
    void reopenFromDisk()
    {
        const fs::path copy = makeTempFolder();
        fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        useFolder(copy);
    }

    fs::path userHive() const { return folder / "user.hive"; }
    fs::path machineHive() const { return folder / "machine.hive"; }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        // Directory order is unspecified, so the names are sorted before being returned.
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;

private:
    void useFolder(const fs::path& newFolder)
    {
        folder = newFolder;
        // Recorded so that TearDown removes this folder too.
        m_made.push_back(newFolder);
        ::setenv("LENTARO_REGISTRY_DIR", folder.c_str(), 1);
    }

    std::vector<fs::path> m_made;
};

} // namespace lentaro::registry::test
