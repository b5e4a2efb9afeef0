// tonvelle-analyse on recordings: every whole block of each file, in order, as
// the live tuner would see it. Several files are analysed side by side by a
// pool of workers, as many as the jobs, each of which keeps its analysis from
// file to file, and their results are written in the order of the files.
#include "tools/commands.h"

#include "analysis/fixed_format.h"
#include "analysis/level_gate.h"
#include "analysis/note_tracker.h"
#include "analysis/peak_level.h"
#include "analysis/pitch_analysis.h"
#include "base/message_name.h"
#include "recordings/recording.h"
#include "tools/block_report.h"
#include "tools/module_loader.h"
#include "tools/held_notes.h"
#include "tools/progress.h"
#include "tools/read_ahead.h"
#include "tools/result_output.h"
#include "tools/text_encoding.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iostream>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace tonvelle {

namespace {

// The results of a block without a pitch, as the note tracker takes a block the gate holds back.
const PitchResults kNoPitch{};

// What became of one file, beside its blocks.
struct FileOutcome {
  std::string failure;         // empty when it was read to its end
  std::size_t leftOver = 0;    // samples after the last whole block
  long long blocks = 0;
  long long usable = 0;
  double loudest = -INFINITY;  // the peak level of its loudest block, in dBFS
  std::string name;            // the path, or "standard input"
};

// What analyses the files, one after the other: the analysis, whose tables
// are made once and kept with its work areas from file to file. A run has one
// for each of its workers.
class FileAnalyser {
public:
  FileAnalyser(const AnalyseOptions& options, Progress& progress) : options_(options), progress_(progress) {}

  // Analyses file `index` of the options, handing each block's result to
  // `sink`, which returns false to stop (when the results cannot be written);
  // its reading takes threads of its own where `threads` allows. Reports how
  // far it is to the progress.
  FileOutcome Analyse(std::size_t index, ReadingThreads threads, const std::function<bool(const BlockResult&)>& sink) {
    const std::string& path = options_.files[index];
    FileOutcome outcome;
    outcome.name = path == "-" ? "standard input" : path;
    analysis_->ClearResults();
    try {
      const std::unique_ptr<Recording> recording =
          Recording::Open(path, options_.raw, CodecsThroughModules(), threads);
      ReadAhead blocks(*recording, threads);
      SampleBlock Echantillons{};
      // Beyond the lowest line's mode, a held note keeps its octave to the end of its decay.
      NoteTracker notes(options_.pitch);
      while (blocks.Next(Echantillons)) {
        const PitchResults& analysed =
            analysis_->AnalyserBloc(Echantillons, options_.window, options_.a4, options_.pitch);
        // A block the gate holds back has no pitch for the note tracker either.
        const double level = PeakLevel(Echantillons);
        const TrackedPitch tracked = notes.Next(BelowGate(level, options_.gate) ? kNoPitch : analysed, level);
        const BlockResult result =
            ResultOf(outcome.blocks, analysed, tracked.cents, Echantillons, options_.language, options_.gate);
        outcome.usable += result.usable;
        outcome.loudest = std::max(outcome.loudest, result.level);
        ++outcome.blocks;
        if (!sink(result)) {
          return outcome;
        }
        if (outcome.blocks % 64 == 0) {
          progress_.Set(index, blocks.Fraction());
        }
      }
      outcome.leftOver = blocks.LeftOver();
      if (outcome.blocks == 0) {
        outcome.failure = ShorterThanOneBlock(recording->Name(), outcome.leftOver);
      }
    } catch (const RecordingError& error) {
      outcome.failure = error.what();
    }
    progress_.Set(index, 1);
    return outcome;
  }

private:
  const AnalyseOptions& options_;
  Progress& progress_;
  const std::unique_ptr<PitchAnalysis> analysis_ = std::make_unique<PitchAnalysis>();
};

// The file's own lines on standard error, after its results; false if it failed.
bool Tell(const FileOutcome& outcome, bool verbose, std::optional<int> gate) {
  if (!outcome.failure.empty()) {
    std::cerr << "tonvelle-analyse: " << outcome.failure << "\n";
    return false;
  }
  const std::string name = MessageName(outcome.name);
  if (verbose && outcome.leftOver > 0) {
    std::cerr << "tonvelle-analyse: " << name << ": the last " << outcome.leftOver
              << " samples, less than one block, were not analysed\n";
  }
  if (std::isinf(outcome.loudest)) {
    std::cerr << "tonvelle-analyse: " << name << ": silent (no block holds any sound)\n";
  } else if (outcome.usable == 0 && outcome.loudest < QuietLevelOf(gate)) {
    std::cerr << "tonvelle-analyse: " << name << ": no block had a usable pitch, and the loudest peaked at "
              << FormatFixed(outcome.loudest, 1, 0) << " dBFS"
              << (gate ? ", below the gate at " + std::to_string(*gate) + " dBFS" : "")
              << "; raise the input level (play closer to the microphone, or turn up its gain)"
              << (gate ? " or lower the gate" : "") << "\n";
  }
  return true;
}

// Memory that a file's reading and analysis give back (the reader's buffers,
// the resampler's filter) stays with the allocator for the next file. By
// default glibc maps a block of more than 128 KiB on its own and hands the
// top of a heap back to the system once 128 KiB of it are free: every file
// then had its memory mapped and faulted in anew, which cost more than the
// analysis of a short file (200 files of 3 s at 44.1 kHz took 2.7 times the
// CPU, one job at a time). Up to 64 MiB of free memory is kept, and blocks of
// up to 4 MiB come from the heap.
void KeepFreedMemory() {
  ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

// What the file adds to the run's summary.
void Count(const FileOutcome& outcome, RunSummary& summary) {
  summary.blocks += outcome.blocks;
  summary.usable += outcome.usable;
  summary.unanalysed += static_cast<long long>(outcome.leftOver);
}

// The files analysed by a pool of `jobs` workers, each taking the next file
// once it is done with one. The results of the file being written stream to
// the writer as they come, a handful at a time; those of the files after it
// wait in their slots, a bounded number each, so that a long input (a pipe
// that never ends) neither keeps the others from being written nor fills the
// memory.
class ParallelRun {
public:
  ParallelRun(const AnalyseOptions& options, Progress& progress, unsigned jobs, unsigned cores)
      : options_(options),
        progress_(progress),
        slots_(options.files.size()),
        threads_(jobs >= cores ? ReadingThreads::None : ReadingThreads::Allowed) {
    for (unsigned j = 0; j < jobs; ++j) {
      workers_.emplace_back([this] { Work(); });
    }
  }
  ~ParallelRun() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_) {
      worker.join();
    }
  }
  ParallelRun(const ParallelRun&) = delete;
  ParallelRun& operator=(const ParallelRun&) = delete;

