#pragma once

#include <string>

namespace lentaro::wavesection {

// Notes of the partial files that replacements (ReplacementFile) have under way, kept in one
// folder of the program's, so that a later run can remove what a run that died left beside the
// files the user saved, wherever they are. Each note is a small file named after the partial
// file's key ("<process id>-<number>", the end of its name) that holds the partial file's path.
// It is written before the partial file is made and removed once that is renamed or removed.

// From now on the partial files made are noted in `folder`, made when missing; "" notes none.
void notePartialFilesIn(const std::string& folder);

// Removes what the notes in `folder` name for processes that no longer run, and those notes. A
// file is removed only when it is a regular file whose name ends in its note's key and starts
// with a dot, as a replacement names its partial file; a note whose partial file lies in a folder
// that is not there now (a disk not mounted) stays for a later start.
void removeLeftPartialFiles(const std::string& folder);

// The note of one partial file for as long as it lives: written when made (nothing when no folder
// is noted or the note cannot be written, which keeps no partial file from being made), removed
// when destroyed.
class PartialFileNote
{
public:
    PartialFileNote(const std::string& key, const std::string& partialFile);
    ~PartialFileNote();
    PartialFileNote(const PartialFileNote&) = delete;
    PartialFileNote& operator=(const PartialFileNote&) = delete;

private:
    std::string m_note;
};

} // namespace lentaro::wavesection
