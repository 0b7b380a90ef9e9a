// levelgen: writes the 140 level templates and their pictures from the motif library.
//   levelgen --out assets          write every file
//   levelgen --out assets --check  compare the files with what would be written
//   levelgen --preview DIR         the pictures of every motif part, for review
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "output.h"

int main(int argc, char** argv) {
  CLI::App app{"Writes the level templates and pictures under an asset folder"};
  std::string out = "assets";
  std::string preview;
  bool check = false;
  app.add_option("--out", out, "the asset folder (holds Levels/ and ItemWin/)");
  app.add_flag("--check", check, "write nothing; fail when a file differs from the generated one");
  app.add_option("--preview", preview, "write the pictures of every motif part into this folder");
  CLI11_PARSE(app, argc, argv);
  try {
    if (!preview.empty()) return levelgen::WriteFiles(preview, levelgen::PreviewAll()) > 0 ? 1 : 0;
    auto files = levelgen::GenerateAll();
    int problems = check ? levelgen::CheckFiles(out, files) : levelgen::WriteFiles(out, files);
    if (problems > 0) return 1;
    std::printf("levelgen: %zu files %s under %s\n", files.size(), check ? "up to date" : "written",
                out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "levelgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