  // The results of file `index` that have come, in place of those in
  // `results`; the file becomes the one being written. Shows the progress
  // while it waits for them; false once the file has no more.
  bool Take(std::size_t index, std::deque<BlockResult>& results) {
    std::unique_lock lock(mutex_);
    if (writing_ != index) {
      writing_ = index;
      room_.notify_all();
    }
    Slot& slot = slots_[index];
    while (slot.blocks.empty() && !slot.done) {
      arrived_.wait_for(lock, std::chrono::milliseconds(200));
      progress_.Show();
    }
    results.clear();
    results.swap(slot.blocks);
    return !results.empty();
  }

  // What became of file `index`, once Take has said it has no more.
  FileOutcome OutcomeOf(std::size_t index) {
    const std::lock_guard lock(mutex_);
    return std::move(slots_[index].outcome);
  }

private:
  // About 2 MB of results held for each file that waits for its turn.
  static constexpr std::size_t kHeldResults = 4096;
  // A worker hands this many results at once (8 s of sound), not each on
  // its own: the lock they share and the writer's waking cost more than a
  // result, and the output is buffered by about as many lines all the same.
  static constexpr std::size_t kHandedTogether = 64;

  struct Slot {
    std::deque<BlockResult> blocks;
    FileOutcome outcome;
    bool done = false;
  };

