// The labels import reads from CSV and vCard text, and the names of the files it writes them
// into: no PC needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/error.h"
#include "labeltool/import_source.h"
#include "labeltool/import_write.h"

namespace {

using labeltool::ColumnChoice;
using labeltool::SourceLabel;

// A label as "key|mark|line|line...", mark "*" or "-", to compare a whole list at a glance.
std::vector<std::string> Shown(const std::vector<SourceLabel>& labels) {
  // The parts are joined without escaping, which stays unambiguous because no case's text contains
  // a bar. Empty parts still show: a label with no key, no mark and the lines "d", "", "" becomes
  // "|-|d||", so a lost or extra empty line fails the comparison.
  std::vector<std::string> shown;
  for (const SourceLabel& label : labels) {
    std::string text = label.key + "|" + (label.marked ? "*" : "-");
    for (const std::string& line : label.lines) text += "|" + line;
    shown.push_back(text);
  }
  return shown;
}

// A label without a chosen key column or an export header leaves here with an empty key; the
// program's import of "Ann Lee,York" then lists it under Lee. The export's header is recognised by
// its exact sequence of names, without --header: line3 straight after line1 makes it an ordinary
// row. Choosing line2 as the key overrides the key column, yet the mark is still read from its
// own.
TEST(ImportSource, ColumnsBecomeKeyMarkAndLines) {
  struct Case {
    const char* what;
    std::string text;
    // Filled by position: whether there is a header row, the key columns, the line columns. Empty
    // braces leave a part unchosen, so the order of these fields matters to the cases.
    ColumnChoice choice;
    std::vector<std::string> labels;
  } cases[] = {
      {"every column a line, the first row too",
       "Name,City\r\nAnn Lee,York\r\nBob,Leeds\r\n",
       {},
       {"|-|Name|City", "|-|Ann Lee|York", "|-|Bob|Leeds"}},
      {"a shorter row has empty lines at its end", "a,b,c\nd\n", {}, {"|-|a|b|c", "|-|d||"}},
      {"--header, lines by name and number in the order asked",
       "Name,Street,City\nAnn,1 Road,York\n",
       {true, {}, "city,1"},
       {"|-|York|Ann"}},
      {"a key of two columns: trimmed, joined by a comma, an empty one left out",
       "Name;Town;Code\n Lee ; York ;\nKim;;7\n",
       {true, "1,2,3", "1"},
       {"Lee,York|-| Lee ", "Kim,7|-|Kim"}},
      {"the export's header: key as written, mark, lines",
       "key,marked,line1,line2\r\n"
       " A \"x\",yes,one,\r\nB,NO,,two\r\nC,,c,\r\n",
       {},
       {" A \"x\"|*|one|", "B|-||two", "C|-|c|"}},
      {"the export's header with --header and --key",
       "key,marked,line1,line2\nK,yes,Ann Lee,x\n",
       {true, "line2", {}},
       {"x|*|Ann Lee|x"}},
      {"a header like the export's but not it is a row",
       "key,marked,line1,line3\nk,yes,a,b\n",
       {},
       {"|-|key|marked|line1|line3", "|-|k|yes|a|b"}},
      {"a field's line breaks give lines; a key's become blanks",
       "key,marked,line1,line2\n\"K\nL\",no,\"1 Road\r\nYork\",Kent\n",
       {},
       {"K L|-|1 Road|York|Kent"}},
      {"a card a person: its preferred address; key and mark of the export",
       "\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Lee\r\nADR:;;1 Road;York;;Y1;\r\n"
       "ADR;PREF=1:;;2 Lane;Leeds;;L2;\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bob\r\n"
       "ADR:;;x\\n\\ny;;;;\r\nX-QVT-KEY:BOB\r\nX-QVT-MARKED:yes\r\nEND:VCARD\r\n",
       {},
       {"|-|Ann Lee|2 Lane|L2 Leeds", "BOB|*|Bob|x||y"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(labeltool::ReadSourceLabels(c.text, c.choice)), c.labels) << c.what;
}

// The place named depends on the fault: a label's number for its content, which the header row
// does not count (B in the third row is label 2), and a line of the text for an open quote or an
// overfull card. Limits count what the label would get: the range 1-2 given five times plus 1 is
// 11 columns out of two, and "c" plus a field of ten lines is 11 lines.
TEST(ImportSource, RefusesWhatALabelCannotHoldNamingWhere) {
  struct Case {
    std::string text;
    ColumnChoice choice;
    std::string error;
  } cases[] = {
      {"1,2,3,4,5,6,7,8,9,10,11\n",
       {},
       "11 columns for the lines of a label, which holds at most 10 (--lines chooses them)"},
      {"a,b\n",
       {false, {}, "1-2,1-2,1-2,1-2,1-2,1"},
       "11 columns for the lines of a label, which holds at most 10 (--lines chooses them)"},
      {"a,b\nc,\"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\"\n",
       {},
       "label 2: 11 lines, and a label holds at most 10"},
      {"key,marked,line1\nA,yes,a\nB,maybe,b\n", {}, "label 2: marked is \"maybe\", not yes or no"},
      {"BEGIN:VCARD\nFN:A\nADR:;;1\\n2\\n3\\n4\\n5\\n6\\n7\\n8\\n9\\n10;;;;\nEND:VCARD\n",
       {},
       "line 1: 11 lines, and a label holds at most 10"},
      {"a,b\n",
       {false, {}, "Name"},
       "columns \"Name\": \"Name\" is no column number, and no header row names the columns"},
      {"a,\"b\n", {}, "line 1: a quoted field is not closed"},
      {"BEGIN:VCARD\nFN:A\nEND:VCARD\n",
       {false, {}, "1"},
       "a vCard file, which has no columns for --header, --key or --lines"},
  };
  for (const Case& c : cases) {
    try {
      labeltool::ReadSourceLabels(c.text, c.choice);
      // Reached when bad input was accepted; it records the failure without ending the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "read: " << c.text;
    } catch (const exchange::Error& e) {
      // The message carries no file name: the program puts its own name and the source's in front,
      // as the tests of the whole import expect.
      EXPECT_EQ(std::string(e.what()), c.error) << c.text;
    }
  }
}

// A byte-order mark, blank lines, blanks around the words and their case do not matter, but the
// whole line must match, so BEGIN:VCARDS is refused.
TEST(ImportSource, AVcardFileIsOneWhoseFirstLineThatIsNotBlankBeginsACard) {
  struct Case {
    std::string text;
    bool vcard;
  } cases[] = {
      {"BEGIN:VCARD\r\nEND:VCARD\r\n", true},
      {"\xEF\xBB\xBF\r\n  \n\tbegin:vcard \nEND:VCARD\n", true},
      {"BEGIN:VCARD", true},
      {"Name,BEGIN:VCARD\n", false},
      {"BEGIN:VCARDS\n", false},
      {"\nName\nBEGIN:VCARD\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(labeltool::IsVcard(c.text), c.vcard) << c.text;
}

// Labels are divided by 300, rounded up: 900 give three files, 901 would give four. A single file
// keeps its name and extension; several lose the extension, and the name is cut to eight
// characters less the digits of the highest number.
TEST(ImportFileNames, SeveralFilesGetNumbersWithinEightCharacters) {
  struct Case {
    std::string name;
    size_t labels;
    std::vector<std::string> names;
  } cases[] = {
      {"KUNDEN", 300, {"KUNDEN"}},
      {"KUNDEN.LBL", 1, {"KUNDEN.LBL"}},
      {"KUNDEN", 301, {"KUNDEN1", "KUNDEN2"}},
      {"C:\\LISTS\\ADDRESSE.LBL",
       900,
       {"C:\\LISTS\\ADDRESS1", "C:\\LISTS\\ADDRESS2", "C:\\LISTS\\ADDRESS3"}},
      {"A:ADDRESSE", 3001, {}},  // eleven files: six characters and two digits
      {"/home/u.v/kunden.lbl",
       601,
       {"/home/u.v/kunden1", "/home/u.v/kunden2", "/home/u.v/kunden3"}},
      {"GRÜNSTADT", 301, {"GRÜNSTA1", "GRÜNSTA2"}},  // characters counted, not bytes
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = labeltool::FileNames(c.name, c.labels);
    // An empty list marks the case of eleven files, of which the count and both ends are checked.
    // ADDRES1 shows that the first name is cut for two digits too, so all share one stem.
    if (c.names.empty()) {
      // Fatal on purpose: front() and back() below need a list that is not empty.
      ASSERT_EQ(names.size(), 11u) << c.name;
      EXPECT_EQ(names.front(), "A:ADDRES1");
      EXPECT_EQ(names.back(), "A:ADDRES11");
    } else {
      EXPECT_EQ(names, c.names) << c.name;
    }
  }  // A folder alone has no file name to number.
  // 301 labels need two files, so a number would have to be added to a name that is not there; the
  // result is an empty list.
  EXPECT_EQ(labeltool::FileNames("C:\\QVT\\", 301), std::vector<std::string>{});
  EXPECT_EQ(labeltool::FileNames("/home/u/", 301), std::vector<std::string>{});
}

}  // namespace
