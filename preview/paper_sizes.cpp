#include "preview/paper_sizes.h"

#include <paper.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "preview/sheet_xml.h"

namespace preview {
namespace {

// libpaper's names that are not ISO A, B or C sizes, with the database's id where it has the
// size (else libpaper's name is the id) and the PWG name's prefix (none: PWG has no name).
struct KnownSize {
  const char* libpaper;
  const char* id;
  const char* prefix;
  bool in_inches;
};
constexpr KnownSize kKnownSizes[] = {
    {"letter", "US-Letter", "na_letter", true},
    {"note", "US-Letter", "na_letter", true},
    {"legal", "US-Legal", "na_legal", true},
    {"executive", "US-Executive", "na_executive", true},
    {"halfletter", nullptr, "na_invoice", true},
    {"statement", nullptr, "na_invoice", true},
    {"halfexecutive", nullptr, nullptr, true},
    {"11x17", nullptr, "na_ledger", true},
    {"tabloid", nullptr, "na_ledger", true},
    {"ledger", nullptr, "na_ledger", true},
    {"folio", nullptr, "na_foolscap", true},
    {"flsa", nullptr, "na_foolscap", true},
    {"flse", nullptr, "na_foolscap", true},
    {"quarto", nullptr, nullptr, true},
    {"10x14", nullptr, "na_10x14", true},
    {"comm10", "number10", "na_number-10", true},
    {"monarch", "monarch", "na_monarch", true},
    {"dl", "dl", "iso_dl", false},
    {"archa", nullptr, "arch_a", true},
    {"archb", nullptr, "arch_b", true},
    {"archc", nullptr, "arch_c", true},
    {"archd", nullptr, "arch_d", true},
    {"arche", nullptr, "arch_e", true},
    {"csheet", nullptr, "na_c", true},
    {"dsheet", nullptr, "na_d", true},
    {"esheet", nullptr, "na_e", true},
};

// The US Letter size, for a system whose paper is none that is known.
const Paper kLetter = {"US-Letter", "na_letter_8.5x11in", 8.5, 11};

constexpr double kPointsPerInch = 72;

// A length in the unit, at most 2 decimals for millimetres and 3 for inches, no trailing
// zeros: 210, 215.9, 8.5, 4.125.
std::string Dimension(double inches, bool in_inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", in_inches ? 3 : 2, in_inches ? inches : inches * 25.4);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

enum class Found { kYes, kNo, kBroken };

// The size of that id in the database's paper-sizes.xml. A database without the file has no
// sizes of its own (libpaper's are known all the same).
Found FromDatabase(const std::string& name, Paper& paper, std::string& error) {
  const std::string path = SheetDatabaseFolder() + "/paper-sizes.xml";
  FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) return Found::kNo;
  std::fclose(probe);
  const XmlDoc doc = ReadXmlFile(path, error);
  if (doc == nullptr) return Found::kBroken;
  const std::string wanted = Lowered(name);
  for (const xmlNode* n = xmlDocGetRootElement(doc.get())->children; n != nullptr; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || NodeName(n) != "Paper-size") continue;
    const std::string id = Attribute(n, "id");
    if (Lowered(id) != wanted) continue;
    const std::string width = Attribute(n, "width"), height = Attribute(n, "height");
    double w = 0, h = 0;
    if (!ParseLength(width, w) || !ParseLength(height, h) || w <= 0 || h <= 0) {
      error = path + ": paper size " + id + " has no width and height";
      return Found::kBroken;
    }
    const bool in_inches = LengthUnit(width) == "in";
    const std::string prefix = Attribute(n, "pwg_size");
    paper = prefix.empty() ? CustomPaper(w, h, in_inches) : Paper{id, "", w, h};
    paper.id = id;
    if (!prefix.empty()) paper.media = MediaName(prefix, w, h, in_inches);
    return Found::kYes;
  }
  return Found::kNo;
}

// The size libpaper knows by that name (or by the one the database gives it), named as the
// database and PWG name it.
bool FromLibpaper(const std::string& name, Paper& paper) {
  const std::string wanted = Lowered(name);
  const auto by_id =
      std::find_if(std::begin(kKnownSizes), std::end(kKnownSizes),
                   [&](const KnownSize& k) { return k.id != nullptr && Lowered(k.id) == wanted; });
  paperinit();
  const struct paper* info =
      paperinfo(by_id != std::end(kKnownSizes) ? by_id->libpaper : name.c_str());
  if (info != nullptr) {
    const std::string canonical = papername(info);
    const double w = paperpswidth(info) / kPointsPerInch, h = paperpsheight(info) / kPointsPerInch;
    const std::string lowered = Lowered(canonical);
    const auto known = std::find_if(std::begin(kKnownSizes), std::end(kKnownSizes),
                                    [&](const KnownSize& k) { return lowered == k.libpaper; });
    if (known != std::end(kKnownSizes)) {
      paper = known->prefix == nullptr
                  ? CustomPaper(w, h, known->in_inches)
                  : Paper{"", MediaName(known->prefix, w, h, known->in_inches), w, h};
      paper.id = known->id != nullptr ? known->id : canonical;
    } else if (lowered.size() >= 2 &&
               (lowered[0] == 'a' || lowered[0] == 'b' || lowered[0] == 'c') &&
               std::all_of(lowered.begin() + 1, lowered.end(), ::isdigit)) {
      // The ISO 216 and 269 series: "a4", "b5", "c6".
      paper = {std::string(1, char(lowered[0] - 'a' + 'A')) + lowered.substr(1),
               MediaName("iso_" + lowered, w, h, false), w, h};
    } else {
      paper = CustomPaper(w, h, false);
      paper.id = canonical;
    }
  }
  paperdone();
  return info != nullptr;
}

}  // namespace

std::string MediaName(const std::string& prefix, double width, double height, bool in_inches) {
  const double shorter = std::min(width, height), longer = std::max(width, height);
  return prefix + "_" + Dimension(shorter, in_inches) + "x" + Dimension(longer, in_inches) +
         (in_inches ? "in" : "mm");
}

Paper CustomPaper(double width, double height, bool in_inches) {
  // A custom size is named by its own dimensions.
  const std::string size = MediaName("", width, height, in_inches).substr(1);
  return {"Other", "custom_" + size + "_" + size, width, height};
}

bool FindPaper(const std::string& name, Paper& paper, std::string& error) {
  std::string broken;
  const Found found = FromDatabase(name, paper, broken);
  if (found == Found::kYes || FromLibpaper(name, paper)) return true;
  error = found == Found::kBroken ? broken : "no paper size named \"" + name + "\"";
  return false;
}

Paper DefaultPaper() {
  paperinit();
  char* system = systempapername();
  const std::string name = system != nullptr ? system : "";
  std::free(system);
  paperdone();
  Paper paper;
  std::string error;
  return !name.empty() && FindPaper(name, paper, error) ? paper : kLetter;
}

}  // namespace preview