  // Hands the `results` of file `index` to the writer, once the file may hold
  // them while it waits for its turn, and empties them; at the file's end,
  // with its `outcome`, at once: the last few results may go past the bound,
  // and the worker goes on to the next file.
  bool Hand(std::size_t index, std::vector<BlockResult>& results, std::optional<FileOutcome> outcome = {}) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[index];
    room_.wait(lock, [&] { return stop_ || outcome || index == writing_ || slot.blocks.size() < kHeldResults; });
    std::move(results.begin(), results.end(), std::back_inserter(slot.blocks));
    results.clear();
    if (outcome) {
      slot.outcome = std::move(*outcome);
      slot.done = true;
    }
    arrived_.notify_all();
    return !stop_;
  }

  void Work() {
    FileAnalyser analyser(options_, progress_);
    std::vector<BlockResult> results;  // kept from file to file, as the analysis is
    for (std::size_t index = next_++; index < slots_.size(); index = next_++) {
      FileOutcome outcome = analyser.Analyse(index, threads_, [&](const BlockResult& result) {
        results.push_back(result);
        return results.size() < kHandedTogether || Hand(index, results);
      });
      if (!Hand(index, results, std::move(outcome))) {
        return;
      }
    }
  }

  const AnalyseOptions& options_;
  Progress& progress_;
  std::vector<Slot> slots_;
  // A file's reading takes threads of its own only where cores would
  // otherwise be idle, with fewer workers than cores. Where every core has a
  // worker, a thread for each file costs its start and fresh memory for
  // nothing: the other workers' files keep the cores busy.
  const ReadingThreads threads_;
  std::atomic<std::size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable arrived_;  // results or the end of a file, for the writer
  std::condition_variable room_;     // for the workers that wait for their turn
  std::size_t writing_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace

int AnalyseRecordings(const AnalyseOptions& options) {
  KeepFreedMemory();
  Progress progress(::isatty(STDERR_FILENO) == 1 && !options.quiet, options.files.size());
  if (!options.chart.empty() || options.notes) {
    // The chart and the notes take the blocks of their one file as a whole.
    std::vector<BlockResult> blocks;
    FileAnalyser analyser(options, progress);
    const FileOutcome outcome = analyser.Analyse(0, ReadingThreads::Allowed, [&](const BlockResult& r) {
      blocks.push_back(r);
      return true;
    });
    progress.Clear();
    if (!Tell(outcome, options.verbose, options.gate)) {
      return 1;
    }
    if (options.notes) {
      ResultOutput output;
      return output.Put(FormatNotes(HeldNotesOf(blocks), options.format, options.language)) && output.Flush() ? 0 : 1;
    }
    std::string reason;
    if (!DrawChartThroughModule(blocks, outcome.name, options, reason)) {
      std::cerr << "tonvelle-analyse: " << MessageName(options.chart) << ": cannot write the chart (" << reason << ")\n";
      return 1;
    }
    return 0;
  }

  const ReportLayout layout{options.format, options.language, options.files.size() > 1 || options.fileNames,
                            QuietLevelOf(options.gate)};
  ResultOutput output;
  bool written = output.Put(OpeningOf(layout, options));
  RunSummary summary;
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
    // CSV keeps a name's bytes, so that they match the file's, and says when they are not UTF-8.
    if (layout.withFile && layout.format == OutputFormat::Csv && !IsUtf8(file)) {
      std::cerr << "tonvelle-analyse: " << MessageName(file) << ": the name is not UTF-8, and the CSV holds its bytes as they are\n";
    }
  };

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto jobs = static_cast<unsigned>(std::min<std::size_t>(options.jobs != 0 ? options.jobs : cores,
                                                                options.files.size()));
  if (jobs <= 1) {
    FileAnalyser analyser(options, progress);
    for (std::size_t index = 0; index < options.files.size() && written; ++index) {
      const std::string& file = options.files[index];
      heading(file);
      const FileOutcome outcome = analyser.Analyse(index, ReadingThreads::Allowed, [&](const BlockResult& result) {
        if (result.block % 64 == 0) {
          progress.Show();
        }
        return write(file, result);
      });
      progress.Clear();
      // Each file's results are handed on before the next file: a failed
      // write ends the run there, not after every file was analysed.
      written = written && output.Flush();
      allRead = (!written || Tell(outcome, options.verbose, options.gate)) && allRead;
      Count(outcome, summary);
    }
  } else {
    ParallelRun run(options, progress, jobs, cores);
    std::deque<BlockResult> results;
    for (std::size_t index = 0; index < options.files.size() && written; ++index) {
      const std::string& file = options.files[index];
      heading(file);
      while (written && run.Take(index, results)) {
        for (const BlockResult& result : results) {
          if (!write(file, result)) {
            break;
          }
          if (result.block % 64 == 0) {
            progress.Show();
          }
        }
      }
      progress.Clear();
      written = written && output.Flush();
      const FileOutcome outcome = run.OutcomeOf(index);
      allRead = (!written || Tell(outcome, options.verbose, options.gate)) && allRead;
      Count(outcome, summary);
    }
  }
  written = written && output.Put(ClosingOf(layout, summary)) && output.Flush();
  return written && allRead ? 0 : 1;
}

}  // namespace tonvelle
