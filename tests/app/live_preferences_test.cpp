// The preferences on a real, private sound server: the list follows a source
// that appears, choosing it moves the tuner's one stream there, again and again,
// and the input's state follows a server that stops answering.
#include "app/fen_princ.h"
#include "app/preferences_dialog.h"
#include "sound/pulse_source.h"
#include "support/pulse_server.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <sstream>

namespace tonvelle::test {
namespace {

using namespace std::chrono_literals;

// The index of the source named `name`, from `pactl list short sources`.
std::string SourceIndex(const std::string& name) {
  std::istringstream listed(RunProgram("pactl", {"list", "short", "sources"}).out);
  for (std::string index, source, rest; listed >> index >> source && std::getline(listed, rest);) {
    if (source == name) {
      return index;
    }
  }
  return "";
}

// The sources that the tuner's record streams (the only ones of 8-bit samples)
// take their sound from; the server's own remapping streams are left out.
std::vector<std::string> StreamSources() {
  std::vector<std::string> sources;
  std::istringstream listed(RunProgram("pactl", {"list", "short", "source-outputs"}).out);
  for (std::string stream, source, rest; listed >> stream >> source && std::getline(listed, rest);) {
    if (rest.find("u8") != std::string::npos) {
      sources.push_back(source);
    }
  }
  return sources;
}

TEST(LivePreferences, ChoosingASourceMovesTheStreamThereAndReleasesTheOldOne) {
  PulseServer server;
  ASSERT_TRUE(server.Start());
  TFenPrinc window(std::make_unique<PulseSource>(""), "https://tonvelle.example/");
  window.show();
  for (int i = 0; i < 300 && StreamSources().empty(); ++i) {
    QTest::qWait(10);
  }
  ASSERT_EQ(StreamSources().size(), 1u);

  window.OpenPreferences();
  PreferencesDialog& dialog = *window.Preferences();
  ASSERT_EQ(RunProgram("pactl", {"load-module", "module-remap-source", "source_name=second", "master=tuner.monitor",
                                 "source_properties=device.description=Second"})
                .status,
            0);
  int row = -1;
  for (int i = 0; i < 300 && row < 0; ++i) {
    QTest::qWait(10);
    row = dialog.SourceChoice->findText("Second");
  }
  ASSERT_GE(row, 1) << "the list follows a source that appears";
  EXPECT_EQ(dialog.SourceChoice->itemText(0), QString::fromUtf8("Entrée par défaut du système"));

  dialog.SourceChoice->activated(row);
  const std::string second = SourceIndex("second");
  for (int i = 0; i < 300 && StreamSources() != std::vector<std::string>{second}; ++i) {
    QTest::qWait(10);
  }
  EXPECT_EQ(StreamSources(), std::vector<std::string>{second});
  for (int i = 0; i < 100 && !dialog.InputState->text().endsWith("Second"); ++i) {
    QTest::qWait(10);
  }
  EXPECT_EQ(dialog.InputState->text(), QString::fromUtf8("Écoute : Second"));

  // A source the server lacks, and a server that goes away, in words.
  window.UseDevice("absent");
  const auto waitForState = [&](const char* state) {
    for (int i = 0; i < 300 && dialog.InputState->text() != QString::fromUtf8(state); ++i) {
      QTest::qWait(10);
    }
    return dialog.InputState->text().toStdString();
  };
  EXPECT_EQ(waitForState("L'entrée choisie est absente — en attente"), "L'entrée choisie est absente — en attente");
  window.UseDevice("");
  server.Kill();
  EXPECT_EQ(waitForState("Pas de serveur de son — nouvel essai toutes les 2\u00A0s"),
            "Pas de serveur de son — nouvel essai toutes les 2\u00A0s");
  window.close();
}

// Switching sources with the preferences open: the capture's connections and
// the list's, made on two threads at once, share libpulse's recycled memory
// (which ThreadSanitizer is told of). Each choice moves the one stream.
TEST(LivePreferences, SwitchingSourcesOverAndOverKeepsOneStreamOnTheSourceChosen) {
  PulseServer server;
  ASSERT_TRUE(server.Start());
  // By description in the list; the default input, first in the list, is tunerin.
  const std::pair<std::string, QString> choices[] = {{"second", "Second"}, {"third", "Third"}, {"tunerin", ""}};
  for (const auto& [source, description] : choices) {
    if (!description.isEmpty()) {
      ASSERT_EQ(RunProgram("pactl", {"load-module", "module-remap-source", "source_name=" + source, "master=tuner.monitor",
                                     "source_properties=device.description=" + description.toStdString()})
                    .status,
                0);
    }
  }
  TFenPrinc window(std::make_unique<PulseSource>(""), "https://tonvelle.example/");
  window.show();
  window.OpenPreferences();
  PreferencesDialog& dialog = *window.Preferences();
  for (int i = 0; i < 300 && dialog.SourceChoice->findText("Third") < 0; ++i) {
    QTest::qWait(10);
  }
  for (int round = 0; round < 8; ++round) {
    for (const auto& [source, description] : choices) {
      const int row = description.isEmpty() ? 0 : dialog.SourceChoice->findText(description);
      ASSERT_GE(row, 0) << description.toStdString();
      dialog.SourceChoice->activated(row);
      const std::vector<std::string> expected{SourceIndex(source)};
      for (int i = 0; i < 500 && StreamSources() != expected; ++i) {
        QTest::qWait(10);
      }
      ASSERT_EQ(StreamSources(), expected) << "round " << round << ", " << source;
    }
  }
  window.close();
}

// A server that stops answering while the window listens: the waveform box
// says that no sound comes, the preferences that there is no server, and both
// go back once the server goes on and a new connection brings the sound.
TEST(LivePreferences, AServerThatStopsAnsweringIsToldInTheWindowAndThePreferencesUntilItGoesOn) {
  PulseServer server;
  ASSERT_TRUE(server.Start());
  TFenPrinc window(std::make_unique<PulseSource>("", 1s), "https://tonvelle.example/");
  window.show();
  window.OpenPreferences();
  PreferencesDialog& dialog = *window.Preferences();
  const auto waitFor = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 1500 && !done(); ++i) {
      QTest::qWait(10);
    }
  };
  const QString listening = QString::fromUtf8("Écoute : Entrée par défaut du système");
  const QString noServer = QString::fromUtf8("Pas de serveur de son — nouvel essai toutes les 2\u00A0s");
  // Sound has come once the server's silence (128) is drawn, in white on the row
  // above the reference line; a block made up while none comes (all 0) lies on
  // the bottom row. The server is then stopped in mid-run.
  const auto soundDrawn = [&] { return window.Courbe->Picture().pixel(0, 127) == qRgb(255, 255, 255); };
  waitFor([&] { return dialog.InputState->text() == listening && soundDrawn(); });
  ASSERT_EQ(dialog.InputState->text().toStdString(), listening.toStdString());
  ASSERT_TRUE(soundDrawn());

  server.Pause();
  waitFor([&] { return dialog.InputState->text() == noServer && window.NoInputShown(); });
  EXPECT_EQ(dialog.InputState->text().toStdString(), noServer.toStdString());
  EXPECT_TRUE(window.NoInputShown());

  server.Resume();
  waitFor([&] { return dialog.InputState->text() == listening && !window.NoInputShown(); });
  EXPECT_EQ(dialog.InputState->text().toStdString(), listening.toStdString());
  EXPECT_FALSE(window.NoInputShown());
  window.close();
}

}  // namespace
}  // namespace tonvelle::test
