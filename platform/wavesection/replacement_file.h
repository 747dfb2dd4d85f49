#pragma once

#include <memory>
#include <string>

namespace lentaro::wavesection {

class PartialFileNote;

// A file that takes the place of another only once it is whole. It is made under a hidden
// temporary name in the destination's folder (".name.part-<process id>-<number>"), noted as
// partial (partial_file_notes.h) for as long as it is there; commit() puts its contents on disk
// and renames it over the destination. Until then the destination is untouched, and a file never
// committed is removed with the object.
class ReplacementFile
{
public:
    // Makes the temporary file; check isOpen(). The destination must be absent or a regular file
    // that may be written: anything else (a folder, a device) would be replaced by the rename, or
    // refuse it too late, and a read-only file is not the caller's to replace.
    explicit ReplacementFile(const std::string& destination);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Why no temporary file was made: "it is not a file", "it is read-only", or "no file can be
    // made beside it (No such file or directory)" with the system's reason.
    std::string whyNotOpen() const;
    // Where to write the contents; the caller closes what it opened there before commit().
    const std::string& temporaryPath() const { return m_temporary; }
    // Flushes the temporary file to disk and renames it over the destination; false when either
    // failed, and then the temporary file is gone and the destination as it was.
    bool commit();
    // Removes the temporary file now; the destination stays as it was.
    void discard();

private:
    std::string m_destination;
    std::string m_temporary;
    std::unique_ptr<PartialFileNote> m_note;
    int m_fd = -1;   // held until commit, so the flush reaches what was written under the name
    int m_error = 0; // why it was not made
};

} // namespace lentaro::wavesection
