// The database is read whole at each lookup: the installed one (35 files, 1 756 sheets)
// takes some 5 ms in an optimised build, and a program asks once.
#include "preview/labelsheets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "preview/paper_sizes.h"
#include "preview/sheet_xml.h"

namespace preview {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalledFolder = "/usr/share/libglabels-3.0/templates";
// Labels across and down one layout, and on one sheet: far beyond any sheet sold.
constexpr int kMaxAcross = 1000;
constexpr size_t kMaxCells = 10000;
// An equiv that leads to another equiv is followed this far.
constexpr int kMaxEquivs = 8;

// One Template element as the file has it, before its equiv is followed.
struct Entry {
  const xmlNode* node;
  std::string file, brand, part, equiv, description;
};

struct Database {
  std::vector<XmlDoc> docs;  // the trees the entries point into
  std::vector<Entry> entries;
  // "brand part" folded: the first entry of that name.
  std::unordered_map<std::string, size_t> names;
  // The paper sizes the sheets have named so far, each looked up once.
  std::unordered_map<std::string, preview::Paper> papers;
};

// Words as one line of single spaces, lowered: how names are compared.
std::string Folded(const std::string& text) {
  std::string folded;
  for (char c : Lowered(text)) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!folded.empty() && folded.back() != ' ') folded += ' ';
    } else {
      folded += c;
    }
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

std::string Key(const std::string& brand, const std::string& part) {
  return Folded(brand) + " " + Folded(part);
}

// Every template of every "*-templates.xml" file in the folder, in the files' name order.
bool ReadDatabase(Database& db, std::string& error) {
  const std::string folder = SheetDatabaseFolder();
  std::vector<std::string> files;
  std::error_code code;
  for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 14 && name.ends_with("-templates.xml")) files.push_back(it->path().string());
  }
  if (files.empty()) {
    error = "no label-sheet database in " + folder + ": install glabels-data";
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    XmlDoc doc = ReadXmlFile(file, error);
    if (doc == nullptr) return false;
    for (const xmlNode* n = xmlDocGetRootElement(doc.get())->children; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || NodeName(n) != "Template") continue;
      std::string description = Attribute(n, "_description");
      if (description.empty()) description = Attribute(n, "description");
      db.entries.push_back({n, file, Attribute(n, "brand"), Attribute(n, "part"),
                            Attribute(n, "equiv"), description});
      db.names.emplace(Key(db.entries.back().brand, db.entries.back().part), db.entries.size() - 1);
    }
    db.docs.push_back(std::move(doc));
  }
  return true;
}

// The first child element of that name, or whose name starts so when prefix.
const xmlNode* Child(const xmlNode* node, const std::string& name, bool prefix = false) {
  for (const xmlNode* n = node->children; n != nullptr; n = n->next)
    if (n->type == XML_ELEMENT_NODE &&
        (prefix ? NodeName(n).starts_with(name) : NodeName(n) == name))
      return n;
  return nullptr;
}

// Reads a sheet's attributes, each error naming the sheet and its file.
class SheetReader {
 public:
  SheetReader(const Entry& named, std::string& error)
      : where_(named.file + ": " + named.brand + " " + named.part + ": "), error_(error) {}

  bool Fail(const std::string& what) {
    error_ = where_ + what;
    return false;
  }
  // The length attribute in inches; missing: fallback, or an error when there is none.
  bool Length(const xmlNode* n, const char* name, double& inches, const double* fallback) {
    const std::string text = Attribute(n, name);
    if (text.empty() && fallback != nullptr) {
      inches = *fallback;
      return true;
    }
    if (ParseLength(text, inches)) return true;
    return Fail(NodeName(n) + " " + name +
                (text.empty() ? " is missing" : " \"" + text + "\" is not a length"));
  }
  // A size that must be more than nothing.
  bool Size(const xmlNode* n, const char* name, double& inches, const double* fallback = nullptr) {
    if (!Length(n, name, inches, fallback)) return false;
    return inches > 0 || Fail(NodeName(n) + " " + name + " is not more than 0");
  }
  // A count of labels, 1 when missing.
  bool Count(const xmlNode* n, const char* name, int& count) {
    const std::string text = Attribute(n, name);
    count = 1;
    if (text.empty()) return true;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (failed == std::errc() && end == text.data() + text.size() && count >= 1 &&
        count <= kMaxAcross)
      return true;
    return Fail("Layout " + std::string(name) + " \"" + text + "\" is not a count from 1 to " +
                std::to_string(kMaxAcross));
  }

  bool Paper(const xmlNode* t, Database& db, preview::Paper& paper) {
    const std::string size = Attribute(t, "size");
    if (size == "Other") {
      double w = 0, h = 0;
      if (!Size(t, "width", w) || !Size(t, "height", h)) return false;
      paper = CustomPaper(w, h, LengthUnit(Attribute(t, "width")) == "in");
      return true;
    }
    if (size.empty()) return Fail("no paper size");
    if (const auto known = db.papers.find(size); known != db.papers.end()) {
      paper = known->second;
      return true;
    }
    std::string error;
    if (!FindPaper(size, paper, error)) return Fail(error);
    db.papers.emplace(size, paper);
    return true;
  }

