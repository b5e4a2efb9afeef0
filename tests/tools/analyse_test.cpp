// tonvelle-analyse run as a user runs it, on recordings that the tests write.
#include "analysis/note_tracker.h"
#include "analysis/pitch_analysis.h"
#include "blocks.h"
#include "recordings/recording.h"
#include "recordings/sound_codecs.h"
#include "support/run_program.h"
#include "support/sound_files.h"
#include "tools/block_report.h"
#include "tools/held_notes.h"
#include "tools/label_rows.h"
#include "tools/module_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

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
    const ProgramRun run = RunProgram(kAnalyse, {"--format", "csv", "--lang", "fr", path});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = LinesOf(run.out);
    ASSERT_EQ(lines.size(), 1u + 2 * 8000 / 1024);
    EXPECT_EQ(lines[0], "block,time_s,usable,lines,cents,note,octave,deviation_cents,freq_hz,line_freqs_hz,level_dbfs");
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto fields = FieldsOf(lines[i]);
      ASSERT_EQ(fields.size(), 11u) << lines[i];
      EXPECT_EQ(fields[0], std::to_string(i - 1));
      EXPECT_EQ(fields[2], "1") << lines[i];
      EXPECT_EQ(fields[4], "12900") << lines[i];
      EXPECT_EQ(fields[5], "La");
      EXPECT_EQ(fields[6], "4");
      EXPECT_EQ(fields[7], "0");
      EXPECT_EQ(fields[8], "440.00");
    }
    // 2 s at 8000 Hz leave 16000 - 15 × 1024 = 640 samples, give or take the
    // resampler's rounding of the length: told only when asked for.
    EXPECT_EQ(run.err, "") << "a run that went well says nothing";
    const ProgramRun verbose = RunProgram(kAnalyse, {"--verbose", path});
    EXPECT_NE(verbose.err.find("were not analysed"), std::string::npos) << verbose.err;
  }
}

TEST_F(AnalyseTest, ACalibratedTunerReadsItsOwnAAsLa4InTuneAtItsFrequency) {
  for (const char* a4 : {"400", "440", "442", "480", "441.25"}) {
    const std::string path = directory.File(std::string(a4) + ".wav");
    WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 1.0, std::stod(a4)});
    const ProgramRun run = RunProgram(kAnalyse, {"--format", "csv", "--lang", "fr", "--a4", a4, path});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = LinesOf(run.out);
    ASSERT_GT(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto fields = FieldsOf(lines[i]);
      EXPECT_EQ(fields[4] + " " + fields[5] + fields[6] + " " + fields[7], "12900 La4 0") << a4 << ": " << lines[i];
      EXPECT_DOUBLE_EQ(std::stod(fields[8]), std::stod(a4)) << lines[i];
    }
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
    const BlockResult result =
        ResultOf(static_cast<long long>(b), analyser.Analyse(blocks[b], 2), blocks[b], Language::English);
    expected.push_back(FormatResult(result, {OutputFormat::Csv, Language::English, false}, "", b == 0));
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
    EXPECT_EQ(lines[0], "0,0.000,1,1,12900,A,4,0,440.00,439.6,-2.1");
    EXPECT_EQ(lines[1].substr(0, 10), "1,0.128,0,");
    EXPECT_EQ(lines[3], "3,0.384,0,0,,,,,,,") << "silence has no level";
    EXPECT_EQ(lines[5].substr(0, 27), "5,0.640,1,1,13000,A#,4,0,46");
    EXPECT_EQ(run.err, "");
    std::vector<std::string> verbose = arguments;
    verbose.insert(verbose.begin(), "--verbose");
    EXPECT_EQ(LinesOf(RunProgram(kAnalyse, verbose, path).err),
              std::vector<std::string>{"tonvelle-analyse: " + std::string(arguments.back() == "-" ? "standard input" : path) +
                                       ": the last 100 samples, less than one block, were not analysed"});
  }
  // JSON counts them in its summary.
  const ProgramRun json = RunProgram(kAnalyse, {"--raw", "--format", "json", path});
  EXPECT_NE(json.out.find("],\"summary\":{\"blocks\":" + std::to_string(expected.size()) + ",\"usable\":"),
            std::string::npos) << json.out;
  EXPECT_NE(json.out.find(",\"unanalysed_samples\":100}}\n"), std::string::npos) << json.out;
}

// A library too large for one machine goes to a scheduler one file a job: GNU
// parallel, here on this machine alone (-S :), in the files' order (-k), gives
// the same JSON lines as one run of all the files.
TEST_F(AnalyseTest, OneFileAJobOnASchedulerMergesToTheOutputOfOneRun) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    files.push_back(directory.File("tone" + std::to_string(i) + ".wav"));
    WriteToneFile(files.back(), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.5 + 0.1 * i, 220.0 * (1 + i % 3)});
  }
  std::vector<std::string> together = {"--format", "jsonl"};
  together.insert(together.end(), files.begin(), files.end());
  const ProgramRun one = RunProgram(kAnalyse, together);
  ASSERT_EQ(one.status, 0) << one.err;
  std::vector<std::string> scheduled = {"--will-cite", "-k", "-S", ":", kAnalyse, "--format", "jsonl", "--file-names",
                                        "{}", ":::"};
  scheduled.insert(scheduled.end(), files.begin(), files.end());
  const ProgramRun merged = RunProgram("parallel", scheduled);
  ASSERT_EQ(merged.status, 0) << "GNU parallel (scripts/install-deps --test installs it): " << merged.err;
  EXPECT_EQ(merged.out, one.out);
  EXPECT_GT(LinesOf(one.out).size(), 20u);
}

// Whatever bytes the names hold, JSON and JSON lines parse strictly as UTF-8,
// and a name that is not UTF-8 carries its bytes; CSV keeps the bytes and says so.
TEST_F(AnalyseTest, NamesThatAreNotUtf8GiveValidJsonAndCanBeToldApart) {
  const std::string odd = directory.File("a\xC0\x80" "b.raw");
  const std::string plain = directory.File("plain.raw");
  const SampleBlock block = RepeatedBlock({128, 200});
  const std::vector<std::uint8_t> sound(block.begin(), block.end());
  WriteBytes(odd, sound);
  WriteBytes(plain, sound);
  for (const char* format : {"json", "jsonl"}) {
    const ProgramRun run = RunProgram(kAnalyse, {"--raw", "--format", format, odd, plain});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string out = directory.File("out.json");
    WriteBytes(out, std::vector<std::uint8_t>(run.out.begin(), run.out.end()));
    const ProgramRun parsed = RunProgram(
        "python3", {"-c",
                    "import json, sys\n"
                    "text = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
                    "blocks = json.loads(text)['blocks'] if sys.argv[2] == 'json' else [json.loads(l) for l in text.splitlines()]\n"
                    "print([(b['file'].endswith('a\\ufffd\\ufffdb.raw'), bytes.fromhex(b.get('file_bytes', '')).endswith(b'a\\xc0\\x80b.raw')) for b in blocks])",
                    out, format});
    EXPECT_EQ(parsed.out, "[(True, True), (False, False)]\n") << format << parsed.err << run.out;
  }
  const ProgramRun csv = RunProgram(kAnalyse, {"--raw", "--format", "csv", odd, plain});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(odd + ",0,"), std::string::npos) << csv.out;
  EXPECT_EQ(LinesOf(csv.err), std::vector<std::string>{"tonvelle-analyse: " + odd +
                                                       ": the name is not UTF-8, and the CSV holds its bytes as they are"});
}

// With jobs side by side, an input that never ends (standard input from
// /dev/zero) after a file has its results written as they come.
TEST_F(AnalyseTest, AnEndlessInputAfterAFileStreamsItsResults) {
  const std::string path = directory.File("first.raw");
  WriteBytes(path, std::vector<std::uint8_t>(3 * 1024, 128));
  const ProgramRun run = RunProgram(
      "timeout", {"20", "sh", "-c", "\"$0\" -j 2 --raw --format csv \"$1\" - < /dev/zero | head -n 40", kAnalyse, path});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[3].rfind(path + ",2,", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("-,0,", 0), 0u) << lines[4];
  EXPECT_EQ(lines[39].rfind("-,35,", 0), 0u) << lines[39];
}

