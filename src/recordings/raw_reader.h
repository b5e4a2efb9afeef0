// Raw input: bytes that already are unsigned 8-bit mono at 8000 samples per
// second, used exactly as they are.
#pragma once

#include "base/file_descriptor.h"
#include "recordings/recording.h"

namespace tonvelle {

class RawReader : public Recording {
public:
  RawReader(FileDescriptor descriptor, std::string name);

  std::size_t Read(std::uint8_t* samples, std::size_t count) override;
  const std::string& Name() const override { return name_; }
  double Fraction() const override;
  double Samples() const override { return size_; }

private:
  FileDescriptor descriptor_;
  std::string name_;
  double size_ = -1;  // in bytes; negative for a pipe
  double read_ = 0;
};

}  // namespace tonvelle
