// Reading the label-sheet database's XML files: a whole file parsed into a tree, or one line
// that says why not, and the lengths its attributes hold.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>

namespace preview {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// The file parsed (no network, no entities fetched); nullptr with "FILE: reason" or
// "FILE line N: what is broken" in error.
XmlDoc ReadXmlFile(const std::string& path, std::string& error);

// The attribute's text, empty when the element has none.
std::string Attribute(const xmlNode* node, const char* name);

// The element's name as text.
inline std::string NodeName(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

// A length as the database writes it, a number with an optional unit (pt, mm, cm, in, pc; a
// bare number is points), in inches; false when the text is none of these.
bool ParseLength(const std::string& text, double& inches);

// The unit a length's text ends in: "mm", "in", ..., or "pt" for a bare number.
std::string LengthUnit(const std::string& text);

// Lowered ASCII letters, for names compared without regard to case.
std::string Lowered(std::string text);

}  // namespace preview
