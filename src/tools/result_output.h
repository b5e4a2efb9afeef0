// The results on standard output, each line checked as it is written: the
// first write that fails is told in one line on standard error, and the run
// ends there instead of analysing on for nobody.
#pragma once

#include <string>

namespace tonvelle {

class ResultOutput {
public:
  // `eachLine`: hand every line on at once (live results), instead of in
  // buffered pieces (a recording).
  explicit ResultOutput(bool eachLine) : eachLine_(eachLine) {}

  // Writes one line and its newline; false once writing has failed.
  bool Write(const std::string& line);
  // Writes text as it is, newlines included; false once writing has failed.
  bool Put(const std::string& text);
  // Hands on what is still buffered; false once writing has failed.
  bool Finish();

private:
  bool Failed();

  bool eachLine_;
  bool failed_ = false;
};

}  // namespace tonvelle
