#pragma once

#include <QString>

namespace lentaro {

// Makes target a copy of source, replacing what is there: the copy is written beside target
// under a temporary name and renamed over it once whole (wavesection::ReplacementFile), so target
// is at every moment either what it was or the whole copy. The copy is writable by its owner. A
// failure removes the temporary copy and throws a RuntimeError (path/file access) whose
// description says why as a clause: the target folder's trouble (folderTrouble) when it is full
// or read-only, else what kept the copy from being made ("it is read-only", "writing it failed
// (Input/output error)").
void replaceWithCopy(const QString& source, const QString& target);

} // namespace lentaro
