#pragma once

namespace lentaro {

// What a run that ended without the exit path (killed, crashed, the power cut) left behind goes
// at the start that owns the program folder, before anything is written: the partial files of the
// saves, copies and conversions it had under way, wherever they were written, and temp.wav and
// tempslow.wav when DeleteTempFiles is set, as that run's exit would have deleted them. From
// then on the partial files of this run are noted in the program folder's "partial files"
// folder, for the start after it.
void removeLeftovers();

} // namespace lentaro
