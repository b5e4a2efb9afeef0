/*
 * Reads a recording in whole blocks, either on a reader jthread that fills a bounded queue or
 * directly inside Next; the constructor chooses which, once. Both paths go through ReadBlock,
 * which records the fraction read and the samples left over.
 */
#include "tools/read_ahead.h"

namespace tonvelle {

ReadAhead::ReadAhead(Recording& recording, ReadingThreads threads)
    : recording_(recording),
      ahead_(threads == ReadingThreads::Allowed && recording.Samples() > static_cast<double>(kBlocksAhead * kBlockSize)) {
  if (ahead_) {
    reader_ = std::jthread([this](std::stop_token stop) { Read(stop); });
  }
}

bool ReadAhead::ReadBlock(SampleBlock& block) {
  const std::size_t got = recording_.Read(block.data(), block.size());
  fraction_ = recording_.Fraction();
  if (got < block.size()) {
    leftOver_ = got;
    return false;
  }
  return true;
}

void ReadAhead::Read(const std::stop_token& stop) {
  std::exception_ptr failure;
  try {
    SampleBlock block{};
    while (ReadBlock(block)) {
      if (!ready_.Push(block, stop)) {
        return;
      }
    }
  } catch (const RecordingError&) {
    failure = std::current_exception();
  }
  // The caught failure reaches Next through the queue's Pop, which rethrows it. A null failure
  // marks a normal end.
  ready_.Close(failure);
}

bool ReadAhead::Next(SampleBlock& block) { return ahead_ ? ready_.Pop(block) : ReadBlock(block); }

}  // namespace tonvelle
