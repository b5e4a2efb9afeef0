// The tests' private sound server as a program of its own, for measurement
// scripts: it starts the server, prints the PULSE_SERVER to use, then takes
// commands on standard input, one a line ("suspend", "wake"), until its end.
#include "support/pulse_server.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main() {
  using tonvelle::test::PulseServer;
  PulseServer server(PulseServer::Cycles::AsOnADesktop);
  if (!server.Start()) {
    std::cerr << "private_sound_server: the sound server did not start\n";
    return 1;
  }
  std::cout << std::getenv("PULSE_SERVER") << std::endl;
  for (std::string command; std::getline(std::cin, command);) {
    if (command == "suspend" || command == "wake") {
      server.SuspendSource(command == "suspend");
    } else {
      std::cerr << "private_sound_server: unknown command '" << command << "'\n";
    }
    std::cout << "done" << std::endl;
  }
  return 0;
}