// Ctrl-C in the middle of a run of many files, while the workers analyse the
// files after an endless input (standard input from /dev/zero) and wait for
// its end: the run ends at once, by the signal, as any filter does.
TEST_F(AnalyseTest, CtrlCEndsARunOfManyFilesAtOnce) {
  std::vector<std::string> arguments = {"--raw", "--format", "csv"};
  for (int i = 0; i < 40; ++i) {
    arguments.push_back(directory.File("f" + std::to_string(i) + ".raw"));
    WriteBytes(arguments.back(), std::vector<std::uint8_t>(8 * 1024, static_cast<std::uint8_t>(100 + i)));
    if (i == 19) {
      arguments.push_back("-");
    }
  }
  const std::string out = directory.File("out.csv");
  pid_t run = Spawn(kAnalyse, arguments, out, directory.File("err"), "/dev/zero");
  // Once the endless input's results are being written, the files before it have been.
  const auto endlessOut = [&] { return ReadFile(out).find("\n-,0,") != std::string::npos; };
  for (int tick = 0; tick < 6000 && !endlessOut(); ++tick) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(endlessOut());
  ::kill(run, SIGINT);
  int status = 0;
  pid_t ended = 0;
  for (int tick = 0; tick < 1000 && ended == 0; ++tick) {
    ended = ::waitpid(run, &status, WNOHANG);
    if (ended == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (ended != run) {
    KillAndReap(run);
    FAIL() << "still running 10 s after Ctrl-C";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_NE(ReadFile(out).find("\n" + arguments[22] + ",7,"), std::string::npos) << "the files before the endless one";
}

TEST_F(AnalyseTest, JsonDocumentJsonLinesAndText) {
  // Faint noise, no further than 3 from silence: -32.6 dBFS at its peak.
  SampleBlock faintNoise = NoiseBlock(2, 4);
  for (std::uint8_t& sample : faintNoise) {
    sample = std::clamp<std::uint8_t>(sample, 125, 131);
  }
  std::vector<std::uint8_t> bytes;
  for (const SampleBlock& block : {SinesBlock({{440, 100}}), ConstantBlock(128), faintNoise}) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  const std::string path = directory.File("three.raw");
  WriteBytes(path, bytes);

  const std::string usable = R"({"block":0,"time_s":0.000,"usable":true,"lines":1,"cents":12900,"note":"La",)"
                             R"("octave":4,"deviation_cents":0,"freq_hz":440.00,"line_freqs_hz":[439.6],"level_dbfs":-2.1})";
  const std::string silent = R"({"block":1,"time_s":0.128,"usable":false,"lines":0,"cents":null,"note":null,)"
                             R"("octave":null,"deviation_cents":null,"freq_hz":null,"line_freqs_hz":null,"level_dbfs":null})";
  const ProgramRun jsonl = RunProgram(kAnalyse, {"--raw", "--format", "jsonl", "--lang", "fr", path});
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  const auto objects = LinesOf(jsonl.out);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0], usable);
  EXPECT_EQ(objects[1], silent);

  const ProgramRun json = RunProgram(kAnalyse, {"--raw", "--format", "json", "--lang", "fr", "--a4", "441.5", "--pitch", "harmonic", path});
  ASSERT_EQ(json.status, 0) << json.err;
  // Parsed whole by Python's own JSON reader.
  const std::string document = directory.File("document.json");
  WriteBytes(document, std::vector<std::uint8_t>(json.out.begin(), json.out.end()));
  const ProgramRun parsed = RunProgram(
      "python3", {"-c", "import json,sys; d=json.load(open(sys.argv[1])); s=d['settings']; "
                        "print(s['window'], s['language'], s['a4_hz'], s['pitch'], len(d['blocks']), d['blocks'][1]['level_dbfs'])",
                  document});
  EXPECT_EQ(parsed.out, "hanning fr 441.5 harmonic 3 None\n") << json.out << parsed.err;

  const ProgramRun text = RunProgram(kAnalyse, {"--raw", "--lang", "en", path});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(LinesOf(text.out), (std::vector<std::string>{"   0.000 s  A4     0 c   440.00 Hz",
                                                         "   0.128 s  Unusable signal (too quiet)",
                                                         "   0.256 s  Unusable signal (too quiet)"}));
  EXPECT_EQ(text.err, "");

  // No block usable, none louder than -30 dBFS: one hint, on standard error.
  const std::string faint = directory.File("faint.raw");
  std::vector<std::uint8_t> noise(bytes.begin() + 1024, bytes.end());
  WriteBytes(faint, noise);
  const ProgramRun quiet = RunProgram(kAnalyse, {"--raw", faint});
  EXPECT_EQ(quiet.status, 0);
  ASSERT_EQ(LinesOf(quiet.err).size(), 1u) << quiet.err;
  EXPECT_EQ(quiet.err.rfind("tonvelle-analyse: " + faint + ": no block had a usable pitch, and the loudest peaked at -", 0),
            0u)
      << quiet.err;
  EXPECT_NE(quiet.err.find("raise the input level"), std::string::npos);

  // Nothing but silence: the file says it is silent.
  const std::string silence = directory.File("silence.raw");
  WriteBytes(silence, std::vector<std::uint8_t>(2048, 128));
  EXPECT_EQ(RunProgram(kAnalyse, {"--raw", silence}).err,
            "tonvelle-analyse: " + silence + ": silent (no block holds any sound)\n");
}

// A gate gives no pitch to the blocks whose peak is below it, which are then
// too quiet, and keeps the louder ones as they are; without one every block
// keeps its pitch. JSON's settings name a gate only where one is set.
TEST_F(AnalyseTest, AGateDropsThePitchesOfQuietBlocksAndKeepsTheLoudOnes) {
  std::vector<std::uint8_t> bytes;
  for (const SampleBlock& block : {SinesBlock({{440, 8}}), SinesBlock({{440, 8}}), SinesBlock({{440, 100}}),
                                   SinesBlock({{220, 3}}), SinesBlock({{220, 100}})}) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  const std::string path = directory.File("quiet-then-loud.raw");
  WriteBytes(path, bytes);
  const std::vector<std::string> ungated = {"   0.000 s  A4     0 c   440.00 Hz", "   0.128 s  A4     0 c   440.00 Hz",
                                            "   0.384 s  A3     0 c   220.00 Hz"};
  for (const char* pitch : {"lowest", "harmonic"}) {
    SCOPED_TRACE(pitch);
    const ProgramRun open = RunProgram(kAnalyse, {"--raw", "--lang", "en", "--pitch", pitch, path});
    ASSERT_EQ(open.status, 0) << open.err;
    const auto lines = LinesOf(open.out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "   0.000 s  A4     0 c   440.00 Hz") << "-24.1 dBFS has its pitch without a gate";
    EXPECT_EQ(lines[3].substr(0, 14), "   0.384 s  A3") << "so has -32.6 dBFS";

    const ProgramRun gated = RunProgram(kAnalyse, {"--raw", "--lang", "en", "--pitch", pitch, "--gate", "-20", path});
    ASSERT_EQ(gated.status, 0) << gated.err;
    EXPECT_EQ(LinesOf(gated.out), (std::vector<std::string>{"   0.000 s  Unusable signal (too quiet)",
                                                            "   0.128 s  Unusable signal (too quiet)", lines[2],
                                                            "   0.384 s  Unusable signal (too quiet)", lines[4]}));
    EXPECT_EQ(gated.err, "");
    EXPECT_EQ(RunProgram(kAnalyse, {"--raw", "--lang", "en", "--pitch", pitch, "--gate=-60", path}).out, open.out);
  }

  // A gate below -30 dBFS takes "too quiet" down with it: faint noise at
  // -32.6 dBFS, above such a gate, is only unusable.
  SampleBlock faintNoise = NoiseBlock(2, 4);
  for (std::uint8_t& sample : faintNoise) {
    sample = std::clamp<std::uint8_t>(sample, 125, 131);
  }
  const std::string faint = directory.File("faint.raw");
  WriteBytes(faint, std::vector<std::uint8_t>(faintNoise.begin(), faintNoise.end()));
  EXPECT_EQ(RunProgram(kAnalyse, {"--raw", "--lang", "en", faint}).out, "   0.000 s  Unusable signal (too quiet)\n");
  const ProgramRun sensitive = RunProgram(kAnalyse, {"--raw", "--lang", "en", "--gate", "-40", faint});
  EXPECT_EQ(sensitive.out, "   0.000 s  Unusable signal\n");
  EXPECT_EQ(sensitive.err, "") << "no advice to raise a level that the gate lets through";

  const ProgramRun csv = RunProgram(kAnalyse, {"--raw", "--format", "csv", "--gate", "-20", path});
  const ProgramRun plain = RunProgram(kAnalyse, {"--raw", "--format", "csv", path});
  const auto gatedRows = LinesOf(csv.out);
  const auto rows = LinesOf(plain.out);
  ASSERT_EQ(gatedRows.size(), 6u);
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const bool dropped = i == 1 || i == 2 || i == 4;
    const auto fields = FieldsOf(rows[i]);
    std::vector<std::string> expected = fields;
    if (dropped) {
      expected[2] = "0";
      std::fill(expected.begin() + 4, expected.begin() + 10, "");
    }
    EXPECT_EQ(FieldsOf(gatedRows[i]), expected) << "only the pitch of a block below the gate goes, line " << i;
  }

  const ProgramRun json = RunProgram(kAnalyse, {"--raw", "--format", "json", "--gate", "-45", path});
  EXPECT_NE(json.out.find(R"("pitch":"lowest","gate_dbfs":-45,"raw":true)"), std::string::npos) << json.out;
  const ProgramRun ungatedJson = RunProgram(kAnalyse, {"--raw", "--format", "json", path});
  EXPECT_NE(ungatedJson.out.find(R"("pitch":"lowest","raw":true)"), std::string::npos) << ungatedJson.out;

  // A recording whose every block the gate holds back says so, with the gate.
  const std::string quiet = directory.File("quiet.raw");
  WriteBytes(quiet, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2048));
  const ProgramRun held = RunProgram(kAnalyse, {"--raw", "--gate", "-20", quiet});
  EXPECT_EQ(held.status, 0);
  EXPECT_EQ(held.err, "tonvelle-analyse: " + quiet + ": no block had a usable pitch, and the loudest peaked at -24.1 dBFS, "
                      "below the gate at -20 dBFS; raise the input level (play closer to the microphone, or turn up "
                      "its gain) or lower the gate\n");
  EXPECT_EQ(RunProgram(kAnalyse, {"--raw", quiet}).err, "") << "without the gate it has its pitch";
}

