#pragma once

class QString;

namespace lentaro {

// The box a data control shows when the database refuses a change: the error number, the
// control by the name the box gives it ("Tracks", "CDs", "Loop Point"), and where to report it;
// OK only. When the program folder is full or read-only, the box says so instead.
void showDataError(int DataErr, const char* control);

// The box for what the user typed and the database did not store, which stays where it was typed
// (the "field" or "cell"), in red, and is stored when the user leaves it again: "The <what> could
// not be saved, because <the program folder's trouble>. …" when the folder is to blame, else the
// data error of `control`.
void showTypedNotStored(const QString& what, const QString& where, int DataErr,
                        const char* control);

} // namespace lentaro
