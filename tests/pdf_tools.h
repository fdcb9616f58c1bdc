// What the PDF tools (poppler-utils) read back from a PDF file, for the tests of drawn jobs.
#pragma once

#include <cstdio>
#include <string>

namespace pdf_tools {

// What a command prints on its standard output.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

// The number of pages pdfinfo finds, as it prints it ("" when it finds no document).
inline std::string Pages(const std::string& pdf) {
  return Output("pdfinfo '" + pdf + "' 2>/dev/null | awk '/^Pages:/ { print $2 }'");
}

// The document's text, laid out as on the page.
inline std::string Text(const std::string& pdf) {
  return Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

}  // namespace pdf_tools
