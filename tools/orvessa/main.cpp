// The program, hosted by the simulated desktop on the real clock.
#include "app/startup.h"
#include "platform/sim/desktop.h"

int main(int argc, char** argv) {
  sim::hostReal("com.orvessa.gestures", argc, argv);
  sim::useDefaultWorld();
  return orvessa::main();
}
