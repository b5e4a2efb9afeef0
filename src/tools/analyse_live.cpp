// tonvelle-analyse --live: the capture thread, the hand-over and the analysis
// cycle run as in the window program, on a plain main loop; the result routine
// prints one line per analysed block.
#include "acquisition/hand_over.h"
#include "acquisition/thread_ecoute.h"
#include "acquisition/thread_trt_son.h"
#include "platform/capture_device.h"
#include "platform/pulse_source.h"
#include "tools/commands.h"
#include "tools/block_report.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace tonvelle {

int AnalyseLive(const AnalyseOptions& options) {
  // Ctrl-C and termination are taken by a thread of their own, which ends the
  // main loop; every other thread has them blocked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  LoopMainThread mainThread;
  SampleHandOver transfert;
  const std::atomic<std::int32_t> NumFenetrage{options.window};
  CaptureDevice device(std::make_unique<PulseSource>(options.device));

  if (options.format == OutputFormat::Csv) {
    PrintLine(HeaderOf(options.format));
  }
  long long blocks = 0;
  const TrtSon* cycle = nullptr;
  RoutinesAffichage affichage;
  affichage.AfficheSignal = [] {};
  affichage.AfficheResultats = [&] {
    PrintLine(FormatResult(ResultOf(blocks, cycle->Analyse(), options.language), options.format, options.language));
    std::fflush(stdout);
    if (++blocks == options.blocks) {
      mainThread.Stop();
    }
  };

  Ecoute ecoute(mainThread, transfert, device);
  TrtSon trtSon(mainThread, transfert, NumFenetrage, affichage);
  cycle = &trtSon;
  ecoute.Start();
  trtSon.Start();

  std::thread signalWaiter([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    mainThread.Stop();
  });

  mainThread.Run();
  ecoute.Terminate();
  trtSon.Terminate();
  ecoute.WaitFor();
  trtSon.WaitFor();
  pthread_kill(signalWaiter.native_handle(), SIGTERM);
  signalWaiter.join();
  return 0;
}

int ListDevices() {
  try {
    for (const PulseSourceInfo& source : ListPulseSources()) {
      PrintLine(source.name + "\t" + source.description);
    }
  } catch (const std::exception& error) {
    std::cerr << "tonvelle-analyse: sound server: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tonvelle
