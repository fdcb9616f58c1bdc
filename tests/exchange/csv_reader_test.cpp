// The CSV reader on the records spreadsheets write, on the files LibreOffice Calc and a German
// Excel save, and on the input it must refuse.
#include "exchange/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/error.h"
#include "exchange/text.h"
#include "exchange_fixture.h"

namespace {

using exchangetest::Fixture;

// The message ReadCsv refuses the text with, empty when it reads it.
std::string Refusal(const std::string& text) {
  // An exchange::Error is turned into its message; an exception of another type passes through and
  // fails the test.
  return exchangetest::Refusal([&] { exchange::ReadCsv(text); });
}

using namespace std::string_literals;
using exchange::Row;
using Rows = std::vector<Row>;

// A separator at the end of a line adds one more empty field, so "a,,c," has four. A row is
// dropped when its fields are all empty, even quoted ones, but rows of different widths are
// neither padded nor refused. With semicolons as separators an unquoted comma is data, and "3,5"
// stays one field.
TEST(CsvReader, ReadsTheRecordsOfRfc4180) {
  const struct {
    const char* name;
    std::string text;
    Rows rows;
  } cases[] = {
      {"LF ends", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"CR LF ends", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"lone CR ends", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"no end on the last line", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"separator quoted", "\"Lee, Ann\",x\n", {{"Lee, Ann", "x"}}},
      {"quote doubled", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}},
      {"CR LF inside quotes comes back as LF",
       "\"1\r\n2\",x\r\ny,z\r\n",
       {{"1\n2", "x"}, {"y", "z"}}},
      {"lone CR inside quotes", "\"1\r2\",x", {{"1\n2", "x"}}},
      {"empty fields kept", "a,,c,\n,b,,\n", {{"a", "", "c", ""}, {"", "b", "", ""}}},
      {"quoted empty field", "\"\",a\n", {{"", "a"}}},
      {"a quote inside a plain field is a character", "5\" disk,b\n", {{"5\" disk", "b"}}},
      {"blank lines skipped", "\n\na\r\n\r\n\rb\n\n", {{"a"}, {"b"}}},
      {"rows of empty fields skipped", "a,b\n,\n\"\",\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"rows of different widths", "a\nb,c,d\n", {{"a"}, {"b", "c", "d"}}},
      {"byte-order mark dropped", "\xEF\xBB\xBFName,City\n", {{"Name", "City"}}},
      {"byte-order mark only", "\xEF\xBB\xBF", {}},
      {"empty text", "", {}},
      {"semicolons, commas in data", "a;3,5\nb;\"x;y\"\n", {{"a", "3,5"}, {"b", "x;y"}}},
      {"tabs", "a\tb, c\n", {{"a", "b, c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange::ReadCsv(c.text), c.rows) << c.name;
}

// The candidate that occurs most often outside quotes in the first record that is not blank wins:
// "a;b;c,d" has two semicolons against one comma. Ties go to tab, then semicolon, then comma, and
// a record with none of them gives a comma.
TEST(CsvReader, TellsTheSeparatorFromTheFirstRecord) {
  const struct {
    const char* text;
    char separator;
  } cases[] = {
      {"a,b,c\n", ','},
      {"a;b;c\n", ';'},
      {"a\tb\tc\n", '\t'},
      {"a;b;c,d\n", ';'},
      {"Name;Note\n\"x,y,z\";\"1,2\"\n", ';'},  // only the first record counts
      {"\"a;b;c\",d\n", ','},                   // not what is inside quotes
      {"\"one\nline;;;\",x,y\n", ','},          // nor a quoted line break's next line
      {"\n\r\na;b\n", ';'},                     // the first record that is not blank
      {"a;b,c\n", ';'},                         // ties: semicolon before comma
      {"a\tb;c\n", '\t'},                       // tab before semicolon
      {"a\tb,c\n", '\t'},                       // tab before comma
      {"Name\nx;y\n", ','},                     // one column
      {"", ','},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange::FindSeparator(c.text), c.separator) << c.text;
}

// CR LF counts as one line end and a lone CR as one too. A quoted field left open is reported at
// the line where it began, here 2, not where the text ran out. Columns count characters, not
// bytes: in the line with Müller the x is the 12th character but the 15th byte. The NUL case needs
// the s suffix, as a plain literal would end at the NUL.
TEST(CsvReader, RefusesWhatIsNoCsvTextNamingTheLine) {
  const std::string mb(exchange::kMaxLine, 'x');
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"quote not closed", "a,b\n\"c\nd\ne,f\n", "line 2: a quoted field is not closed"},
      {"text after the closing quote", "a\nÄö,\"Müller\"x\n",
       "line 2, column 12: text after the closing quote of a field"},
      {"blank after the closing quote", "\"a\" ,b\n",
       "line 1, column 4: text after the closing quote of a field"},
      {"NUL byte", "a\nb\r\nc\0d\n"s, "line 3: a NUL byte: this is a binary file, not text"},
      {"Latin-1", "Name\nM\xFCller\n", "line 2: the text is not UTF-8"},
      {"UTF-8 cut short at the end", "a\r\nb\r\n\xC3", "line 3: the text is not UTF-8"},
      {"overlong form", "\xC0\xAF", "line 1: the text is not UTF-8"},
      {"surrogate", "a\r\xED\xA0\x80", "line 2: the text is not UTF-8"},
      {"line of a megabyte", "a\n" + mb + "\n", "line 2: a line of a megabyte or more"},
      {"field of a megabyte over many lines",
       "a\n\"" + std::string(exchange::kMaxLine / 2, 'x') + "\n" +
           std::string(exchange::kMaxLine / 2, 'x') + "\"\n",
       "line 3: a field of a megabyte or more"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.message) << c.name;
}

// The line end does not count towards the limit: with its CR this line would be kMaxLine long and
// refused.
TEST(CsvReader, ALineJustUnderAMegabyteIsRead) {
  const std::string field(exchange::kMaxLine - 1, 'x');
  EXPECT_EQ(exchange::ReadCsv(field + "\r\n"), Rows{{field}});
}

// Fields come back as the file has them: empty ones hold their place, so each row has five, and
// the ﬁ ligature is not split into two letters. The break inside the note is a single LF.
TEST(CsvReader, ReadsWhatLibreOfficeSaves) {
  EXPECT_EQ(exchange::ReadCsv(Fixture("libreoffice.csv")),
            (Rows{{"Name", "Street", "Postcode", "City", "Note"},
                  {"Smith, John", "12 High Street", "OX1 2JD", "Oxford", ""},
                  {"Zoë Brontë", "The \"Old\" Mill", "", "Haworth", "Flat 3\nBack door"},
                  {"Jan Kowalski", "ul. Długa 5", "80-831", "Gdańsk", "ﬁrst floor"}}));
}

// Fields stay text and are not read as numbers, so the postcode 01067 keeps its leading zero and
// 3,5 its decimal comma. The semicolon in "Meier; Söhne" and the line break in the street do not
// split their fields.
TEST(CsvReader, ReadsWhatAGermanExcelSaves) {
  EXPECT_EQ(exchange::ReadCsv(Fixture("excel_de.csv")),
            (Rows{{"Name", "Straße", "PLZ", "Ort", "Rabatt"},
                  {"Jürgen Müller", "Königstraße 3", "70173", "Stuttgart", "3,5"},
                  {"Meier; Söhne", "Hinterhaus\nAm Bärenplatz 1", "50667", "Köln", ""},
                  {"Ödön Weiß", "Große Gasse 12a", "01067", "Dresden", "10"}}));
}

}  // namespace
