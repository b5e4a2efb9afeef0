// tonvelle-analyse on recordings: every whole block of each file, in order, as
// the live tuner would see it. Several files are analysed side by side, up to
// the number of jobs, and their results written in the order of the files.
#include "tools/commands.h"

#include "analysis/fixed_format.h"
#include "analysis/pitch_analysis.h"
#include "platform/recording.h"
#include "tools/block_report.h"
#include "tools/intonation_chart.h"
#include "tools/progress.h"
#include "tools/result_output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace tonvelle {

namespace {

// What became of one file, beside its blocks.
struct FileOutcome {
  std::string failure;         // empty when it was read to its end
  std::size_t leftOver = 0;    // samples after the last whole block
  long long blocks = 0;
  long long usable = 0;
  double loudest = -INFINITY;  // the peak level of its loudest block, in dBFS
  std::string name;            // as messages name it
};

// Analyses `path`, handing each block's result to `sink`, which returns false
// to stop (when the results cannot be written). Reports how far it is to `progress`.
FileOutcome AnalyseFile(const std::string& path, const AnalyseOptions& options, std::size_t index,
                        Progress& progress, const std::function<bool(const BlockResult&)>& sink) {
  FileOutcome outcome;
  outcome.name = path == "-" ? "standard input" : path;
  try {
    const std::unique_ptr<Recording> recording = Recording::Open(path, options.raw);
    SampleBlock Echantillons{};
    const std::atomic<std::int32_t> NumFenetrage{options.window};
    const auto analysis = std::make_unique<PitchAnalysis>(Echantillons, NumFenetrage);
    analysis->Diapason = options.a4;
    analysis->PreparerTables();
    for (;;) {
      const std::size_t got = recording->Read(Echantillons.data(), Echantillons.size());
      if (got < Echantillons.size()) {
        outcome.leftOver = got;
        break;
      }
      analysis->AnalyserBloc();
      const BlockResult result = ResultOf(outcome.blocks, *analysis, Echantillons, options.language);
      outcome.usable += result.usable;
      outcome.loudest = std::max(outcome.loudest, result.level);
      ++outcome.blocks;
      if (!sink(result)) {
        return outcome;
      }
      if (outcome.blocks % 64 == 0) {
        progress.Set(index, recording->Fraction());
      }
    }
    if (outcome.blocks == 0) {
      outcome.failure = recording->Name() + ": shorter than one block (" + std::to_string(outcome.leftOver) +
                        " samples at 8000 Hz, 1024 needed)";
    }
  } catch (const RecordingError& error) {
    outcome.failure = error.what();
  }
  progress.Set(index, 1);
  return outcome;
}

// The file's own lines on standard error, after its results; false if it failed.
bool Tell(const FileOutcome& outcome) {
  if (!outcome.failure.empty()) {
    std::cerr << "tonvelle-analyse: " << outcome.failure << "\n";
    return false;
  }
  if (outcome.leftOver > 0) {
    std::cerr << "tonvelle-analyse: " << outcome.name << ": the last " << outcome.leftOver
              << " samples, less than one block, were not analysed\n";
  }
  if (outcome.usable == 0 && outcome.loudest < kQuietLevel) {
    std::cerr << "tonvelle-analyse: " << outcome.name << ": no block had a usable pitch, and the loudest peaked at "
              << (std::isinf(outcome.loudest) ? std::string("silence") : FormatFixed(outcome.loudest, 1, 0) + " dBFS")
              << "; raise the input level (play closer to the microphone, or turn up its gain)\n";
  }
  return true;
}

// The files analysed by `jobs` threads, each file's results kept until all the
// files before it are written.
class ParallelRun {
public:
  ParallelRun(const AnalyseOptions& options, Progress& progress, unsigned jobs)
      : options_(options), progress_(progress), slots_(options.files.size()) {
    for (unsigned j = 0; j < jobs; ++j) {
      workers_.emplace_back([this] { Work(); });
    }
  }
  ~ParallelRun() {
    stop_ = true;
    for (std::thread& worker : workers_) {
      worker.join();
    }
  }
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // Waits for file `index`, showing the progress meanwhile; its results and outcome.
  std::pair<std::vector<BlockResult>, FileOutcome> Take(std::size_t index) {
    std::unique_lock lock(mutex_);
    while (!slots_[index].done) {
      finished_.wait_for(lock, std::chrono::milliseconds(200));
      progress_.Show();
    }
    return {std::move(slots_[index].blocks), std::move(slots_[index].outcome)};
  }

private:
  struct Slot {
    std::vector<BlockResult> blocks;
    FileOutcome outcome;
    bool done = false;
  };