struct LocaleCase {
  std::vector<std::string> environment;  // set for the run, after LC_ALL, LC_MESSAGES and LANG are unset
  std::vector<std::string> language;     // the options that choose it, if any
  const char* expected;                  // the language of the texts: fr or en
};

// Without --lang, the texts are in the language of the locale's messages: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, French where
// it names French and English otherwise; --lang has the last word.
TEST_F(AnalyseTest, WithoutLangTheTextsFollowTheLocale) {
  std::vector<std::uint8_t> bytes;
  for (const SampleBlock& block : {SinesBlock({{440, 100}}), ConstantBlock(128)}) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  const std::string path = directory.File("tone-then-silence.raw");
  WriteBytes(path, bytes);
  std::map<std::string, std::string> texts;
  for (const char* language : {"fr", "en"}) {
    const ProgramRun run = RunProgram(kAnalyse, {"--raw", "--lang", language, path});
    ASSERT_EQ(run.status, 0) << run.err;
    texts[language] = run.out;
  }
  ASSERT_NE(texts["fr"], texts["en"]);
  EXPECT_NE(texts["fr"].find("La4"), std::string::npos) << texts["fr"];

  const LocaleCase cases[] = {
      {{}, {}, "en"},
      {{"LANG=fr_FR.UTF-8"}, {}, "fr"},
      {{"LANG=fr"}, {}, "fr"},
      {{"LANG=fr_BE@euro"}, {}, "fr"},
      {{"LANG=C.UTF-8"}, {}, "en"},
      {{"LANG=POSIX"}, {}, "en"},
      {{"LANG=de_DE.UTF-8"}, {}, "en"},
      {{"LANG=frr_DE.UTF-8"}, {}, "en"},  // North Frisian
      {{"LANG=fr_CA.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, {}, "en"},
      {{"LANG=en_GB.UTF-8", "LC_MESSAGES=fr_CH.UTF-8"}, {}, "fr"},
      {{"LC_ALL=fr_FR.UTF-8", "LC_MESSAGES=en_US.UTF-8", "LANG=en_US.UTF-8"}, {}, "fr"},
      {{"LC_ALL=en_US.UTF-8", "LC_MESSAGES=fr_FR.UTF-8", "LANG=fr_FR.UTF-8"}, {}, "en"},
      {{"LC_ALL=", "LC_MESSAGES=", "LANG=fr_FR.UTF-8"}, {}, "fr"},
      {{"LC_ALL=", "LC_MESSAGES=fr_FR.UTF-8", "LANG=en_US.UTF-8"}, {}, "fr"},
      {{"LANG=fr_FR.UTF-8"}, {"--lang", "en"}, "en"},
      {{"LC_ALL=en_US.UTF-8"}, {"--lang=FR"}, "fr"},
  };
  for (const auto& row : cases) {
    std::vector<std::string> arguments = {"-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LANG"};
    arguments.insert(arguments.end(), row.environment.begin(), row.environment.end());
    arguments.push_back(kAnalyse);
    arguments.push_back("--raw");
    arguments.insert(arguments.end(), row.language.begin(), row.language.end());
    arguments.push_back(path);
    const ProgramRun run = RunProgram("env", arguments);
    std::string described;
    for (const std::string& part : arguments) {
      described += part + " ";
    }
    SCOPED_TRACE(described);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, texts[row.expected]);
  }
}

TEST_F(AnalyseTest, SeveralFilesKeepTheirOrderWhateverTheJobsAndAnUnreadableOneDoesNotStopTheOthers) {
  std::vector<std::string> files;
  for (const double frequency : {220.0, 330.0, 440.0, 523.25}) {
    files.push_back(directory.File(std::to_string(static_cast<int>(frequency)) + ",hz.wav"));
    WriteToneFile(files.back(), {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.3 + frequency / 1000, frequency});
  }
  const std::string missing = directory.File("missing.wav");
  files.insert(files.begin() + 2, missing);
  std::string previous;
  for (const char* jobs : {"1", "3", "8"}) {
    std::vector<std::string> arguments = {"--format", "csv", "-j", jobs};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramRun run = RunProgram(kAnalyse, arguments);
    EXPECT_EQ(run.status, 1) << jobs;
    const auto lines = LinesOf(run.out);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "file,block,time_s,usable,lines,cents,note,octave,deviation_cents,freq_hz,line_freqs_hz,level_dbfs");
    // The files in the order given, each from its block 0, names quoted where CSV needs it.
    std::vector<std::string> order;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string name = lines[i].substr(1, lines[i].find('"', 1) - 1);
      if (order.empty() || order.back() != name) {
        order.push_back(name);
        EXPECT_NE(lines[i].find("\",0,0.000,"), std::string::npos) << lines[i];
      }
    }
    EXPECT_EQ(order, (std::vector<std::string>{files[0], files[1], files[3], files[4]})) << jobs;
    const auto errors = LinesOf(run.err);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), "tonvelle-analyse: " + missing + ": No such file or directory"), 1)
        << run.err;
    if (!previous.empty()) {
      EXPECT_EQ(run.out, previous) << "the same results with " << jobs << " jobs";
    }
    previous = run.out;
  }
  const ProgramRun json = RunProgram(kAnalyse, {"--format", "jsonl", files[0], files[1]});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(LinesOf(json.out)[0].rfind("{\"file\":\"" + files[0] + "\",\"block\":0,", 0), 0u) << json.out;
}

