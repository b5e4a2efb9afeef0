// libsndfile 1.2 spins for minutes, on a WAV of a few bytes, when a list of
// texts in it gives a text a size near 4 GiB: such a file is refused before
// libsndfile opens it.
#pragma once

namespace tonvelle {

// Whether the file open on `file`, a WAV, holds a list libsndfile would spin
// on. Reads with pread, so the file's offset stays where it is.
bool SpinsLibsndfile(int file);

}  // namespace tonvelle
