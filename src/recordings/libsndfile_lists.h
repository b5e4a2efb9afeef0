// What libsndfile 1.2 does with the lists of texts in a WAV (its LIST and INFO
// chunks): the names in a list on which it does more than skip a text, and the
// lists on which it spins for minutes, on a file of a few bytes, because a text
// gives a size near 4 GiB. A file with such a list is refused before
// libsndfile opens it.
#pragma once

namespace tonvelle {

// Whether libsndfile acts on the 4-byte name of a text in a list (a list or a
// sound inside the list, cue labels and notes, Exif, no name at all) rather
// than reading or skipping the text.
bool LibsndfileActsOnListName(const unsigned char* name);

// Whether the file open on `file`, a WAV, holds a list libsndfile would spin
// on. Reads with pread, so the file's offset stays where it is.
bool SpinsLibsndfile(int file);

}  // namespace tonvelle