// Many files side by side, one in four broken in a different way (too short to
// be anything, a cut header, noise for a header, a FLAC that turns to noise
// after its start): the good files' results and every file's message are the
// same whatever the number of jobs, the default (one per core) included, run
// after run. A descriptor closed twice, an error taken from another file's
// open, or a result that a worker's analysis kept from its file before, shows
// here as a difference; with as many jobs as cores or more, the files are read
// in line by their workers, with fewer, on threads of their own.
TEST_F(AnalyseTest, ManyFilesManyBrokenGiveTheSameOutputWhateverTheJobs) {
  std::vector<std::string> arguments = {"--format", "csv"};
  for (int i = 0; i < 400; ++i) {
    const std::string path = directory.File("f" + std::to_string(1000 + i) + (i % 8 == 7 ? ".flac" : ".wav"));
    arguments.push_back(path);
    const double frequency = 110.0 * (1 + i % 7);
    if (i % 8 == 7) {
      WriteToneFile(path, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 1.0, frequency});
      if (i % 16 == 15) {
        ScrambleAfter(path, 300, static_cast<unsigned>(i));
      }
    } else if (i % 4 == 1) {
      const std::vector<std::uint8_t> broken[] = {{'x'}, {'R', 'I', 'F', 'F', 0, 0}};
      WriteBytes(path, broken[i / 4 % 2]);
    } else if (i % 4 == 2 && i % 3 == 0) {
      WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.03, frequency});
      ScrambleAfter(path, 0, static_cast<unsigned>(i));
    } else {
      WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 1.03, frequency});
    }
  }
  arguments.insert(arguments.begin(), {"-j", "1"});
  const ProgramRun alone = RunProgram(kAnalyse, arguments);
  ASSERT_EQ(alone.status, 1);
  ASSERT_GT(LinesOf(alone.out).size(), 1500u);
  for (const std::string jobs : {"3", "8", "16", ""}) {
    std::vector<std::string> jobsArguments = arguments;
    if (jobs.empty()) {
      jobsArguments.erase(jobsArguments.begin(), jobsArguments.begin() + 2);
    } else {
      jobsArguments[1] = jobs;
    }
    for (int repeat = 0; repeat < 3; ++repeat) {
      const ProgramRun side = RunProgram(kAnalyse, jobsArguments);
      EXPECT_EQ(side.status, 1);
      ASSERT_EQ(side.out, alone.out) << (jobs.empty() ? "the default" : jobs) << " jobs, run " << repeat;
      ASSERT_EQ(side.err, alone.err) << (jobs.empty() ? "the default" : jobs) << " jobs, run " << repeat;
    }
  }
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
  const std::string socketPath = directory.File("socket");
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  // Sample rates that would cost the resampler far more than the file is worth.
  const auto wavAtRate = [&](const std::string& name, std::uint32_t rate) {
    const std::string path = directory.File(name);
    WriteToneFile(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5, 440});
    std::vector<std::uint8_t> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size()));
    for (int i = 0; i < 4; ++i) {
      bytes[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    }
    WriteBytes(path, bytes);
    return path;
  };
  // A list of texts holding one of nearly 4 GiB, which libsndfile would spin on for minutes.
  const std::string spinning = directory.File("spinning.wav");
  {
    const auto little32 = [](std::uint32_t value) {
      return std::vector<std::uint8_t>{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    };
    std::vector<std::uint8_t> bytes;
    const auto add = [&](const std::vector<std::uint8_t>& part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
    add({'R', 'I', 'F', 'F'});
    add(little32(112));
    add({'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0});
    add({'L', 'I', 'S', 'T'});
    add(little32(1000));
    add({'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd'});
    add(little32(0xFFFFFFF7));
    add(std::vector<std::uint8_t>(64, 0));
    WriteBytes(spinning, bytes);
  }
  const std::string slow = wavAtRate("slow.wav", 1);
  const std::string fast = wavAtRate("fast.wav", 2147483647);

  const ErrorCase cases[] = {
      {"missing file", {missing}, 1, missing + ": No such file or directory"},
      {"a rate below any recording's", {slow}, 1, slow + ": unsupported sample rate (1 Hz, below 1000)"},
      {"a rate far above, too short for a block", {fast}, 1, fast + ": shorter than one block (0 samples at 8000 Hz, 1024 needed)"},
      {"directory", {folder}, 1, folder + ": is a directory"},
      {"FIFO with no writer", {fifo}, 1, fifo + ": not a regular file"},
      {"socket", {socketPath}, 1, socketPath + ": not a regular file"},
      {"a file of /proc, whose size says 0", {"/proc/self/status"}, 1, "/proc/self/status: not a sound file (unknown format)"},
      {"not sound", {text}, 1, text + ": not a sound file (unknown format)"},
      {"empty", {empty}, 1, empty + ": empty file"},
      {"broken header", {broken}, 1, broken + ": unreadable sound file ("},
      {"a text of nearly 4 GiB", {spinning}, 1, spinning + ": corrupt sound file (a list of texts in it gives a size past 4 GiB)"},
      {"short sound file", {shortWav}, 1, shortWav + ": shorter than one block (500 samples at 8000 Hz, 1024 needed)"},
      {"short raw file", {"--raw", shortRaw}, 1, shortRaw + ": shorter than one block (1023 samples at 8000 Hz, 1024 needed)"},
      {"unknown option", {"--bogus", text}, 2, "unknown option '--bogus' (try --help)"},
      {"bad window", {"--window", "kaiser", text}, 2, "--window: unknown window 'kaiser' (none, bartlett, hanning, hamming, blackman or 0-4)"},
      {"bad pitch mode", {"--pitch", "highest", text}, 2, "--pitch: unknown pitch mode 'highest' (lowest or harmonic)"},
      {"window out of range", {"--window=5", text}, 2, "--window: unknown window '5' (none, bartlett, hanning, hamming, blackman or 0-4)"},
      {"bad language", {"--lang", "de", text}, 2, "--lang: unknown language 'de' (fr or en)"},
      {"bad format", {"--format", "xml", text}, 2, "--format: unknown format 'xml' (text, csv, json or jsonl)"},
      {"calibration off the range", {"--a4", "399.99", text}, 2, "--a4: not a frequency from 400 to 480 Hz with at most two decimals '399.99'"},
      {"calibration too precise", {"--a4=440.125", text}, 2, "--a4: not a frequency from 400 to 480 Hz with at most two decimals '440.125'"},
      {"gate below its range", {"--gate", "-61", text}, 2, "--gate: not a whole number of dBFS from -60 to 0 '-61'"},
      {"gate above full scale", {"--gate=3", text}, 2, "--gate: not a whole number of dBFS from -60 to 0 '3'"},
      {"gate with decimals", {"--gate", "-40.5", text}, 2, "--gate: not a whole number of dBFS from -60 to 0 '-40.5'"},
      {"gate in words", {"--gate", "noisy", text}, 2, "--gate: not a whole number of dBFS from -60 to 0 'noisy'"},
      {"chart of two files", {"--chart", "c.svg", text, empty}, 2, "--chart draws one FILE, not 2"},
      {"chart of another kind", {"--chart", "c.jpg", text}, 2, "--chart: the picture's name ends in .svg or .png ('c.jpg')"},
      {"missing value", {text, "--window"}, 2, "--window: missing value"},
      {"jobs with a space before", {"-j", " 2", text}, 2, "-j: not a whole number of 1 or more ' 2'"},
      {"jobs with a space after", {"-j", "2 ", text}, 2, "-j: not a whole number of 1 or more '2 '"},
      {"jobs with a sign", {"-j", "+2", text}, 2, "-j: not a whole number of 1 or more '+2'"},
      {"jobs beyond any count", {"-j", "99999999999999999999", text}, 2, "-j: too large a number '99999999999999999999'"},
      {"empty source name", {"--live", "--device", ""}, 2, "--device: no source name given"},
      {"empty chart name", {"--chart=", text}, 2, "--chart: no file name given"},
      {"value on a flag", {"--raw=yes", text}, 2, "--raw: takes no value"},
      {"no file", {"--raw"}, 2, "no FILE given"},
      {"listing with a file", {"--list-devices", text}, 2, "--list-devices goes alone ('" + text + "' given with it)"},
      {"listing with --live", {"--live", "--list-devices"}, 2, "--list-devices goes alone ('--live' given with it)"},
      {"smoothing without --live", {"--smooth", "3", "x.wav"}, 2, "--smooth goes with --live"},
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

struct NameCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::vector<std::string> messages;  // the lines on standard error, after "tonvelle-analyse: "
};

// A name or an argument that holds a newline, an escape or another control
// keeps every message on one line: it is written in the shell's $'…' quoting,
// and only then, in each kind of message that names a file or repeats an argument.
TEST_F(AnalyseTest, ANameWithAControlCharacterIsEscapedAndEachMessageStaysOneLine) {
  const std::string folder = directory.File("");
  const std::string missing = directory.File("mis\nsing.wav");
  const std::string shortWav = directory.File("short\n.wav");
  WriteToneFile(shortWav, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.0625, 440});
  const std::string silent = directory.File("quiet\x1B.raw");
  WriteBytes(silent, std::vector<std::uint8_t>(2048, 128));
  const std::string leftOver = directory.File("left\tover.raw");
  WriteToneFile(leftOver, {SF_FORMAT_RAW | SF_FORMAT_PCM_U8, 8000, 1, 0.2, 440, 0.5});
  const std::string latin1 = directory.File("caf\xE9\n.raw");  // and not UTF-8
  WriteToneFile(latin1, {SF_FORMAT_RAW | SF_FORMAT_PCM_U8, 8000, 1, 0.2, 440, 0.5});
  const std::string plain = directory.File("plain.raw");
  WriteToneFile(plain, {SF_FORMAT_RAW | SF_FORMAT_PCM_U8, 8000, 1, 0.2, 440, 0.5});

  const NameCase cases[] = {
      {"missing file", {missing}, 1, {"$'" + folder + "mis\\nsing.wav': No such file or directory"}},
      {"a reader's message", {shortWav}, 1,
       {"$'" + folder + "short\\n.wav': shorter than one block (500 samples at 8000 Hz, 1024 needed)"}},
      {"silent", {"--raw", silent}, 0, {"$'" + folder + "quiet\\033.raw': silent (no block holds any sound)"}},
      {"left over", {"--raw", "--verbose", leftOver}, 0,
       {"$'" + folder + "left\\tover.raw': the last 576 samples, less than one block, were not analysed"}},
      {"not UTF-8 in CSV, its byte kept", {"--raw", "--format", "csv", latin1, plain}, 0,
       {"$'" + folder + "caf\xE9\\n.raw': the name is not UTF-8, and the CSV holds its bytes as they are"}},
      {"a chart that cannot be written", {"--raw", "--chart", folder + "none/c\nd.svg", plain}, 1,
       {"$'" + folder + "none/c\\nd.svg': cannot write the chart (No such file or directory)"}},
      {"a chart of another kind", {"--chart", "c\n.jpg", plain}, 2,
       {"--chart: the picture's name ends in .svg or .png ($'c\\n.jpg')"}},
      {"unknown option", {"--bo\ngus", plain}, 2, {"unknown option $'--bo\\ngus' (try --help)"}},
      {"bad window", {"--window", "kai\x1Bser", plain}, 2,
       {"--window: unknown window $'kai\\033ser' (none, bartlett, hanning, hamming, blackman or 0-4)"}},
      {"bad count", {"-j", "2\n", plain}, 2, {"-j: not a whole number of 1 or more $'2\\n'"}},
      {"bad calibration", {"--a4", "44\n0", plain}, 2,
       {"--a4: not a frequency from 400 to 480 Hz with at most two decimals $'44\\n0'"}},
      {"listing with a file", {"--list-devices", "a\nb"}, 2, {"--list-devices goes alone ($'a\\nb' given with it)"}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const ProgramRun run = RunProgram(kAnalyse, row.arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    std::vector<std::string> expected;
    for (const std::string& message : row.messages) {
      expected.push_back("tonvelle-analyse: " + message);
    }
    EXPECT_EQ(LinesOf(run.err), expected);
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
  EXPECT_EQ(ReadFile(err), "tonvelle-analyse: cannot write the results (No space left on device)\n");

  // A small output fails with its first file, whatever the jobs: the run ends
  // there, and nothing is told of the files after it (the missing one).
  const std::string small = directory.File("small.raw");
  WriteBytes(small, std::vector<std::uint8_t>(2048, 128));
  for (const char* jobs : {"1", "2"}) {
    BackgroundProgram few(kAnalyse, {"-j", jobs, "--raw", small, directory.File("missing.raw")}, "/dev/full", err);
    EXPECT_EQ(few.Wait(10), 1);
    EXPECT_EQ(ReadFile(err), "tonvelle-analyse: cannot write the results (No space left on device)\n") << jobs;
  }
}

// The live input, the list of sources, libsndfile and libsoxr are modules of
// their own: without them, what needs one says so in one line, and the rest
// (raw input, a plain WAV at 8000 Hz) is analysed as ever.
TEST_F(AnalyseTest, WithoutItsModulesTheRunsThatNeedThemSaySoAndTheOthersRunAsEver) {
  const std::string alone = directory.File("alone");
  std::filesystem::copy_file(kAnalyse, alone);
  std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
  for (const std::vector<std::string>& live : {std::vector<std::string>{"--live"}, {"--list-devices"}}) {
    const ProgramRun unheard = RunProgram(alone, live);
    EXPECT_EQ(unheard.status, 1) << live[0];
    EXPECT_EQ(unheard.err, "tonvelle-analyse: the live input's module tonvelle-live.so is not installed\n") << live[0];
    EXPECT_EQ(unheard.out, "") << live[0];
  }
  const std::string flac = directory.File("a440.flac");
  const std::string wav44 = directory.File("a440-44k.wav");
  WriteToneFile(flac, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 0.2, 440});
  WriteToneFile(wav44, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.2, 440});
  const ProgramRun undecoded = RunProgram(alone, {"--format", "csv", flac, wav44});
  EXPECT_EQ(undecoded.status, 1);
  EXPECT_EQ(undecoded.err, "tonvelle-analyse: " + flac + ": the sound file reader's module tonvelle-sndfile.so is not installed\n" +
                               "tonvelle-analyse: " + wav44 + ": the resampler's module tonvelle-soxr.so is not installed\n");

  const std::string silence = directory.File("silence.raw");
  const std::string wav8 = directory.File("a440-8k.wav");
  WriteBytes(silence, std::vector<std::uint8_t>(1024, 128));
  WriteToneFile(wav8, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2, 0.2, 440});
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"--raw", "--format", "csv", silence}, {"--format", "csv", wav8}}) {
    const ProgramRun expected = RunProgram(kAnalyse, run);
    ASSERT_EQ(expected.status, 0) << expected.err;
    EXPECT_EQ(RunProgram(alone, run).out, expected.out) << run.back();
  }
}

