/*
 * Tests deleting a folder tree under the fixture's home directory. Each test builds real files,
 * folders and symbolic links with std::filesystem, calls deleteDirectoryTree on a QString path,
 * then checks what is left on disk. The path is passed as a variable the call may rewrite. Links
 * inside the tree are removed as links, and their targets stay. A missing path is ignored, while a
 * plain file raises a RuntimeError.
 */
#include "tests/app/app_fixture.h"

#include "app/directory_tree.h"
#include "trace/runtime_error.h"

#include <filesystem>
#include <fstream>

namespace lentaro::test {
namespace {

namespace fs = std::filesystem;

class DeleteDirectoryTree : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        root = fs::path(home().toStdString());
    }

    // Creates any missing parent folders, then writes a single byte so the file exists and is not
    // empty.
    static void touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }

    static QString text(const fs::path& path) { return QString::fromStdString(path.string()); }

    fs::path root;
};

TEST_F(DeleteDirectoryTree, RemovesEverythingIncludingASubfolderNamedLikeItsParent)
{
    const fs::path tree = root / "drivers";
    // The tree mixes a dotfile, an empty folder and folders nested three deep. It also has a
    // subfolder named like its parent at two levels, so deletion must not get confused by repeated
    // names.
    touch(tree / "a.bat");
    touch(tree / ".hidden");
    touch(tree / "drivers" / "inner.sys");
    touch(tree / "drivers" / "drivers" / "deep.sys");
    touch(tree / "x" / "y" / "z.txt");
    fs::create_directories(tree / "empty");

    // The trailing slash checks that the call tolerates it and strips it from the caller's
    // variable.
    QString path = text(tree) + QLatin1Char('/');
    deleteDirectoryTree(path);
    EXPECT_EQ(path, text(tree)); // the caller's variable loses its trailing slash
    // symlink_status is used so that a leftover dangling link would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(root));
}

TEST_F(DeleteDirectoryTree, NeverFollowsASymbolicLinkOutOfTheTree)
{
    const fs::path outside = root / "music";
    touch(outside / "keep.wav");
    const fs::path tree = root / "work";
    touch(tree / "temp.wav");
    fs::create_directory_symlink(outside, tree / "music-link");
    fs::create_symlink(outside / "keep.wav", tree / "file-link");
    // The dangling link points at a path that was never created.
    fs::create_symlink(root / "nowhere", tree / "dangling");

    QString path = text(tree);
    deleteDirectoryTree(path);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    // The file reached through both the folder link and the file link must survive.
    EXPECT_TRUE(fs::exists(outside / "keep.wav"));

    // A link given as the tree itself goes as a link.
    const fs::path link = root / "link";
    fs::create_directory_symlink(outside, link);
    path = text(link);
    deleteDirectoryTree(path);
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(outside / "keep.wav"));
}

TEST_F(DeleteDirectoryTree, AMissingFolderIsNothingAndAFileIsAnError)
{
    QString missing = text(root / "missing");
    EXPECT_NO_THROW(deleteDirectoryTree(missing));
    QString slash = QStringLiteral("/");
    // A bare "/" is reduced to an empty string, and nothing is deleted or thrown.
    EXPECT_NO_THROW(deleteDirectoryTree(slash));
    EXPECT_TRUE(slash.isEmpty());

    const fs::path file = root / "file.txt";
    touch(file);
    QString path = text(file);
    try {
        deleteDirectoryTree(path);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& error) {
        // The expected error number is the one the code raises for a path that is a file.
        EXPECT_EQ(error.number(), 76);
    }
    EXPECT_TRUE(fs::exists(file));
}

} // namespace
} // namespace lentaro::test
