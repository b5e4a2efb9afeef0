// Starting and stopping the private PulseAudio server.
#include "support/pulse_server.h"

#include "support/run_program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tonvelle::test {

PulseServer::PulseServer() {
  std::filesystem::create_directories(directory_.File("runtime"));
  ::setenv("PULSE_SERVER", ("unix:" + directory_.File("socket")).c_str(), 1);
  ::setenv("PULSE_RUNTIME_PATH", directory_.File("runtime").c_str(), 1);
  ::setenv("PULSE_STATE_PATH", directory_.File("state").c_str(), 1);
}

PulseServer::~PulseServer() { Kill(); }

bool PulseServer::Start() {
  // In the foreground of its own process, so that it can be killed by its pid.
  server_ = Spawn("pulseaudio",
                  {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                   "--log-level=error", "-L",
                   "module-native-protocol-unix auth-anonymous=1 socket=" + directory_.File("socket"), "-L",
                   "module-null-sink sink_name=tuner rate=8000 channels=1", "-L",
                   "module-remap-source source_name=tunerin master=tuner.monitor"},
                  directory_.File("server.out"), directory_.File("server.err"));
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (RunProgram("pactl", {"info"}).status == 0) {
      return RunProgram("pactl", {"set-default-source", "tunerin"}).status == 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void PulseServer::Kill() {
  KillAndReap(player_);
  KillAndReap(server_);
}

void PulseServer::Pause() { ::kill(server_, SIGSTOP); }

void PulseServer::Resume() { ::kill(server_, SIGCONT); }

bool PulseServer::SuspendSource(bool suspended) {
  return RunProgram("pactl", {"suspend-source", "tunerin", suspended ? "1" : "0"}).status == 0;
}

void PulseServer::Play(const std::string& path) {
  KillAndReap(player_);
  player_ = Spawn("pacat", {"--playback", "--raw", "--format=u8", "--rate=8000", "--channels=1", path},
                  directory_.File("player.out"), directory_.File("player.err"));
}

}  // namespace tonvelle::test
