// Running programs with fork and exec.
#include "support/run_program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tonvelle::test {

namespace {

// Programs run as in a desktop session, which has a runtime directory (without
// one, Qt would remark on it on standard error), and never with the user's own
// settings: a configuration directory of the tests' own. Nor in the user's own
// locale, which tonvelle-analyse's language follows: in C.UTF-8, which every
// system has; a test that needs another gives it with env.
void EnsureSessionDirectories() {
  static const bool ensured = [] {
    const std::string user = std::to_string(::getuid());
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
      const std::string directory = "/tmp/tonvelle-test-runtime-" + user;
      ::mkdir(directory.c_str(), 0700);
      ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    }
    const std::string config = "/tmp/tonvelle-test-config-" + user;
    ::mkdir(config.c_str(), 0700);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "C.UTF-8", 1);
    return true;
  }();
  (void)ensured;
}

// Whether the process catches `signal`, from the mask of caught signals in its
// status file ("SigCgt:" in hexadecimal, bit n - 1 for signal n).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
  }
  return false;
}

}  // namespace

pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& outPath,
            const std::string& errPath, const std::string& input) {
  EnsureSessionDirectories();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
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

EndedProgram WaitForEnd(pid_t pid) {
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto secondsOf = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
          static_cast<double>(usage.ru_maxrss) / 1024};
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input) {
  char directory[] = "/tmp/tonvelle-run-XXXXXX";
  if (::mkdtemp(directory) == nullptr) {
    return {};
  }
  const std::string outPath = std::string(directory) + "/out";
  const std::string errPath = std::string(directory) + "/err";
  const pid_t child = Spawn(program, arguments, outPath, errPath, input);
  int status = 0;
  ::waitpid(child, &status, 0);

  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  ::rmdir(directory);
  return run;
}

std::vector<std::string> OnAFullDisk(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> shell = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", program};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return shell;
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

// A signal sent before the program has taken it would end the program by the
// default action, which is not what a test of its stop is about: on a loaded
// machine, loading the libraries alone can take longer than a test waits.
void BackgroundProgram::Signal(int signal) {
  for (int tick = 0; tick < 200 && !Catches(pid_, signal); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid_, signal);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tonvelle::test
