// What the program and its modules agree on: each module's file and the
// functions it offers, with their types.
#pragma once

#include "recordings/sound_codecs.h"
#include "tools/block_report.h"
#include "tools/options.h"

#include <string>
#include <vector>

namespace tonvelle {

constexpr const char* kChartModule = "tonvelle-chart.so";
constexpr const char* kDrawChartEntry = "TonvelleDrawIntonationChart";
using DrawChartEntry = bool (*)(const std::vector<BlockResult>& blocks, const std::string& file,
                                const AnalyseOptions& options, std::string& reason);

constexpr const char* kLiveModule = "tonvelle-live.so";
constexpr const char* kAnalyseLiveEntry = "TonvelleAnalyseLive";
using AnalyseLiveEntry = int (*)(const AnalyseOptions& options, int stopDescriptor);
constexpr const char* kListDevicesEntry = "TonvelleListDevices";
using ListDevicesEntry = int (*)(int stopDescriptor);

constexpr const char* kSndfileModule = "tonvelle-sndfile.so";
constexpr const char* kDecodeEntry = "TonvelleDecodeWithLibsndfile";
// As SoundCodecs::decode; the caller owns the decoder.
using DecodeEntry = SoundDecoder* (*)(int file, const std::string& name);

constexpr const char* kSoxrModule = "tonvelle-soxr.so";
constexpr const char* kResampleEntry = "TonvelleResampleWithSoxr";
// As SoundCodecs::resample; the caller owns the resampler.
using ResampleEntry = Resampler* (*)(int rate, const std::string& name);

}  // namespace tonvelle
