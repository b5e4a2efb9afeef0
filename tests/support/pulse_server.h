// A private PulseAudio server for the tests that need real sound: a null sink at
// 8000 Hz, one channel, whose monitor is remapped as the default source, on a
// socket of its own. Programs started after it find it through PULSE_SERVER.
#pragma once

#include "support/sound_files.h"

#include <string>
#include <sys/types.h>

namespace tonvelle::test {

class PulseServer {
public:
  PulseServer();
  ~PulseServer();  // stops the server
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the server and waits until it answers; false if it does not.
  bool Start();
  // Ends the server at once, as a crash would.
  void Kill();
  // Stops the server's process, as a hung server would be, and lets it go on.
  void Pause();
  void Resume();
  // Suspends the default source, so that no sound comes from it, or wakes it.
  bool SuspendSource(bool suspended);

  // Plays raw unsigned 8-bit mono 8000 Hz samples from `path` into the sink,
  // in the background, until Kill or the end of the file.
  void Play(const std::string& path);

private:
  TemporaryDirectory directory_;
  pid_t server_ = -1;
  pid_t player_ = -1;
};

}  // namespace tonvelle::test
