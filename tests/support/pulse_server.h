// A private sound server for the tests that need real sound, on sockets of its
// own: a null sink at 8000 Hz, one channel, whose monitor is remapped as the
// default source. Programs started after it find it through PULSE_SERVER.
//
// It is PulseAudio's own daemon, or, where PipeWire's pulse server is installed
// (the set-up then installs no pulseaudio beside it), PipeWire with its session
// manager and pulse server on a private session bus, falling back to PulseAudio
// where PipeWire does not come up. TONVELLE_TEST_SOUND_SERVER=pulseaudio or
// =pipewire chooses one by hand, with no fallback.
#pragma once

#include "support/sound_files.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace tonvelle::test {

class PulseServer {
public:
  // PipeWire's graph runs in cycles of what its streams ask for, 21 ms here.
  // Without real-time scheduling, a loaded machine makes its daemons miss a cycle
  // that short now and then, and the lost cycle shifts the pitch of the block it
  // falls in: tests lengthen the cycles to 43 ms for the slack; measurements of how
  // soon sound arrives keep them as a desktop has them.
  enum class Cycles { Lengthened, AsOnADesktop };

  explicit PulseServer(Cycles cycles = Cycles::Lengthened);
  ~PulseServer();  // stops the server
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Starts the server and waits until it answers with its sink and source
  // ready; false if it does not.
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
  void UseServer(bool pipeWire);
  void WriteSessionManagerSettings();
  bool Launch();
  bool Answers();
  std::string Name() const;
  void StartPulseAudio();
  void StartPipeWire();
  pid_t SpawnDaemon(const std::string& program, const std::vector<std::string>& arguments);

  TemporaryDirectory directory_;
  bool pipeWire_;
  Cycles cycles_;
  std::vector<pid_t> daemons_;  // in the order they were started
  pid_t pulseServer_ = -1;      // the one that answers PulseAudio's protocol
  pid_t player_ = -1;
};

}  // namespace tonvelle::test
