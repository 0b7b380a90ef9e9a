// onestroke_manual: writes the manual page from its template, with the options, keys, files,
// environment and exit codes taken from the definitions --help prints, so the two cannot drift.
// Used at build time.
//   onestroke_manual IN.6 OUT.6   (the template's line `.\" --help` is replaced by the sections)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "app/options.h"

namespace {

// Text for roff: backslashes and hyphens escaped, a leading control character made plain.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// A sentence of --help's lower-case text, as the manual writes it.
std::string Sentence(std::string_view text) {
  std::string out = Roff(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  if (!out.empty() && out.back() != '.') out += '.';
  return out;
}

std::string Sections() {
  std::ostringstream out;
  out << ".SH OPTIONS\n";
  for (const app::OptionHelp& option : app::OptionHelps()) {
    std::string names = option.names;
    for (std::size_t comma = names.find(','); comma != std::string::npos;
         comma = names.find(',', comma + 2))
      names.replace(comma, 1, ", ");
    out << ".TP\n\\fB" << Roff(names) << "\\fR";
    if (!option.value.empty()) out << " \\fI" << Roff(option.value) << "\\fR";
    out << "\n" << Sentence(option.text) << "\n";
  }
  for (const app::HelpSection& section : app::HelpSections()) {
    out << ".SH " << section.manualTitle << "\n";
    const char* font = section.manualTitle == "FILES" ? "\\fI" : "\\fB";
    for (const app::HelpEntry& entry : section.entries)
      out << ".TP\n" << font << Roff(entry.term) << "\\fR\n" << Sentence(entry.text) << "\n";
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: onestroke_manual IN.6 OUT.6\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "onestroke_manual: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string page, line;
  bool replaced = false;
  while (std::getline(in, line)) {
    if (line == ".\\\" --help") {
      page += Sections();
      replaced = true;
    } else {
      page += line + "\n";
    }
  }
  if (!replaced) {
    std::fprintf(stderr, "onestroke_manual: %s has no line .\\\" --help\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  if (!(out << page) || !out.flush()) {
    std::fprintf(stderr, "onestroke_manual: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
