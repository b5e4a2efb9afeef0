// The results on standard output, each line checked as it is written: the
// first write that fails is told in one line on standard error, and the run
// ends there instead of analysing on for nobody.
#pragma once

#include <string>

namespace tonvelle {

class ResultOutput {
public:
  // The results of recordings: buffered, and handed on at each Flush.
  ResultOutput() = default;
  // Live results: every line handed on at once. While the reader takes
  // nothing (a pipe to a stopped program), the wait ends as soon as `stop`
  // becomes readable, and the output is then stopped, which is no failure.
  explicit ResultOutput(int stop) : live_(true), stop_(stop) {}

  // Writes one line and its newline; false once writing has failed or stopped.
  bool Write(const std::string& line);
  // Writes text as it is, newlines included; false once writing has failed or stopped.
  bool Put(const std::string& text);
  // Hands on what is still buffered; false once writing has failed.
  bool Flush();
  // Live, after a stop: writes the last text (a JSON document's end) if the
  // reader takes it within a moment; false, with its line, if it does not.
  bool PutLast(const std::string& text);

  bool Stopped() const { return stopped_; }

private:
  static constexpr int kLastWaitMilliseconds = 200;

  // Live: writes `size` bytes as the reader takes them; waits for ever (until
  // a stop) when `milliseconds` is negative.
  bool Send(const char* bytes, std::size_t size, int milliseconds);
  bool Failed(const std::string& reason);

  bool live_ = false;
  int stop_ = -1;
  bool failed_ = false;
  bool stopped_ = false;
};

}  // namespace tonvelle
