/*
 * Checks that each ReplacementFile leaves a note in the folder given to notePartialFilesIn, naming
 * its temporary file, and that the note goes on commit or when the object ends. It also checks
 * that removeLeftPartialFiles clears the notes of ended processes, deleting only the partial files
 * that still sit where their note says under their own key. SetUp points noting at the notes
 * folder and TearDown turns it off; the second test writes notes by hand, runs the clean-up once,
 * then checks every case.
 */
#include "platform/wavesection/partial_file_notes.h"
#include "platform/wavesection/replacement_file.h"

#include "tests/soundfile/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace lentaro::wavesection {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string text(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& file, const std::string& contents)
{
    std::ofstream(file, std::ios::binary) << contents;
}

// The id of a process that has ended.
pid_t endedProcess()
{
    // The child exits at once and waitpid reaps it, so the id returned is that of a process
    // already ended, standing for a run that died.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class PartialFileNotes : public kvtest::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        fs::create_directory(path("music"));
        notePartialFilesIn(notes());
    }
    void TearDown() override
    {
        // An empty path turns noting off, as the unnoted file at the end of the first test shows.
        notePartialFilesIn("");
        TempDirTest::TearDown();
    }
    std::string notes() const { return path("notes"); }
    std::set<std::string> noteNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(notes()))
            names.insert(entry.path().filename().string());
        return names;
    }
};

TEST_F(PartialFileNotes, NoteEachPartialFileJustWhileItIsThere)
{
    const std::string song = path("music/song.wav");
    {
        ReplacementFile committed(song);
        ASSERT_TRUE(committed.isOpen());
        ReplacementFile dropped(path("music/other.wav"));
        ASSERT_TRUE(dropped.isOpen());
        const std::string partial = committed.temporaryPath();
        const std::string name = fs::path(partial).filename().string();
        // The key is what follows the last ".part-", which is six characters long: for
        // ".song.wav.part-1234-1" it is "1234-1", and that is the note's file name.
        const std::string key = name.substr(name.rfind(".part-") + 6);
        ASSERT_EQ(noteNames().size(), 2u);
        ASSERT_EQ(noteNames().count(key), 1u);
        // A note holds the full path of its partial file.
        EXPECT_EQ(text(notes() + "/" + key), partial);

        write(partial, "whole");
        ASSERT_TRUE(committed.commit());
        // Committing removes that file's note; the dropped file's note goes when the file leaves
        // scope below.
        EXPECT_EQ(noteNames().size(), 1u);
    }
    EXPECT_TRUE(noteNames().empty());
    EXPECT_EQ(text(song), "whole");

    notePartialFilesIn("");
    const ReplacementFile unnoted(song);
    EXPECT_TRUE(unnoted.isOpen());
    EXPECT_TRUE(noteNames().empty());
}

// The notes of runs that died: what each names goes, but only a partial file of theirs.
TEST_F(PartialFileNotes, OnlyWhatADeadRunLeftUnderItsOwnNameIsRemoved)
{
    const std::string dead = std::to_string(endedProcess());
    const std::string alive = std::to_string(::getpid());
    const std::string music = path("music") + "/";
    // The user's own file, whose contents must survive whatever the notes point at.
    write(path("music/song.wav"), "the user's");
    // A symbolic link carrying a dead run's partial name, pointing at the user's file.
    ASSERT_EQ(::symlink(path("music/song.wav").c_str(),
                        (music + ".link.wav.part-" + dead + "-5").c_str()),
              0);
    struct Case {
        const char* name;
        std::string key;
        std::string partial; // made as a file unless it is the link above, or in a missing folder
        bool partialStays;
        bool noteStays;
    };
    const Case cases[] = {
        {"a dead run's", dead + "-1", music + ".song.wav.part-" + dead + "-1", false, false},
        {"a dead run's already gone", dead + "-2", "", false, false},
        {"a live run's", alive + "-3", music + ".song.wav.part-" + alive + "-3", true, true},
        {"the user's file", dead + "-4", path("music/song.wav"), true, false},
        {"a link by that name", dead + "-5", music + ".link.wav.part-" + dead + "-5", true, false},
        {"another key's name", dead + "-6", music + ".song.wav.part-" + dead + "-7", true, false},
        {"in a folder not there now", dead + "-8", path("usb stick/.song.wav.part-") + dead + "-8",
         false, true},
        {"no key", "notes.txt", music + ".song.wav.part-notes.txt", true, true},
    };
    for (const Case& c : cases) {
        // An empty partial gets a note naming a file in music that is never made.
        write(notes() + "/" + c.key,
              c.partial.empty() ? music + ".gone.wav.part-" + c.key : c.partial);
        // The link and the user's file are there already.
        if (!c.partial.empty() && fs::is_directory(fs::path(c.partial).parent_path())
            && fs::symlink_status(c.partial).type() == fs::file_type::not_found)
            write(c.partial, "partial");
    }

    removeLeftPartialFiles(notes());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Partials that were never made, or that sit in a missing folder, have nothing to check.
        if (!c.partial.empty() && fs::is_directory(fs::path(c.partial).parent_path())) {
            // symlink_status looks at a link itself, so a kept link counts as present whatever it
            // points at.
            EXPECT_EQ(fs::symlink_status(c.partial).type() != fs::file_type::not_found,
                      c.partialStays);
        }
        // Notes of ended runs go even when their file is kept; a live run's note, a keyless one
        // and one whose folder is missing stay.
        EXPECT_EQ(fs::exists(notes() + "/" + c.key), c.noteStays);
    }
    EXPECT_EQ(text(path("music/song.wav")), "the user's");
}

} // namespace
} // namespace lentaro::wavesection
