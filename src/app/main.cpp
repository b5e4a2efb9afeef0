// The tuner's program entry: the application object, its title, the main
// window, and the event loop until the window is closed.
#include "app/application_names.h"
#include "app/fen_princ.h"
#include "app/picture_file.h"
#include "app/settings_file.h"
#include "app/window_options.h"
#include "base/message_name.h"
#include "base/print_text.h"
#include "base/stop_signals.h"
#include "canvas/qt_remarks.h"
#include "recordings/recording.h"
#include "sound/replay_source.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace tonvelle {
namespace {

// Ctrl-C and termination close the window as its close button does, once the
// event loop runs; a stop signal that came earlier closes it at once.
void CloseOnStopSignals(QWidget& window) {
  if (stop_signals::Descriptor() < 0) {
    return;
  }
  auto* notifier = new QSocketNotifier(stop_signals::Descriptor(), QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
    notifier->setEnabled(false);  // the descriptor stays readable
    window.close();
  });
}

// Writes the picture of the window's client area once `blocks` blocks have been
// shown, then closes the window; `failure` is left empty when all went well.
void TakePictureAfter(TFenPrinc& window, const WindowOptions& options, std::string& failure) {
  failure = "no picture was taken";
  auto shown = std::make_shared<long long>(0);
  window.OnResultsShown = [&window, &options, &failure, shown] {
    if (++*shown == options.blocks) {
      std::string reason;
      failure = WritePicture(window.grab().toImage(), options.screenshot, reason) ? "" : reason;
      window.close();
    }
  };
}

// Without a display Qt would end the program from inside with a message of its
// own: while the application starts, the tuner says it in one line and exits.
// The platform's warnings that come before are the same story and are dropped.
QtMessageHandler qtMessages = nullptr;

void OnMessageWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::cerr << "tonvelle: no display found; --screenshot works without one\n";
    std::_Exit(1);
  }
  if (context.category == nullptr || std::strncmp(context.category, "qt.qpa", 6) != 0) {
    qtMessages(type, context, message);
  }
}

}  // namespace
}  // namespace tonvelle

int main(int argc, char** argv) {
  using namespace tonvelle;
  stop_signals::Catch();
  WindowOptions options;
  try {
    options = ParseWindowOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    std::cerr << "tonvelle: " << error.what() << "\n";
    return 2;
  }
  if (options.help) {
    return PrintText("tonvelle", kWindowUsage);
  }
  if (options.version) {
    return PrintText("tonvelle", "tonvelle " TONVELLE_VERSION "\n");
  }
  if (!options.input.empty()) {
    try {
      ReplaySource::CheckPlayable(options.input);
    } catch (const RecordingError& error) {
      std::cerr << "tonvelle: " << error.what() << "\n";
      return 1;
    }
  }
  if (!options.screenshot.empty()) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  DropRuntimeDirectoryRemark();
  qtMessages = qInstallMessageHandler(OnMessageWhileStarting);
  QApplication application(argc, argv);
  qInstallMessageHandler(qtMessages);
  NameApplication(TONVELLE_APP_ID);
  // A picture shows the first start's choices, and leaves the settings alone.
  const bool remembers = options.screenshot.empty();
  SettingsFile settings(SettingsFile::DefaultPath());
  const WindowSettings saved = remembers ? settings.Load() : WindowSettings{};
  WindowSettings chosen = saved;
  if (options.a4) {
    chosen.a4 = *options.a4;
  }
  if (options.language) {
    chosen.language = *options.language;
  }
  if (options.view) {
    chosen.view = *options.view;
  }
  if (options.pitch) {
    chosen.pitch = *options.pitch;
  }
  if (options.smooth) {
    chosen.smoothing = *options.smooth;
  }
  if (options.gate) {
    chosen.gate = options.gate;
  }
  if (!options.device.empty()) {
    chosen.device = options.device;
  }
  std::unique_ptr<TFenPrinc> window;
  try {
    // A recording given on the command line is replayed from the start; the
    // window can go back from it to the sound input.
    window = std::make_unique<TFenPrinc>(InputSession::SourceFor({chosen.device, options.input}),
                                         QString::fromUtf8(TONVELLE_WEB_ADDRESS), chosen, options.input);
  } catch (const std::system_error& error) {
    std::cerr << "tonvelle: " << error.what() << "\n";
    return 1;
  }
  TFenPrinc& FenPrinc = *window;
  if (remembers) {
    // Only what the player chooses in the window is saved: a language, a
    // calibration, a view, a pitch mode, a smoothing, a gate or a source given for
    // this run stays out of the file.
    FenPrinc.OnChoice = [&settings, inForce = chosen](const WindowSettings& choices) mutable {
      settings.SaveChanges(inForce, choices);
      inForce = choices;
    };
  }
  CloseOnStopSignals(FenPrinc);
  std::string pictureFailure;
  if (!options.screenshot.empty()) {
    TakePictureAfter(FenPrinc, options, pictureFailure);
  }
  FenPrinc.show();
  QApplication::exec();
  FenPrinc.Stop();

  if (!pictureFailure.empty()) {
    std::cerr << "tonvelle: " << MessageName(options.screenshot) << ": cannot write the picture (" << pictureFailure
              << ")\n";
    return 1;
  }
  return 0;
}
