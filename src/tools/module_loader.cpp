// A module is looked for beside the program (a build tree), then where the
// package installs it, TONVELLE_MODULE_DIRECTORY relative to the program.
#include "tools/module_loader.h"

#include "base/message_name.h"
#include "recordings/recording.h"
#include "tools/module_file.h"
#include "tools/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace tonvelle {

namespace {

std::vector<std::filesystem::path> ModulePlaces(const std::string& moduleName) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
  const std::filesystem::path directory = program.parent_path();
  return {directory / moduleName, (directory / TONVELLE_MODULE_DIRECTORY / moduleName).lexically_normal()};
}

// The function `entry` of the module `moduleName`, which holds `what`; null,
// with the reason, when the module is missing, damaged or cannot be loaded. A
// module stays loaded for the rest of the run: Qt and the sound client keep
// threads and handlers of their own.
template <typename Entry>
Entry LoadEntry(const std::string& moduleName, const std::string& what, const char* entry, std::string& reason) {
  for (const std::filesystem::path& place : ModulePlaces(moduleName)) {
    std::error_code missing;
    if (!std::filesystem::exists(place, missing)) {
      continue;
    }
    // A damaged file is told as a missing one is, before dlopen could fault on it.
    const std::string fault = ModuleFileFault(place.string());
    if (!fault.empty()) {
      reason = "the " + what + "'s module " + MessageName(place.string()) + " " + fault;
      return nullptr;
    }
    void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      reason = "cannot load the " + what + "'s module (" + std::string(::dlerror()) + ")";
      return nullptr;
    }
    const auto function = reinterpret_cast<Entry>(::dlsym(module, entry));
    if (function == nullptr) {
      reason = "the " + what + "'s module " + MessageName(place.string()) + " lacks " + entry;
    }
    return function;
  }
  reason = "the " + what + "'s module " + moduleName + " is not installed";
  return nullptr;
}

template <typename Entry>
Entry LoadLiveEntry(const char* entry) {
  std::string reason;
  const auto function = LoadEntry<Entry>(kLiveModule, "live input", entry, reason);
  if (function == nullptr) {
    std::cerr << "tonvelle-analyse: " << reason << "\n";
  }
  return function;
}

// A codec's entry, loaded once for the whole run, whichever thread asks first.
template <typename Entry>
struct LoadedCodec {
  LoadedCodec(const std::string& moduleName, const std::string& what, const char* entryName)
      : entry(LoadEntry<Entry>(moduleName, what, entryName, reason)) {}
  std::string reason;  // first: the loading writes it
  Entry entry;
};

// What the codec `codec` makes for the file `name`; a file it cannot be loaded
// for is unreadable, and says why.
template <typename Made, typename Entry, typename Argument>
std::unique_ptr<Made> ThroughModule(const LoadedCodec<Entry>& codec, Argument argument, const std::string& name) {
  if (codec.entry == nullptr) {
    throw RecordingError(name + ": " + codec.reason);
  }
  return std::unique_ptr<Made>(codec.entry(argument, name));
}

std::unique_ptr<SoundDecoder> DecodeThroughModule(int file, const std::string& name) {
  static const LoadedCodec<DecodeEntry> sndfile(kSndfileModule, "sound file reader", kDecodeEntry);
  return ThroughModule<SoundDecoder>(sndfile, file, name);
}

std::unique_ptr<Resampler> ResampleThroughModule(int rate, const std::string& name) {
  static const LoadedCodec<ResampleEntry> soxr(kSoxrModule, "resampler", kResampleEntry);
  return ThroughModule<Resampler>(soxr, rate, name);
}

}  // namespace

const SoundCodecs& CodecsThroughModules() {
  static constexpr SoundCodecs throughModules{DecodeThroughModule, ResampleThroughModule};
  return throughModules;
}

bool DrawChartThroughModule(const std::vector<BlockResult>& blocks, const std::string& file,
                            const AnalyseOptions& options, std::string& reason) {
  const auto draw = LoadEntry<DrawChartEntry>(kChartModule, "chart", kDrawChartEntry, reason);
  return draw != nullptr && draw(blocks, file, options, reason);
}

int AnalyseLiveThroughModule(const AnalyseOptions& options, int stopDescriptor) {
  const auto analyse = LoadLiveEntry<AnalyseLiveEntry>(kAnalyseLiveEntry);
  return analyse != nullptr ? analyse(options, stopDescriptor) : 1;
}

int ListDevicesThroughModule(int stopDescriptor) {
  const auto list = LoadLiveEntry<ListDevicesEntry>(kListDevicesEntry);
  return list != nullptr ? list(stopDescriptor) : 1;
}

}  // namespace tonvelle
