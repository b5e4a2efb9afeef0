// The tests' private sound server where there is no logind, as in containers,
// chroots and CI images: PipeWire's session manager must still come up, and the
// server says which one it is.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tonvelle::test {
namespace {

bool Installed(const std::string& program) {
  return RunProgram("sh", {"-c", "command -v \"$0\"", program}).status == 0;
}

// logind is found through /run/systemd; an empty file system over it in a mount
// namespace of the test's own hides it from the server alone (where there is
// no /run/systemd, there is no logind to hide).
TEST(PrivateSoundServer, PipeWireComesUpWithoutLogind) {
  if (!Installed("pipewire-pulse") || !Installed("wireplumber")) {
    GTEST_SKIP() << "PipeWire's pulse server is not installed";
  }
  if (::geteuid() != 0 || RunProgram("unshare", {"-m", "true"}).status != 0) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  const ProgramRun run = RunProgram(
      "unshare", {"-m", "sh", "-c",
                  "{ [ ! -d /run/systemd ] || mount -t tmpfs none /run/systemd; } && "
                  "TONVELLE_TEST_SOUND_SERVER=pipewire exec \"$0\"",
                  TONVELLE_PRIVATE_SOUND_SERVER});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("private sound server: PipeWire (with WirePlumber and pipewire-pulse)\n"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace tonvelle::test
