// Starting and stopping the private PulseAudio server.
#include "support/pulse_server.h"

#include "support/run_program.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tonvelle::test {

namespace {

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& outPath,
            const std::string& errPath) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
  }
  return child;
}

void KillAndReap(pid_t& pid) {
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

}  // namespace

PulseServer::PulseServer() {
  std::filesystem::create_directories(directory_.File("runtime"));
  ::setenv("PULSE_SERVER", ("unix:" + directory_.File("socket")).c_str(), 1);
  ::setenv("PULSE_RUNTIME_PATH", directory_.File("runtime").c_str(), 1);
  ::setenv("PULSE_STATE_PATH", directory_.File("state").c_str(), 1);
}

PulseServer::~PulseServer() {
  KillAndReap(player_);
  KillAndReap(server_);
}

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
    if (RunProgram("/usr/bin/pactl", {"info"}).status == 0) {
      RunProgram("/usr/bin/pactl", {"set-default-source", "tunerin"});
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void PulseServer::Kill() {
  KillAndReap(player_);
  KillAndReap(server_);
}

void PulseServer::Play(const std::string& path) {
  KillAndReap(player_);
  player_ = Spawn("pacat", {"--playback", "--raw", "--format=u8", "--rate=8000", "--channels=1", path},
                  directory_.File("player.out"), directory_.File("player.err"));
}

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& outPath, const std::string& errPath)
    : pid_(Spawn(program, arguments, outPath, errPath)) {}

BackgroundProgram::~BackgroundProgram() { KillAndReap(pid_); }

int BackgroundProgram::Wait(int seconds) {
  for (int tick = 0; tick < seconds * 20; ++tick) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void BackgroundProgram::Signal(int signal) { ::kill(pid_, signal); }

}  // namespace tonvelle::test
