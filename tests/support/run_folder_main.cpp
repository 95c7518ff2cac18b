// The first and the last step of a ctest run (run_folder.h): "make" makes the run folder that
// QUORVANT_TEST_RUN names, "sweep" removes from it the folders that killed test processes
// left, and the folder itself once nothing else is in it.
#include <cstdio>
#include <string>

#include "support/base/run_folder.h"

int main(int argc, char** argv) {
  const std::string step = argc == 2 ? argv[1] : "";
  const std::string path = TestSupport::RunFolderPath();
  if ((step != "make" && step != "sweep") || path.empty()) {
    std::fprintf(stderr, "usage: QUORVANT_TEST_RUN=qv-run-<hex> test_run_folder make|sweep\n");
    return 2;
  }
  const TestSupport::RunFolderResult result =
      step == "make" ? TestSupport::MakeRunFolder(path) : TestSupport::SweepRunFolder(path);
  std::fprintf(result.ok ? stdout : stderr, "%s\n", result.message.c_str());
  return result.ok ? 0 : 1;
}