// A module cut short faults inside dlopen (SIGBUS) as soon as the loader
// touches a page past the file's end, so every module is checked first. Real
// built modules, damaged as a failed copy or a full disk leaves them: every cut
// is told with the size the headers need, and only the whole file, or one with
// bytes after its end, passes.
TEST_F(AnalyseTest, AModuleFileIsWholeOnlyWhenItHoldsAllThatItsHeadersNeed) {
  const std::string module = (std::filesystem::path(kAnalyse).parent_path() / "tonvelle-soxr.so").string();
  const std::string whole = ReadFile(module);
  ASSERT_GT(whole.size(), 20000u);
  EXPECT_EQ(ModuleFileFault(module), "");
  const std::string copy = directory.File("copy.so");
  const auto write = [&](const std::string& bytes) {
    WriteBytes(copy, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  };
  write(whole + std::string(100, '\0'));
  EXPECT_EQ(ModuleFileFault(copy), "") << "bytes after the end";

  const std::string cutShort = "is damaged (cut short: ";
  const std::string needed = ", where its headers need " + std::to_string(whole.size()) + ")";
  std::vector<std::size_t> cuts = {4, 40, 64, 65, 200, 4096, 10000, whole.size() / 2, whole.size() - 4096,
                                   whole.size() - 1};
  for (std::size_t cut = 1000; cut < whole.size(); cut += whole.size() / 37) {
    cuts.push_back(cut);
  }
  for (const std::size_t cut : cuts) {
    write(whole.substr(0, cut));
    const std::string fault = ModuleFileFault(copy);
    if (cut < sizeof(Elf64_Ehdr)) {
      EXPECT_EQ(fault, cutShort + std::to_string(cut) + " bytes, where its headers need 64)") << cut;
    } else {
      // Once the file header is whole, the section header table at the end tells the whole size.
      EXPECT_EQ(fault, cutShort + std::to_string(cut) + " bytes" + needed) << cut;
    }
  }

  struct Case {
    const char* name;
    std::string bytes;
    std::string fault;
  };
  std::string otherMachine = whole;
  otherMachine[18] = 0x28;  // e_machine: 32-bit ARM
  std::string notShared = whole;
  notShared[16] = ET_REL;
  const Case cases[] = {
      {"an empty file", "", "is damaged (an empty file)"},
      {"a text", "this is not a module\n", "is damaged (not an ELF file)"},
      {"three bytes of the magic", "\x7f" "EL", "is damaged (not an ELF file)"},
      {"another machine's module", otherMachine, "is damaged (not a shared object for this machine)"},
      {"an object file", notShared, "is damaged (not a shared object for this machine)"},
  };
  for (const Case& c : cases) {
    write(c.bytes);
    EXPECT_EQ(ModuleFileFault(copy), c.fault) << c.name;
  }
  EXPECT_EQ(ModuleFileFault(directory.File("none.so")), "cannot be read (No such file or directory)");
}

// A damaged module is told in one line, as a missing one is: the file that
// needs it is unreadable and the others are analysed as ever; the chart and
// the live input end with status 1. Each real module, cut at a few sizes,
// emptied or overwritten with text, beside a copy of the program.
TEST_F(AnalyseTest, ADamagedModuleIsToldInOneLineAndTheOtherFilesAreAnalysedAsEver) {
  const std::string wav = directory.File("a440.wav");
  const std::string flac = directory.File("a440.flac");
  const std::string wav44 = directory.File("a440-44k.wav");
  const std::string chart = directory.File("chart.svg");
  WriteToneFile(wav, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.5, 440});
  WriteToneFile(flac, {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 0.5, 440});
  WriteToneFile(wav44, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.5, 440});
  const std::filesystem::path place = directory.File("install");
  std::filesystem::create_directory(place);
  const std::string program = (place / "tonvelle-analyse").string();
  std::filesystem::copy_file(kAnalyse, program);

  struct Case {
    const char* module;
    std::vector<std::string> arguments;
    std::string needsIt;  // the file that needs the module, put before the others' last one
    std::string before;   // the message up to the module's name
    std::string after;
  };
  const Case cases[] = {
      {"tonvelle-sndfile.so", {"--format", "csv", "-j", "1", wav, wav}, flac,
       flac + ": the sound file reader's module ", ""},
      {"tonvelle-soxr.so", {"--format", "csv", "--file-names", wav}, wav44, wav44 + ": the resampler's module ", ""},
      {"tonvelle-live.so", {"--list-devices"}, "", "the live input's module ", ""},
      {"tonvelle-chart.so", {"--chart", chart, wav}, "", chart + ": cannot write the chart (the chart's module ", ")"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path module = place / c.module;
    const std::string whole = ReadFile((std::filesystem::path(kAnalyse).parent_path() / c.module).string());
    ASSERT_GT(whole.size(), 20000u) << c.module;
    // The other files' results, as the whole installation gives them.
    std::vector<std::string> arguments = c.arguments;
    ProgramRun expected;
    if (!c.needsIt.empty()) {
      expected = RunProgram(kAnalyse, arguments);
      ASSERT_EQ(expected.status, 0) << expected.err;
      arguments.insert(arguments.end() - 1, c.needsIt);
    }
    for (const std::string& damaged : {std::string(), whole.substr(0, 10000), whole.substr(0, whole.size() / 2),
                                       whole.substr(0, whole.size() - 1), std::string("#!/bin/sh\n")}) {
      WriteBytes(module.string(), std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
      const std::string fault = ModuleFileFault(module.string());
      ASSERT_EQ(fault.rfind("is damaged (", 0), 0u) << c.module << ", " << damaged.size() << " bytes";
      const ProgramRun run = RunProgram(program, arguments);
      EXPECT_EQ(run.status, 1) << c.module << ", " << damaged.size() << " bytes";
      EXPECT_EQ(run.err, "tonvelle-analyse: " + c.before + module.string() + " " + fault + c.after + "\n")
          << c.module << ", " << damaged.size() << " bytes";
      if (!c.needsIt.empty()) {
        EXPECT_EQ(run.out, expected.out) << c.module << ", " << damaged.size() << " bytes";
      }
    }
    std::filesystem::remove(module);
  }
}

// A tone, silence, another tone, silence: the SVG chart, parsed, has a point
// for each usable block (and one for each colour of the legend), the names of both notes, the median deviation of each
// in words, the legend of the colours and a time axis that ends with the last
// sound; the PNG chart is a picture of the same size.
TEST_F(AnalyseTest, TheIntonationChartHasAPointPerUsableBlockAndNamesTheNotes) {
  const std::string a = directory.File("a.raw");
  const std::string d = directory.File("d.raw");
  WriteToneFile(a, {SF_FORMAT_RAW | SF_FORMAT_PCM_U8, 8000, 1, 1.0, 440, 0.5});
  WriteToneFile(d, {SF_FORMAT_RAW | SF_FORMAT_PCM_U8, 8000, 1, 1.0, 293.66, 0.5});
  const std::string silence(8000, '\x80');
  const std::string sound = ReadFile(a) + silence + ReadFile(d) + silence + silence;
  const std::vector<std::uint8_t> bytes(sound.begin(), sound.end());
  const std::string practice = directory.File("practice.raw");
  WriteBytes(practice, bytes);
  const ProgramRun csv = RunProgram(kAnalyse, {"--raw", "--format", "csv", "--lang", "en", practice});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto lines = LinesOf(csv.out);
  const auto usable = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return FieldsOf(l)[2] == "1"; });
  ASSERT_GT(usable, 10);
  ASSERT_LT(usable, static_cast<long>(lines.size()) - 5) << "the silence leaves a gap";

  const std::string svg = directory.File("chart.svg");
  const ProgramRun chart = RunProgram(kAnalyse, {"--raw", "--lang", "en", "--chart", svg, practice});
  ASSERT_EQ(chart.status, 0) << chart.err;
  EXPECT_EQ(chart.out, "");
  const ProgramRun parsed = RunProgram(
      "python3", {"-c",
                  "import sys, xml.etree.ElementTree as T\n"
                  "root = T.parse(sys.argv[1]).getroot()\n"
                  "ns = '{http://www.w3.org/2000/svg}'\n"
                  "print(len(list(root.iter(ns + 'circle'))))\n"
                  "texts = [''.join(t.itertext()).strip() for t in root.iter(ns + 'text')]\n"
                  "print(sorted(t for t in texts if t in ('A4', 'D4')))\n"
                  "print([t.replace('\\xa0', ' ') for t in texts if t.startswith('Median')])\n"
                  "print([t for t in texts if t in ('within 5 c', 'within 15 c', 'further off')])\n"
                  "print([t for t in texts if t.endswith(' s')][-1])",
                  svg});
  ASSERT_EQ(parsed.status, 0) << parsed.err;
  EXPECT_EQ(LinesOf(parsed.out),
            (std::vector<std::string>{std::to_string(usable + 3), "['A4', 'D4']",  // and the legend's three
                                      "['Median deviation:  A4 0 c, in tune  D4 0 c, in tune']",
                                      "['further off', 'within 15 c', 'within 5 c']", "3 s"}))
      << parsed.out;

  // Without a runtime directory (a root shell, cron) as with one: nothing on standard error.
  const std::string png = directory.File("chart.png");
  const ProgramRun drawn = RunProgram("env", {"-u", "XDG_RUNTIME_DIR", kAnalyse, "--raw", "--chart", png, practice});
  ASSERT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.err, "");
  const ProgramRun size = RunProgram(
      "python3", {"-c",
                  "import struct, sys\n"
                  "data = open(sys.argv[1], 'rb').read()\n"
                  "assert data[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
                  "print(*struct.unpack('>II', data[16:24]))",
                  png});
  EXPECT_EQ(size.out, "1200 600\n") << size.err;

  // Without its module, the program says so and draws nothing; every other
  // run goes on without it, as without Qt.
  const std::string alone = directory.File("alone");
  std::filesystem::copy_file(kAnalyse, alone);
  std::filesystem::permissions(alone, std::filesystem::perms::owner_all);
  const ProgramRun moduleless = RunProgram(alone, {"--raw", "--chart", directory.File("none.png"), practice});
  EXPECT_EQ(moduleless.status, 1);
  EXPECT_EQ(moduleless.err, "tonvelle-analyse: " + directory.File("none.png") +
                                ": cannot write the chart (the chart's module tonvelle-chart.so is not installed)\n");
  EXPECT_FALSE(std::filesystem::exists(directory.File("none.png")));
  EXPECT_EQ(RunProgram(alone, {"--raw", "--format", "csv", "--lang", "en", practice}).out, csv.out);
  std::filesystem::remove(alone);

  // A chart that cannot be written whole leaves the one before as it was, and no other file.
  const std::string before = ReadFile(png);
  const ProgramRun full = RunProgram("sh", OnAFullDisk(kAnalyse, {"--raw", "--chart", png, practice}));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(LinesOf(full.err).back(), "tonvelle-analyse: " + png + ": cannot write the chart (File too large)");
  EXPECT_EQ(ReadFile(png), before);
  const std::string fifo = directory.File("fifo.svg");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ProgramRun blocked = RunProgram(kAnalyse, {"--raw", "--chart", fifo, practice});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(LinesOf(blocked.err).back(), "tonvelle-analyse: " + fifo + ": cannot write the chart (not a regular file)");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.File("")), {}), 6) << "no other file";
}

