// Where the engine leaves each analysed block for whoever shows it: it keeps
// only the latest, and leaving one never waits for the reader. The reader is
// told when a block comes that it has not been told of, or waits for one.
#pragma once

#include "acquisition/analysed_block.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tonvelle {

class LatestBlock {
public:
  // `arrived` runs on the engine's thread when a block comes while the one
  // before was taken: it should only wake the reader (a queued call into Qt's
  // loop, for instance).
  explicit LatestBlock(std::function<void()> arrived = {}) : arrived_(std::move(arrived)) {}

  // Engine side: `block` replaces a block not yet taken.
  void Publish(std::shared_ptr<const AnalysedBlock> block);

  // Reader side: the latest block not yet taken, or none. None after Close.
  std::shared_ptr<const AnalysedBlock> Take();
  // Reader side: waits for a block and takes it; none once closed.
  std::shared_ptr<const AnalysedBlock> WaitAndTake();

  // From any thread: no block is taken from now on, and a wait ends.
  void Close();

private:
  const std::function<void()> arrived_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<const AnalysedBlock> latest_;
  bool closed_ = false;
};

}  // namespace tonvelle
