// Ctrl-C (SIGINT) and termination (SIGTERM) as a request to stop, for the
// programs that end cleanly on them. They are caught from the first line of
// main on; before that, while the system loads the program and its libraries,
// a stop signal ends it as it ends any program (or, if the signal was ignored
// when the program started, is lost).
#pragma once

namespace tonvelle::stop_signals {

// From now on, SIGINT and SIGTERM are caught, even where they were ignored
// when the program started: the first of them makes Descriptor() readable.
// Should no pipe be had for it (no descriptor left), nothing changes.
void Catch();

// A descriptor that becomes readable at the first stop signal and stays so:
// poll it, never read it. -1 before Catch, or if Catch could not make it.
int Descriptor();

// Whether a stop signal has come since Catch.
bool Received();

// Gives SIGINT and SIGTERM back what they did before Catch, for a program that
// turns out not to need them; a stop signal that came in between takes effect now.
void Release();

}  // namespace tonvelle::stop_signals
