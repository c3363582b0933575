#include <fstream>
#include <iostream>

#include "tools/orvessa-sim/runner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: orvessa-sim SCENARIO\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 2;
  }
  simtool::Runner runner(std::cout);
  return runner.run(in, argv[1], std::cerr);  // line by line: the text is never held whole
}
