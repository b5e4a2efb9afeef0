// The blocks of a recording read on a thread of their own, a few blocks ahead
// of their analysis, so that reading a file and analysing it run side by side.
// A pipe is read as the blocks are asked for: a read from it may wait for
// ever, and nothing could then stop that thread. So is a recording of no more
// blocks than may wait ahead (4 s): starting the thread, and the memory the
// allocator sets up for it, costs more than such a file takes to read and
// analyse, and the run would wait for that thread all the same. So is, last,
// a recording whose reading may take no thread of its own, where every core
// is busy already.
#pragma once

#include "analysis/pitch_analysis.h"
#include "base/hand_off_queue.h"
#include "recordings/recording.h"

#include <atomic>
#include <cstddef>
#include <thread>

namespace tonvelle {

class ReadAhead {
public:
  // Starts reading `recording`, which must outlive this; a short recording,
  // one of no known length (a pipe), or one that `threads` keeps on the
  // caller's thread, is read by Next itself.
  ReadAhead(Recording& recording, ReadingThreads threads);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The next whole block into `block`; false once there is none. Rethrows
  // the RecordingError that ended the reading.
  bool Next(SampleBlock& block);
  // The samples after the last whole block, once Next has returned false.
  std::size_t LeftOver() const { return leftOver_; }
  // How much of the recording has been read, as Recording::Fraction says.
  double Fraction() const { return fraction_; }

private:
  // At most this many blocks wait for their analysis (128 ms of sound each).
  static constexpr std::size_t kBlocksAhead = 32;

  void Read(const std::stop_token& stop);
  // One block from the recording; false at its end, with leftOver_ set.
  bool ReadBlock(SampleBlock& block);

  Recording& recording_;
  HandOffQueue<SampleBlock> ready_{kBlocksAhead};
  std::size_t leftOver_ = 0;  // written before ready_ closes, read after
  std::atomic<double> fraction_{0};
  const bool ahead_;
  std::jthread reader_;  // last: it ends before the members it uses go
};

}  // namespace tonvelle