  void Work() {
    for (std::size_t index = next_++; index < slots_.size() && !stop_; index = next_++) {
      std::vector<BlockResult> blocks;
      FileOutcome outcome = AnalyseFile(options_.files[index], options_, index, progress_, [&](const BlockResult& r) {
        blocks.push_back(r);
        return !stop_.load();
      });
      const std::lock_guard lock(mutex_);
      slots_[index] = {std::move(blocks), std::move(outcome), true};
      finished_.notify_all();
    }
  }

  const AnalyseOptions& options_;
  Progress& progress_;
  std::vector<Slot> slots_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::thread> workers_;
};

}  // namespace

int AnalyseRecordings(const AnalyseOptions& options) {
  Progress progress(::isatty(STDERR_FILENO) == 1 && !options.quiet, options.files.size());
  if (!options.chart.empty()) {
    std::vector<BlockResult> blocks;
    const FileOutcome outcome = AnalyseFile(options.files[0], options, 0, progress, [&](const BlockResult& r) {
      blocks.push_back(r);
      return true;
    });
    progress.Clear();
    if (!Tell(outcome)) {
      return 1;
    }
    std::string reason;
    if (!DrawIntonationChart(blocks, outcome.name, options, reason)) {
      std::cerr << "tonvelle-analyse: " << options.chart << ": cannot draw the chart (" << reason << ")\n";
      return 1;
    }
    return 0;
  }

  const ReportLayout layout{options.format, options.language, options.files.size() > 1};
  ResultOutput output(false);
  bool written = output.Put(OpeningOf(layout, options));
  bool first = true;
  bool allRead = true;
  const auto write = [&](const std::string& file, const BlockResult& result) {
    written = written && output.Write(FormatResult(result, layout, file, first));
    first = false;
    return written;
  };
  const auto heading = [&](const std::string& file) {
    // Text has no column for the file: each file's blocks come under its name.
    if (layout.withFile && layout.format == OutputFormat::Text) {
      written = written && output.Write((first ? "" : "\n") + file + ":");
    }
  };

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto jobs = static_cast<unsigned>(std::min<std::size_t>(options.jobs != 0 ? options.jobs : cores,
                                                                options.files.size()));
  if (jobs <= 1) {
    for (std::size_t index = 0; index < options.files.size() && written; ++index) {
      const std::string& file = options.files[index];
      heading(file);
      const FileOutcome outcome = AnalyseFile(file, options, index, progress, [&](const BlockResult& result) {
        if (result.block % 64 == 0) {
          progress.Show();
        }
        return write(file, result);
      });
      progress.Clear();
      allRead = (!written || Tell(outcome)) && allRead;
    }
  } else {
    ParallelRun run(options, progress, jobs);
    for (std::size_t index = 0; index < options.files.size() && written; ++index) {
      auto [blocks, outcome] = run.Take(index);
      progress.Clear();
      heading(options.files[index]);
      for (const BlockResult& result : blocks) {
        if (!write(options.files[index], result)) {
          break;
        }
      }
      allRead = (!written || Tell(outcome)) && allRead;
    }
  }
  written = written && output.Put(ClosingOf(layout)) && output.Finish();
  return written && allRead ? 0 : 1;
}

}  // namespace tonvelle
