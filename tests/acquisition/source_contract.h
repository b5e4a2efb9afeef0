// What every sound source promises about Interrupt and Resume, checked on any
// source: an Interrupt from another thread ends the capture's wait, whatever
// the source is waiting for, and every capture after it fails as interrupted
// too, until Resume; then the source connects and gives sound again.
#pragma once

#include "analysis/pitch_analysis.h"
#include "sound/sound_source.h"

#include <gtest/gtest.h>

#include <thread>

namespace tonvelle::test {

// `source` must give sound once connected, unless `gives` is false (a source
// that stays silent, whose captures wait until interrupted).
inline void ExpectInterruptAndResumeKept(SoundSource& source, bool gives = true) {
  SampleBlock block{};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    SoundFailure failure;
    ASSERT_TRUE(source.Connect(failure)) << failure.detail;
    if (gives) {
      ASSERT_TRUE(source.Capture(block.data(), block.size(), failure)) << failure.detail;
    }
    // A capture that never ended would hang the test here, as it hangs a window that closes.
    SoundFailure captureFailure;
    std::jthread capture([&] {
      while (source.Capture(block.data(), block.size(), captureFailure)) {
      }
    });
    source.Interrupt();
    capture.join();
    EXPECT_EQ(captureFailure.kind, SoundFailure::Kind::Interrupted) << captureFailure.detail;
    EXPECT_FALSE(source.Capture(block.data(), block.size(), failure));
    EXPECT_EQ(failure.kind, SoundFailure::Kind::Interrupted) << failure.detail;
    source.Disconnect();
    source.Resume();
  }
}

}  // namespace tonvelle::test
