// libsoxr at its high quality, one channel of doubles in and out.
#include "recordings/codecs/soxr_resampler.h"

#include "analysis/pitch_analysis.h"
#include "recordings/recording.h"

#include <soxr.h>

namespace tonvelle {

namespace {

// Turns one channel of doubles at a file's rate into doubles at kSampleRate; the soxr state lives
// as long as the object, and soxr_delete frees it.
class SoxrResampler : public Resampler {
public:
  SoxrResampler(int rate, std::string name) : name_(std::move(name)) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t sampleTypes = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    // One channel of interleaved doubles in and out, high quality with no extra flags; soxr_create
    // reports failure through `error`, which is what gets checked.
    resampler_.reset(soxr_create(rate, kSampleRate, 1, &error, &sampleTypes, &quality, nullptr));
    if (error != nullptr) {
      throw RecordingError(name_ + ": cannot resample from " + std::to_string(rate) + " Hz (" + error + ")");
    }
  }

  // `consumed` receives how many of the `count` inputs soxr took, and the result is how many
  // outputs it wrote, at most `capacity`; a null `input` drains the filter.
  std::size_t Process(const double* input, std::size_t count, std::size_t& consumed, double* output,
                      std::size_t capacity) override {
    std::size_t produced = 0;
    const soxr_error_t error = soxr_process(resampler_.get(), input, count, &consumed, output, capacity, &produced);
    if (error != nullptr) {
      throw RecordingError(name_ + ": resampling failed (" + error + ")");
    }
    return produced;
  }

private:
  struct ResamplerDeleter {
    void operator()(soxr* resampler) const { soxr_delete(resampler); }
  };

  std::string name_;
  std::unique_ptr<soxr, ResamplerDeleter> resampler_;
};

}  // namespace

// Throws RecordingError, naming the file, when libsoxr cannot resample from `rate`.
std::unique_ptr<Resampler> ResampleWithSoxr(int rate, const std::string& name) {
  return std::make_unique<SoxrResampler>(rate, name);
}

}  // namespace tonvelle