// A file's name may hold characters that XML forbids (a control, an escape):
// its chart's SVG still parses as XML, each such character shown as U+FFFD in
// the title; what XML allows (DEL, "&" and "<") stays as it is.
TEST_F(AnalyseTest, TheChartOfAFileWhoseNameHoldsAControlCharacterIsXml) {
  const std::pair<std::string, std::string> names[] = {
      {"a\x01.raw", "a\\ufffd.raw"},
      {"e\x1B[1m.raw", "e\\ufffd[1m.raw"},
      {"x\x7F&<b>.raw", "x\\x7f&<b>.raw"},
  };
  const SampleBlock block = SinesBlock({{440.0, 100}});
  std::vector<std::uint8_t> bytes;
  for (int b = 0; b < 4; ++b) {
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  for (const auto& [name, title] : names) {
    SCOPED_TRACE(title);
    const std::string path = directory.File(name);
    WriteBytes(path, bytes);
    const std::string svg = directory.File("chart.svg");
    const ProgramRun chart = RunProgram(kAnalyse, {"--raw", "--chart", svg, "--", path});
    ASSERT_EQ(chart.status, 0) << chart.err;
    const ProgramRun parsed = RunProgram(
        "python3", {"-c",
                    "import sys, xml.etree.ElementTree as T\n"
                    "root = T.parse(sys.argv[1]).getroot()\n"
                    "text = ''.join(''.join(t.itertext()) for t in root.iter('{http://www.w3.org/2000/svg}text'))\n"
                    "print(sys.argv[2].encode().decode('unicode_escape') in text)",
                    svg, title});
    EXPECT_EQ(parsed.out, "True\n") << parsed.err;
  }
}

// A float file at 8000 Hz goes through no resampler: each value x becomes
// round(128 + 128·x), half away from zero, within 0..255, and a NaN silence.
TEST(Recording, FloatSamplesRoundHalfAwayFromZeroWithinTheByteAndNaNIsSilence) {
  TemporaryDirectory directory;
  const float below = std::nextafter(0.5f / 128, 0.0f);
  const std::vector<std::pair<float, int>> cases = {
      {0.0f, 128},          {0.5f / 128, 129},   {below, 128},      {-0.5f / 128, 128},  {-127.5f / 128, 1},
      {-128.5f / 128, 0},   {127.5f / 128, 255}, {126.5f / 128, 255}, {125.5f / 128, 254}, {3.0f, 255},
      {-3.0f, 0},           {NAN, 128},          {INFINITY, 255},   {-INFINITY, 0},
  };
  std::vector<float> values(kBlockSize, 0.0f);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    values[i] = cases[i].first;
  }
  const std::string path = directory.File("edges.wav");
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_FALSE);
  sf_writef_float(file, values.data(), static_cast<sf_count_t>(values.size()));
  sf_close(file);

  const std::unique_ptr<Recording> recording = Recording::Open(path, false, LinkedCodecs());
  std::vector<std::uint8_t> samples(kBlockSize);
  ASSERT_EQ(recording->Read(samples.data(), samples.size()), samples.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(samples[i], cases[i].second) << "x = " << cases[i].first;
  }
}

