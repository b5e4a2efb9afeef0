// tonvelle-analyse run as a user runs it, on recordings that the tests write.
#include "analysis/pitch_analysis.h"
#include "blocks.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "tools/block_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include <sndfile.h>

#include <filesystem>

namespace tonvelle::test {
namespace {

const std::string kAnalyse = TONVELLE_ANALYSE;

// The fields of a CSV line.
std::vector<std::string> FieldsOf(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

class AnalyseTest : public ::testing::Test {
protected:
  TemporaryDirectory directory;
};

struct FormatCase {
  const char* name;
  int format;
  int rate;
  int channels;
};

TEST_F(AnalyseTest, A440HzToneIsA4WithNoCentsInEveryFormatRateAndLayout) {
  const FormatCase cases[] = {
      {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1},
      {"tone-u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1},
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
      {"tone-float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2},
      {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1},
      {"tone.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 22050, 2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const std::string path = directory.File(row.name);
    WriteToneFile(path, {row.format, row.rate, row.channels, 2.0, 440});
    const ProgramRun run = RunProgram(kAnalyse, {"--format", "csv", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = LinesOf(run.out);
    ASSERT_EQ(lines.size(), 1u + 2 * 8000 / 1024);
    EXPECT_EQ(lines[0], "block,time_s,usable,lines,cents,note,octave,offset_cents,freq_hz,line_freqs_hz");
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto fields = FieldsOf(lines[i]);
      ASSERT_EQ(fields.size(), 10u) << lines[i];
      EXPECT_EQ(fields[0], std::to_string(i - 1));
      EXPECT_EQ(fields[2], "1") << lines[i];
      EXPECT_EQ(fields[4], "12900") << lines[i];
      EXPECT_EQ(fields[5], "La");
      EXPECT_EQ(fields[6], "4");
      EXPECT_EQ(fields[7], "0");
      EXPECT_EQ(fields[8], "440.00");
    }
    // 2 s at 8000 Hz leave 16000 - 15 × 1024 = 640 samples, give or take the
    // resampler's rounding of the length.
    EXPECT_NE(run.err.find("were not analysed"), std::string::npos) << run.err;
  }
}

TEST_F(AnalyseTest, RawInputIsAnalysedByteForByteFromAFileOrAPipe) {
  const SampleBlock blocks[] = {
      SinesBlock({{440, 100}}), NoiseBlock(30, 3), SinesBlock({{261.63, 60, 1}}), ConstantBlock(128),
      RepeatedBlock({255, 1}),  SinesBlock({{466.16, 80}}),
  };
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> expected;
  Analyser analyser;
  for (std::size_t b = 0; b < std::size(blocks); ++b) {
    bytes.insert(bytes.end(), blocks[b].begin(), blocks[b].end());
    expected.push_back(FormatResult(ResultOf(static_cast<long long>(b), analyser.Analyse(blocks[b], 2), Language::English),
                                    OutputFormat::Csv, Language::English));
  }
  bytes.insert(bytes.end(), 100, 128);
  const std::string path = directory.File("blocks.raw");
  WriteBytes(path, bytes);

  for (const auto& arguments : {std::vector<std::string>{"--raw", "--lang", "en", "--format=csv", path},
                                std::vector<std::string>{"--lang=en", "--format", "csv", "-"}}) {
    const ProgramRun run = RunProgram(kAnalyse, arguments, path);
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = LinesOf(run.out);
    ASSERT_EQ(lines.size(), 1 + expected.size());
    lines.erase(lines.begin());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(lines[0], "0,0.000,1,1,12900,A,4,0,440.00,439.6");
    EXPECT_EQ(lines[1].substr(0, 10), "1,0.128,0,");
    EXPECT_EQ(lines[1].substr(lines[1].size() - 6), ",,,,,,");
    EXPECT_EQ(lines[5].substr(0, 27), "5,0.640,1,1,13000,A#,4,0,46");
    EXPECT_EQ(LinesOf(run.err),
              std::vector<std::string>{"tonvelle-analyse: " + std::string(arguments.back() == "-" ? "standard input" : path) +
                                       ": the last 100 samples, less than one block, were not analysed"});
  }
}

TEST_F(AnalyseTest, JsonAndTextLines) {
  std::vector<std::uint8_t> bytes;
  for (const SampleBlock& block : {SinesBlock({{440, 100}}), ConstantBlock(128)}) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  const std::string path = directory.File("two.raw");
  WriteBytes(path, bytes);

  const ProgramRun json = RunProgram(kAnalyse, {"--raw", "--format", "json", path});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(LinesOf(json.out),
            (std::vector<std::string>{
                R"({"block":0,"time_s":0.000,"usable":true,"lines":1,"cents":12900,"note":"La","octave":4,)"
                R"("offset_cents":0,"freq_hz":440.00,"line_freqs_hz":[439.6]})",
                R"({"block":1,"time_s":0.128,"usable":false,"lines":0,"cents":null,"note":null,"octave":null,)"
                R"("offset_cents":null,"freq_hz":null,"line_freqs_hz":null})"}));

  const ProgramRun text = RunProgram(kAnalyse, {"--raw", "--lang", "en", path});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(LinesOf(text.out), (std::vector<std::string>{"   0.000 s  A4     0 cents   440.00 Hz",
                                                         "   0.128 s  Unsable signal"}));
  EXPECT_EQ(text.err, "");
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string message;  // the one line on standard error, after "tonvelle-analyse: "
};

TEST_F(AnalyseTest, BadInputAndBadOptionsGiveOneClearLineAndNoOutput) {
  const std::string text = directory.File("notes.txt");
  WriteBytes(text, {'h', 'e', 'l', 'l', 'o', '\n'});
  const std::string empty = directory.File("empty.wav");
  WriteBytes(empty, {});
  const std::string shortWav = directory.File("short.wav");
  WriteToneFile(shortWav, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.0625, 440});
  const std::string shortRaw = directory.File("short.raw");
  WriteBytes(shortRaw, std::vector<std::uint8_t>(1023, 128));
  // A WAV header that announces data and then breaks off inside its format chunk.
  const std::string broken = directory.File("broken.wav");
  WriteToneFile(broken, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1, 440});
  std::filesystem::resize_file(broken, 30);
  const std::string missing = directory.File("missing.wav");
  const std::string folder = directory.File("folder");
  std::filesystem::create_directory(folder);
  const std::string fifo = directory.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  const ErrorCase cases[] = {
      {"missing file", {missing}, 1, missing + ": No such file or directory"},
      {"directory", {folder}, 1, folder + ": is a directory"},
      {"FIFO with no writer", {fifo}, 1, fifo + ": not a regular file"},
      {"not sound", {text}, 1, text + ": not a sound file (unknown format)"},
      {"empty", {empty}, 1, empty + ": empty file"},
      {"broken header", {broken}, 1, broken + ": unreadable sound file ("},
      {"short sound file", {shortWav}, 1, shortWav + ": shorter than one block (500 samples at 8000 Hz, 1024 needed)"},
      {"short raw file", {"--raw", shortRaw}, 1, shortRaw + ": shorter than one block (1023 samples at 8000 Hz, 1024 needed)"},
      {"unknown option", {"--bogus", text}, 2, "unknown option '--bogus'"},
      {"bad window", {"--window", "kaiser", text}, 2, "--window: unknown window 'kaiser' (none, bartlett, hanning, hamming, blackman or 0-4)"},
      {"window out of range", {"--window=5", text}, 2, "--window: unknown window '5' (none, bartlett, hanning, hamming, blackman or 0-4)"},
      {"bad language", {"--lang", "de", text}, 2, "--lang: unknown language 'de' (fr or en)"},
      {"bad format", {"--format", "xml", text}, 2, "--format: unknown format 'xml' (text, csv or json)"},
      {"missing value", {text, "--window"}, 2, "--window: missing value"},
      {"value on a flag", {"--raw=yes", text}, 2, "--raw: takes no value"},
      {"two files", {text, empty}, 2, "only one FILE may be given ('" + text + "' and '" + empty + "')"},
      {"no file", {"--raw"}, 2, "no FILE given"},
      {"listing with a file", {"--list-devices", text}, 2, "--list-devices goes alone ('" + text + "' given with it)"},
      {"listing with --live", {"--live", "--list-devices"}, 2, "--list-devices goes alone ('--live' given with it)"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const ProgramRun run = RunProgram(kAnalyse, row.arguments);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, "");
    const auto lines = LinesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].substr(0, 18 + row.message.size()), "tonvelle-analyse: " + row.message);
  }
}

TEST_F(AnalyseTest, ADoubleDashEndsTheOptionsAndAFailedWriteEndsTheRunInOneLine) {
  const std::string odd = directory.File("--odd.wav");
  WriteToneFile(odd, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 60.0, 440});
  const ProgramRun run = RunProgram(kAnalyse, {"--format", "csv", "--", odd});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LinesOf(run.out).size(), 469u);

  const std::string err = directory.File("err");
  BackgroundProgram full(kAnalyse, {"--", odd}, "/dev/full", err);
  EXPECT_EQ(full.Wait(10), 1);
  std::ifstream errors(err);
  std::string line;
  std::getline(errors, line);
  EXPECT_EQ(line, "tonvelle-analyse: cannot write the results (No space left on device)");
  EXPECT_FALSE(std::getline(errors, line)) << line;
}

TEST_F(AnalyseTest, HelpAndVersion) {
  const ProgramRun help = RunProgram(kAnalyse, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tonvelle-analyse [OPTIONS] FILE\n", 0), 0u);
  const ProgramRun version = RunProgram(kAnalyse, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tonvelle-analyse 1.1\n");
}

}  // namespace
}  // namespace tonvelle::test