  bool Label(const xmlNode* label, Sheet& sheet) {
    const std::string shape = NodeName(label);
    const double zero = 0;
    if (shape == "Label-rectangle" || shape == "Label-ellipse") {
      sheet.shape = shape == "Label-rectangle" ? Sheet::Shape::kRectangle : Sheet::Shape::kEllipse;
      if (!Size(label, "width", sheet.width) || !Size(label, "height", sheet.height)) return false;
      if (!Length(label, "round", sheet.corner, &zero)) return false;
    } else if (shape == "Label-round" || shape == "Label-cd") {
      // A disc; a CD label may be cut straight at the sides or top (width, height).
      sheet.shape = shape == "Label-round" ? Sheet::Shape::kRound : Sheet::Shape::kCd;
      double radius = 0;
      if (!Size(label, "radius", radius)) return false;
      const double diameter = 2 * radius;
      if (!Size(label, "width", sheet.width, &diameter) ||
          !Size(label, "height", sheet.height, &diameter))
        return false;
    } else {
      return Fail("the label's shape " + shape + " is not known");
    }
    if (const xmlNode* margin = Child(label, "Markup-margin"))
      if (!Length(margin, "size", sheet.margin, &zero)) return false;
    return true;
  }

  // The cells of every layout, row by row from the top, each row from the left.
  bool Cells(const xmlNode* label, std::vector<LabelCell>& cells) {
    const double zero = 0;
    for (const xmlNode* n = label->children; n != nullptr; n = n->next) {
      if (n->type != XML_ELEMENT_NODE || NodeName(n) != "Layout") continue;
      int nx = 0, ny = 0;
      double x0 = 0, y0 = 0, dx = 0, dy = 0;
      if (!Count(n, "nx", nx) || !Count(n, "ny", ny) || !Length(n, "x0", x0, &zero) ||
          !Length(n, "y0", y0, &zero) || !Length(n, "dx", dx, &zero) || !Length(n, "dy", dy, &zero))
        return false;
      if (cells.size() + size_t(nx) * size_t(ny) > kMaxCells)
        return Fail("more than " + std::to_string(kMaxCells) + " labels on a sheet");
      for (int row = 0; row < ny; ++row)
        for (int column = 0; column < nx; ++column)
          cells.push_back({x0 + column * dx, y0 + row * dy});
    }
    if (cells.empty()) return Fail("the label has no Layout");
    // Rows of two layouts meet where their tops agree to a thousandth of a point.
    const auto row = [](const LabelCell& c) { return std::llround(c.y * 72000); };
    std::stable_sort(cells.begin(), cells.end(), [&](const LabelCell& a, const LabelCell& b) {
      return row(a) != row(b) ? row(a) < row(b) : a.x < b.x;
    });
    return true;
  }

 private:
  std::string where_;
  std::string& error_;
};

// The entry of that name ("brand part", as Key folds it), or nullptr.
const Entry* Lookup(const Database& db, const std::string& key) {
  const auto found = db.names.find(key);
  return found == db.names.end() ? nullptr : &db.entries[found->second];
}

// The sheet an entry names, its equiv followed to the template of the same brand that
// describes it.
bool Resolve(Database& db, const Entry& named, Sheet& sheet, std::string& error) {
  SheetReader reader(named, error);
  const Entry* entry = &named;
  for (int hops = 0; !entry->equiv.empty(); ++hops) {
    const Entry* next = Lookup(db, Key(named.brand, entry->equiv));
    if (next == nullptr)
      return reader.Fail("its equiv " + named.brand + " " + entry->equiv + " is not there");
    if (hops == kMaxEquivs) return reader.Fail("its equiv references go round in a circle");
    entry = next;
  }
  sheet = Sheet{};
  sheet.brand = named.brand;
  sheet.part = named.part;
  sheet.description = named.description.empty() ? entry->description : named.description;
  const xmlNode* label = Child(entry->node, "Label-", true);
  if (label == nullptr) return reader.Fail("no label in it");
  return reader.Paper(entry->node, db, sheet.paper) && reader.Label(label, sheet) &&
         reader.Cells(label, sheet.cells);
}

}  // namespace

std::string SheetDatabaseFolder() {
  const char* folder = std::getenv("QVT_LABEL_SHEETS");
  return folder != nullptr && *folder != '\0' ? folder : kInstalledFolder;
}

bool FindSheet(const std::string& name, Sheet& sheet, std::string& error) {
  Database db;
  if (!ReadDatabase(db, error)) return false;
  if (const Entry* e = Lookup(db, Folded(name))) return Resolve(db, *e, sheet, error);
  error = "no label sheet \"" + name + "\" in " + SheetDatabaseFolder();
  return false;
}

bool ListSheets(const std::string& word, std::vector<Sheet>& sheets, std::string& error) {
  Database db;
  if (!ReadDatabase(db, error)) return false;
  const std::string wanted = Lowered(word);
  sheets.clear();
  for (const Entry& e : db.entries) {
    // A name found twice is the first one's, as FindSheet has it.
    if (Lookup(db, Key(e.brand, e.part)) != &e) continue;
    // A sheet whose entry cannot be read is not offered; FindSheet says what is wrong with it.
    Sheet sheet;
    std::string broken;
    if (!Resolve(db, e, sheet, broken)) continue;
    if (Lowered(sheet.brand + " " + sheet.part).find(wanted) != std::string::npos ||
        Lowered(sheet.description).find(wanted) != std::string::npos)
      sheets.push_back(std::move(sheet));
  }
  std::stable_sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) {
    const std::string la = Lowered(a.brand), lb = Lowered(b.brand);
    return la != lb ? la < lb : Lowered(a.part) < Lowered(b.part);
  });
  return true;
}

}  // namespace preview