// "Too quiet" is said of a block without a pitch whose peak is below -30 dBFS,
// 4 steps from silence or fewer; a block with a pitch shows it at any level.
TEST(BlockReport, TooQuietIsSaidOfUnusableBlocksBelowTheThresholdOnly) {
  const ReportLayout text{OutputFormat::Text, Language::English, false};
  BlockResult block;
  block.level = PeakLevel(RepeatedBlock({128, 132}));
  EXPECT_EQ(FormatResult(block, text, "", true), "   0.000 s  Unusable signal (too quiet)");
  block.level = PeakLevel(RepeatedBlock({128, 133}));
  EXPECT_EQ(FormatResult(block, text, "", true), "   0.000 s  Unusable signal");
  block.level = -42;
  block.usable = true;
  block.note = "A";
  block.octave = 4;
  block.frequency = "440.00";
  EXPECT_EQ(FormatResult(block, text, "", true), "   0.000 s  A4     0 c   440.00 Hz");
}

// Blocks of one note each, by name, with their cents; "-" is a block without a pitch.
std::vector<BlockResult> Played(const std::vector<std::pair<const char*, int>>& blocks) {
  std::vector<BlockResult> results;
  for (const auto& [note, cents] : blocks) {
    BlockResult block;
    block.block = static_cast<long long>(results.size());
    block.usable = std::string(note) != "-";
    if (block.usable) {
      block.note = std::string(note, std::strlen(note) - 1);
      block.octave = note[std::strlen(note) - 1] - '0';
      block.deviation = cents;
    }
    results.push_back(block);
  }
  return results;
}

struct Segment {
  std::string note;
  long long first;
  long long last;
};

TEST(HeldNotes, AShortGlitchDoesNotSplitANoteAndANoteTooShortIsNone) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> blocks;
    std::vector<Segment> notes;
  };
  const Case cases[] = {
      {"a glitch of another note", {{"A4", 0}, {"A4", 1}, {"B4", 0}, {"A4", 2}, {"A4", 0}, {"A4", 1}}, {{"A4", 0, 5}}},
      {"a glitch without a pitch", {{"A4", 0}, {"A4", 1}, {"-", 0}, {"-", 0}, {"A4", 2}}, {{"A4", 0, 4}}},
      {"a real pause splits", {{"A4", 0}, {"A4", 1}, {"A4", 1}, {"-", 0}, {"-", 0}, {"-", 0}, {"A4", 2}, {"A4", 0}, {"A4", 0}},
       {{"A4", 0, 2}, {"A4", 6, 8}}},
      {"notes in playing order", {{"D5", -27}, {"D5", -25}, {"D5", -30}, {"E5", 0}, {"E5", 1}, {"E5", 2}, {"D5", 0}, {"D5", 1}, {"D5", 0}},
       {{"D5", 0, 2}, {"E5", 3, 5}, {"D5", 6, 8}}},
      {"too short to be a note", {{"A4", 0}, {"A4", 1}, {"-", 0}, {"-", 0}, {"-", 0}}, {}},
      {"a glitch of two blocks inside longer runs", {{"A4", 0}, {"A4", 1}, {"A4", 0}, {"B4", 0}, {"C5", 0}, {"A4", 2}, {"A4", 0}, {"A4", 1}},
       {{"A4", 0, 7}}},
      // Two notes that take turns, as long as each other, are both notes, each of its own blocks.
      {"a trill a block each", {{"A4", 0}, {"B4", -30}, {"A4", 0}, {"B4", -30}, {"A4", 0}, {"B4", -30}, {"A4", 0}, {"B4", -30}},
       {{"A4", 0, 6}, {"B4", 1, 7}}},
      {"a trill two blocks each",
       {{"A4", 0}, {"A4", 0}, {"B4", 0}, {"B4", 0}, {"A4", 0}, {"A4", 0}, {"B4", 0}, {"B4", 0}, {"A4", 0}, {"A4", 0}},
       {{"A4", 0, 9}, {"B4", 2, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<HeldNote> notes = HeldNotesOf(Played(c.blocks));
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].note + std::to_string(notes[i].octave), c.notes[i].note) << i;
      EXPECT_EQ(notes[i].first, c.notes[i].first) << i;
      EXPECT_EQ(notes[i].last, c.notes[i].last) << i;
    }
  }
}

// The chart's note names: a name that would cover another goes a row higher,
// back to the first row once there is room, and is left out when every row
// is taken there.
TEST(LabelRows, NoLabelCoversAnother) {
  const std::vector<AxisLabel> labels = {{0, 30}, {10, 30}, {20, 30}, {25, 30}, {40, 30}, {200, 30}};
  EXPECT_EQ(LabelRows(labels, 3, 6), (std::vector<int>{0, 1, 2, -1, 0, 0}));
  EXPECT_EQ(LabelRows({{0, 30}, {36, 30}, {66, 10}}, 1, 6), (std::vector<int>{0, 0, -1}));
}

TEST(HeldNotes, GiveTheMedianTheInterquartileSpreadAndTheShareInTuneInEveryFormat) {
  const auto notes = HeldNotesOf(Played({{"La4", 1}, {"La4", 2}, {"La4", 3}, {"La4", 4}, {"La4", 10}}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].median, 3);
  EXPECT_EQ(notes[0].spread, 2);  // 4 - 2
  EXPECT_EQ(notes[0].inTune, 0.8);
  EXPECT_EQ(FormatNotes(notes, OutputFormat::Text, Language::French),
            "   0.000 s –   0.640 s  La4   +3.0 c  écart 2.0 c  juste 80 %\n");
  EXPECT_EQ(FormatNotes(notes, OutputFormat::Csv, Language::English),
            "start_s,end_s,note,octave,median_cents,spread_cents,in_tune_percent,blocks\n"
            "0.000,0.640,La,4,3.0,2.0,80,5\n");
  EXPECT_EQ(FormatNotes(notes, OutputFormat::Json, Language::English),
            "{\"notes\":[\n{\"start_s\":0.000,\"end_s\":0.640,\"note\":\"La\",\"octave\":4,\"median_cents\":3.0,"
            "\"spread_cents\":2.0,\"in_tune_percent\":80,\"blocks\":5}\n]}\n");
}

