#pragma once

#include <QString>

namespace lentaro {

// Why the program folder could not take what was to be stored there, when the folder is to
// blame rather than the program: it is full, it or its database is read-only, or it is missing
// and cannot be made (programFolder() makes it when it can). Said as a
// clause that names it, then what to do ("the program folder /home/ann/.local/share/lentaro is
// full. Free some space on its disk and try again"); empty when the folder takes files and the
// reason lies elsewhere. The folder is tried by writing a small file into it.
QString storageTrouble();

// Why `folder` takes no new file, when the folder is to blame, said the same way: "the folder
// /media/stick is full. Free some space on its disk and try again", or "… is read-only. Make it
// writable, or choose another folder, and try again"; the program folder is named as such. Empty
// when the folder takes a file of a few pages, or is not there. A caller whose write failed asks
// before it removes what it wrote, which may be all that fills the disk.
QString folderTrouble(const QString& folder);

} // namespace lentaro
