// Writes the manual page from its template, with the options and keys of the program's tables
// and the languages of the resources: umbrascope-manual TEMPLATE RESOURCE_DIR PAGE. The build
// runs it, so the page cannot drift from --help.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/system/Bundle.h"
#include "programs/options/ManualPage.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: umbrascope-manual TEMPLATE RESOURCE_DIR PAGE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "umbrascope-manual: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto page = manualPage(text.str(), platform::Bundle::languages(argv[2]));
  if (!page) {
    std::fprintf(stderr, "umbrascope-manual: %s lacks the lines '%s' and '%s'\n", argv[1],
                 kOptionsMarker, kKeysMarker);
    return 1;
  }
  std::ofstream out(argv[3]);
  out << *page;
  if (!out) {
    std::fprintf(stderr, "umbrascope-manual: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