TEST_F(AnalyseTest, NotesPrintsTheHeldNotesOfARecordingInPlayingOrder) {
  std::vector<std::uint8_t> bytes;
  for (const double frequency : {440.0, 329.63}) {
    const SampleBlock block = SinesBlock({{frequency, 100}});
    for (int b = 0; b < 8; ++b) {
      bytes.insert(bytes.end(), block.begin(), block.end());
    }
  }
  const std::string path = directory.File("two.raw");
  WriteBytes(path, bytes);
  const ProgramRun run = RunProgram(kAnalyse, {"--raw", "--notes", "--lang", "en", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_TRUE(lines[0].starts_with("   0.000 s –   1.024 s  A4 ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("   1.024 s –   2.048 s  E4 ")) << lines[1];
  EXPECT_TRUE(lines[0].ends_with("in tune 100 %")) << lines[0];
  for (const auto& wrong : {std::vector<std::string>{"--notes", "--live"}, std::vector<std::string>{"--notes", path, path}}) {
    EXPECT_EQ(RunProgram(kAnalyse, wrong).status, 2);
  }
}

// Times past 1000 s and 10,000 s: every time in the column as wide as the
// latest end and a blank, so that no end touches the dash and the columns hold.
TEST(HeldNotes, TheTimesOfALongRecordingStayInColumns) {
  struct Case {
    const char* name;
    std::vector<std::pair<long long, long long>> blocks;  // each note's first and last
    std::string text;
  };
  const Case cases[] = {
      {"past 1000 s", {{0, 9}, {69220, 75007}},
       "    0.000 s –    1.280 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"
       " 8860.160 s – 9601.024 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"},
      {"past 10,000 s", {{69220, 75007}, {78125, 78199}},
       "  8860.160 s –  9601.024 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"
       " 10000.000 s – 10009.600 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"},
      {"up to 999.999 s as ever", {{0, 9}, {7000, 7811}},
       "   0.000 s –   1.280 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"
       " 896.000 s – 999.936 s  A4    0.0 c  spread 0.0 c  in tune 100 %\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<HeldNote> notes;
    for (const auto& [first, last] : c.blocks) {
      notes.push_back({first, last, "A", 4, 0, 0, 1, last - first + 1});
    }
    EXPECT_EQ(FormatNotes(notes, OutputFormat::Text, Language::English), c.text);
    EXPECT_EQ(FormatNotes(notes, OutputFormat::Csv, Language::English).find(" "), std::string::npos) << "no padding";
  }
}

// A trill, A4 in tune and B4 30 cents flat, one block each: both notes, each
// with its own deviation, in the notes and in the chart; not one A4 in tune.
TEST_F(AnalyseTest, ATrillIsTheTwoNotesItHoldsNotOneNoteInTune) {
  std::vector<std::uint8_t> bytes;
  const SampleBlock a = SinesBlock({{440.0, 100}});
  const SampleBlock b = SinesBlock({{493.88 * std::pow(2.0, -30 / 1200.0), 100}});
  for (int turn = 0; turn < 8; ++turn) {
    bytes.insert(bytes.end(), a.begin(), a.end());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  const std::string path = directory.File("trill.raw");
  WriteBytes(path, bytes);
  const ProgramRun run = RunProgram(kAnalyse, {"--raw", "--notes", "--lang", "en", "--format", "csv", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LinesOf(run.out), (std::vector<std::string>{"start_s,end_s,note,octave,median_cents,spread_cents,in_tune_percent,blocks",
                                                        "0.000,1.920,A,4,0.0,0.0,100,8", "0.128,2.048,B,4,-30.0,0.0,0,8"}))
      << run.out;

  const std::string svg = directory.File("trill.svg");
  ASSERT_EQ(RunProgram(kAnalyse, {"--raw", "--lang", "en", "--chart", svg, path}).status, 0);
  const ProgramRun parsed = RunProgram(
      "python3", {"-c",
                  "import sys, xml.etree.ElementTree as T\n"
                  "root = T.parse(sys.argv[1]).getroot()\n"
                  "texts = [''.join(t.itertext()).strip() for t in root.iter('{http://www.w3.org/2000/svg}text')]\n"
                  "print(sorted(t for t in texts if t in ('A4', 'B4')))\n"
                  "print([t.replace('\\xa0', ' ') for t in texts if t.startswith('Median')])",
                  svg});
  EXPECT_EQ(LinesOf(parsed.out), (std::vector<std::string>{"['A4', 'B4']", "['Median deviation:  A4 0 c, in tune  B4 −30 c, flat']"}))
      << parsed.err;
}

// A low E string whose fundamental fades first, as a guitar's does: its last
// two seconds hold little but the second harmonic, which the harmonic mode
// reads an octave up, block by block. Held, the note keeps its octave to the
// end: --notes and the chart name one E2, and so does every block; the lowest
// line's mode still reads each block as it is.
TEST_F(AnalyseTest, ALowStringWhoseFundamentalFadesFirstIsOneNoteInItsOctaveToTheEnd) {
  struct Partial {
    double amplitude;
    double decay;  // seconds to fall by 1/e
  };
  const Partial partials[] = {{1, 0.25}, {0.8, 1.6}, {0.5, 0.5}, {0.35, 0.4}, {0.25, 0.3}, {0.2, 0.3}};
  std::vector<double> samples(3 * 8000);
  for (std::size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) / 8000;
    for (std::size_t k = 0; k < std::size(partials); ++k) {
      samples[n] += 0.25 * partials[k].amplitude * std::exp(-t / partials[k].decay) *
                    std::sin(2 * std::numbers::pi * 82.41 * static_cast<double>(k + 1) * t);
    }
  }
  const std::string path = directory.File("low-e.wav");
  WriteWaveFile(path, 8000, samples);

  const ProgramRun notes = RunProgram(kAnalyse, {"--pitch", "harmonic", "--notes", "--lang", "en", path});
  ASSERT_EQ(notes.status, 0) << notes.err;
  ASSERT_EQ(LinesOf(notes.out).size(), 1u) << notes.out;
  EXPECT_TRUE(notes.out.starts_with("   0.000 s –   2.944 s  E2 ")) << notes.out;

  // Block by block: every usable block E2 in the harmonic mode; in the
  // lowest line's, the second harmonic once the fundamental has gone.
  for (const auto& [mode, last] : {std::pair{"harmonic", "2"}, std::pair{"lowest", "3"}}) {
    const ProgramRun blocks = RunProgram(kAnalyse, {"--pitch", mode, "--format", "csv", path});
    ASSERT_EQ(blocks.status, 0) << blocks.err;
    std::set<std::string> octaves;
    std::string lastOctave;
    for (const std::string& line : LinesOf(blocks.out)) {
      const std::vector<std::string> fields = FieldsOf(line);
      if (fields[2] == "1") {
        EXPECT_EQ(fields[5], "E") << mode << ": " << line;
        octaves.insert(fields[6]);
        lastOctave = fields[6];
      }
    }
    EXPECT_EQ(lastOctave, last) << mode;
    EXPECT_EQ(octaves.size(), std::string(mode) == "harmonic" ? 1u : 2u) << mode;
  }

  const std::string svg = directory.File("low-e.svg");
  ASSERT_EQ(RunProgram(kAnalyse, {"--pitch", "harmonic", "--lang", "en", "--chart", svg, path}).status, 0);
  const ProgramRun parsed = RunProgram(
      "python3", {"-c",
                  "import sys, xml.etree.ElementTree as T\n"
                  "root = T.parse(sys.argv[1]).getroot()\n"
                  "texts = [''.join(t.itertext()).strip() for t in root.iter('{http://www.w3.org/2000/svg}text')]\n"
                  "print(sorted(t for t in texts if t in ('E2', 'E3')))",
                  svg});
  EXPECT_EQ(parsed.out, "['E2']\n") << parsed.err;
}

// A block the gate holds back has no pitch for the held note either: a second
// of them ends the note, and the string that sounds on after them, an octave
// up and no louder than a few dB, is a note of its own. Without the gate the
// same quiet blocks are the tail of the loud E2 and stay in its octave.
TEST_F(AnalyseTest, BlocksUnderTheGateEndTheHeldNoteAsSilenceWould) {
  std::vector<std::uint8_t> bytes;
  const auto add = [&](const SampleBlock& block, int count) {
    for (int b = 0; b < count; ++b) {
      bytes.insert(bytes.end(), block.begin(), block.end());
    }
  };
  add(SinesBlock({{82.41, 70}, {164.81, 30}, {247.22, 15}}), 8);  // E2 at -1 dBFS, settled in its octave
  add(SinesBlock({{164.81, 8}, {329.63, 3}}), kLongestPause);     // E3 at -21 dBFS, under a gate at -20
  add(SinesBlock({{164.81, 14}, {329.63, 5}}), 4);                // E3 at -16.6 dBFS: no attack
  const std::string path = directory.File("e2-then-quiet-e3.raw");
  WriteBytes(path, bytes);

  // The octave of each usable block, or "-".
  const auto octaves = [&](std::vector<std::string> gate) {
    std::vector<std::string> arguments = {"--raw", "--pitch", "harmonic", "--format", "csv"};
    arguments.insert(arguments.end(), gate.begin(), gate.end());
    arguments.push_back(path);
    const ProgramRun run = RunProgram(kAnalyse, arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string read;
    for (const std::string& line : LinesOf(run.out)) {
      const std::vector<std::string> fields = FieldsOf(line);
      if (fields[0] != "block") {
        EXPECT_TRUE(fields[2] == "0" || fields[5] == "E") << line;
        read += fields[2] == "1" ? fields[6] : "-";
      }
    }
    return read;
  };
  EXPECT_EQ(octaves({}), "22222222" "22222222" "2222");
  EXPECT_EQ(octaves({"--gate", "-20"}), "22222222" "--------" "3333");
}

// The terminal tuner's line: the needle a step of 5 cents on the bar, nearest step.
TEST(TunerLine, PutsTheNeedleOnTheBarAtItsCentsOrSaysWhyThereIsNoPitch) {
  BlockResult block;
  block.level = PeakLevel(RepeatedBlock({128, 132}));
  EXPECT_EQ(FormatTunerLine(block, Language::French), "Signal non exploitable (trop faible)");
  block.usable = true;
  block.note = "Mi";
  block.octave = 2;
  block.frequency = "82.00";
  for (const auto& [deviation, bar] : {std::pair{-50, "[#---------|----------]"}, std::pair{-23, "[-----#----|----------]"},
                                       std::pair{2, "[----------#----------]"}, std::pair{49, "[----------|---------#]"}}) {
    block.deviation = deviation;
    const std::string line = FormatTunerLine(block, Language::French);
    EXPECT_TRUE(line.starts_with("Mi2  ")) << line;
    EXPECT_TRUE(line.ends_with(std::string("  82.00 Hz  ") + bar)) << line;
  }
}

TEST_F(AnalyseTest, HelpAndVersion) {
  const ProgramRun help = RunProgram(kAnalyse, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tonvelle-analyse [OPTIONS] FILE...\n", 0), 0u);
  const ProgramRun version = RunProgram(kAnalyse, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tonvelle-analyse 1.1\n");
  for (const char* redirection : {"> /dev/full", ">&-"}) {
    const ProgramRun lost = RunProgram("sh", {"-c", std::string("exec \"$0\" --version ") + redirection, kAnalyse});
    EXPECT_EQ(lost.status, 1) << redirection;
    EXPECT_EQ(lost.err.rfind("tonvelle-analyse: cannot write (", 0), 0u) << lost.err;
  }
}

}  // namespace
}  // namespace tonvelle::test
