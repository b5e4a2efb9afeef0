// Starting and stopping the private sound server.
#include "support/pulse_server.h"

#include "support/run_program.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>
#include <thread>

namespace tonvelle::test {

namespace {

bool Installed(const std::string& program) {
  return RunProgram("sh", {"-c", "command -v \"$0\"", program}).status == 0;
}

std::string ChosenByHand() {
  const char* chosen = std::getenv("TONVELLE_TEST_SOUND_SERVER");
  return chosen != nullptr ? chosen : "";
}

bool ChoosePipeWire() {
  if (!ChosenByHand().empty()) {
    return ChosenByHand() == "pipewire";
  }
  return Installed("pipewire-pulse") || !Installed("pulseaudio");
}

}  // namespace

PulseServer::PulseServer(Cycles cycles) : pipeWire_(ChoosePipeWire()), cycles_(cycles) {
  const std::string runtime = directory_.File("runtime");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  // Everything the servers keep goes into the private directory, never the user's.
  ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
  ::setenv("PULSE_STATE_PATH", directory_.File("state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("PIPEWIRE_RUNTIME_DIR", runtime.c_str(), 1);
  ::setenv("XDG_STATE_HOME", directory_.File("state").c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + directory_.File("bus")).c_str(), 1);
  WriteSessionManagerSettings();
  UseServer(pipeWire_);
}

PulseServer::~PulseServer() { Kill(); }

void PulseServer::UseServer(bool pipeWire) {
  pipeWire_ = pipeWire;
  ::setenv("PULSE_SERVER", ("unix:" + directory_.File(pipeWire_ ? "runtime/native" : "socket")).c_str(), 1);
}

// The private session manager watches no hardware: the tests' sink and source are
// made by hand, a developer's own sound card stays the desktop's, and without the
// Bluetooth monitor it needs no logind, which containers, chroots and CI images
// lack (WirePlumber exits there with "failed to start systemd logind monitor").
void PulseServer::WriteSessionManagerSettings() {
  const std::string settings = directory_.File("config/wireplumber");
  const std::vector<std::pair<std::string, std::string>> monitors = {
      {"main.lua.d", "alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n"},
      {"bluetooth.lua.d", "bluez_monitor.enabled = false\n"},
  };
  for (const auto& [folder, text] : monitors) {
    std::filesystem::create_directories(settings + "/" + folder);
    WriteBytes(settings + "/" + folder + "/60-tonvelle-tests.lua", std::vector<std::uint8_t>(text.begin(), text.end()));
  }
}

pid_t PulseServer::SpawnDaemon(const std::string& program, const std::vector<std::string>& arguments) {
  const std::string& named = program == "env" ? arguments.back() : program;
  const std::string log = directory_.File(std::filesystem::path(named).filename().string());
  const pid_t daemon = Spawn(program, arguments, log + ".out", log + ".err");
  daemons_.push_back(daemon);
  return daemon;
}

// In the foreground of its own process, so that it can be killed by its pid.
void PulseServer::StartPulseAudio() {
  pulseServer_ = SpawnDaemon("pulseaudio", {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
                                            "--use-pid-file=no", "--log-level=error", "-L",
                                            "module-native-protocol-unix auth-anonymous=1 socket=" +
                                                directory_.File("socket")});
}

// PipeWire links streams through its session manager, which needs a session bus.
void PulseServer::StartPipeWire() {
  SpawnDaemon("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + directory_.File("bus")});
  for (int attempt = 0; attempt < 100 && !std::filesystem::exists(directory_.File("bus")); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  SpawnDaemon("pipewire", {});
  for (int attempt = 0; attempt < 100 && !std::filesystem::exists(directory_.File("runtime/pipewire-0")); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Programs spawned by the tests share one configuration directory: the
  // session manager alone is given its own.
  SpawnDaemon("env", {"XDG_CONFIG_HOME=" + directory_.File("config"), "wireplumber"});
  pulseServer_ = SpawnDaemon("pipewire-pulse", {});
}

bool PulseServer::Answers() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (RunProgram("pactl", {"info"}).status == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// PipeWire where it is chosen, and PulseAudio where PipeWire does not come up
// (a daemon missing or failing) and PulseAudio is there and was not ruled out by
// hand. The server that came up is told on standard error, so that a test's log
// says which one it ran against.
bool PulseServer::Start() {
  if (Launch()) {
    return true;
  }
  if (!pipeWire_ || !ChosenByHand().empty() || !Installed("pulseaudio")) {
    return false;
  }
  std::cerr << "private sound server: PipeWire did not come up; trying PulseAudio\n";
  Kill();
  UseServer(false);
  return Launch();
}

bool PulseServer::Launch() {
  if (pipeWire_) {
    StartPipeWire();
  } else {
    StartPulseAudio();
  }
  if (!Answers()) {
    std::cerr << "private sound server: " << Name() << " does not answer\n";
    return false;
  }
  std::vector<std::vector<std::string>> steps;
  if (pipeWire_ && cycles_ == Cycles::Lengthened) {  // 2048 samples at the graph's 48 kHz
    steps.push_back({"pw-metadata", "-n", "settings", "0", "clock.min-quantum", "2048"});
  }
  steps.push_back({"pactl", "load-module", "module-null-sink", "sink_name=tuner", "rate=8000", "channels=1"});
  steps.push_back({"pactl", "load-module", "module-remap-source", "source_name=tunerin", "master=tuner.monitor"});
  steps.push_back({"pactl", "set-default-source", "tunerin"});
  // PipeWire's session manager may still be setting itself up when the pulse
  // server first answers, and refuses a default source until it is ready.
  for (const std::vector<std::string>& step : steps) {
    ProgramRun run = RunProgram(step.front(), {step.begin() + 1, step.end()});
    for (int attempt = 0; attempt < 100 && run.status != 0; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      run = RunProgram(step.front(), {step.begin() + 1, step.end()});
    }
    if (run.status != 0) {
      std::cerr << "private sound server: " << Name() << ": '" << step.front() << ' ' << step[1]
                << "' failed: " << run.err << '\n';
      return false;
    }
  }
  std::cerr << "private sound server: " << Name() << '\n';
  return true;
}

std::string PulseServer::Name() const {
  return pipeWire_ ? "PipeWire (with WirePlumber and pipewire-pulse)" : "PulseAudio";
}

void PulseServer::Kill() {
  KillAndReap(player_);
  // The last started first: the pulse server before the daemons it relies on.
  std::for_each(daemons_.rbegin(), daemons_.rend(), [](pid_t& daemon) { KillAndReap(daemon); });
  daemons_.clear();
  pulseServer_ = -1;
  // A killed server leaves its sockets behind; the next one makes its own.
  for (const char* socket : {"socket", "bus", "runtime/pipewire-0", "runtime/pipewire-0.lock", "runtime/native", "runtime/pid"}) {
    std::filesystem::remove_all(directory_.File(socket));
  }
}

void PulseServer::Pause() { ::kill(pulseServer_, SIGSTOP); }

void PulseServer::Resume() { ::kill(pulseServer_, SIGCONT); }

bool PulseServer::SuspendSource(bool suspended) {
  return RunProgram("pactl", {"suspend-source", "tunerin", suspended ? "1" : "0"}).status == 0;
}

void PulseServer::Play(const std::string& path) {
  KillAndReap(player_);
  // A quarter of a second ahead: enough that a loaded machine never lets the player
  // run dry (a gap shifts the pitch of the block it falls in), short enough that the
  // null sink, which renders as far ahead as its player asks, and its monitor still hand
  // the sound on a couple of blocks at a time rather than seconds at a time.
  player_ = Spawn("pacat", {"--playback", "--raw", "--format=u8", "--rate=8000", "--channels=1", "--latency-msec=250", path},
                  directory_.File("player.out"), directory_.File("player.err"));
}

}  // namespace tonvelle::test
