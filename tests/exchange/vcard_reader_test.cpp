// The vCard reader on the address books of several programs and vCard versions, on the cards
// the label program's export writes, and on the input it must refuse.
#include "exchange/vcard_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/content_line.h"
#include "exchange/error.h"
#include "exchange/label_lines.h"
#include "exchange/text.h"
#include "exchange_fixture.h"

namespace {

using exchangetest::Fixture;

// The message ReadVcards refuses the text with, empty when it reads it.
std::string Refusal(const std::string& text) {
  // The exchangetest:: is needed: inside this function the plain name means the function itself,
  // which takes the text, while the helper takes a callable. What ReadVcards returns is dropped,
  // as only the refusal matters here.
  return exchangetest::Refusal([&] { exchange::ReadVcards(text); });
}

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// The one card of the text, with these lines between its BEGIN and its END.
exchange::Person OnlyCard(const std::string& properties) {
  // The properties must end with their own line end, or END:VCARD would run on in the last of them
  // and the card would have no end. No VERSION is added, so a case that depends on one brings it
  // along.
  const auto people = exchange::ReadVcards("BEGIN:VCARD\r\n" + properties + "END:VCARD\r\n");
  // An ASSERT cannot stand here, because it returns without a value. The check therefore lets the
  // function go on, and the next line hands out an empty Person instead of indexing an empty
  // vector.
  EXPECT_EQ(people.size(), 1u);
  return people.empty() ? exchange::Person{} : people[0];
}

// The expected values belong to the fixture address_book.vcf and its layout: a line inserted there
// before the second card changes the line number expected for Bob.
TEST(VcardReader, ReadsAnAddressBookOfThreeVersions) {
  const auto people = exchange::ReadVcards(Fixture("address_book.vcf"));
  ASSERT_EQ(people.size(), 3u);

  const exchange::Person& ann = people[0];  // 3.0, grouped, TYPE=pref
  EXPECT_EQ(ann.line, 1u);
  EXPECT_EQ(ann.formatted_name, "Dr. Ann Marie Lee");
  EXPECT_EQ(ann.organisation, "Lee & Partner, Buchhaltung");
  // ASSERT rather than EXPECT, since the lines below index both addresses and must not run when
  // one is absent.
  ASSERT_EQ(ann.addresses.size(), 2u);
  EXPECT_EQ(ann.addresses[0].types, (Lines{"home", "pref"}));
  // A type of "pref" is read as preference 1, the same value that PREF=1 gives Bob's second
  // address below. An address that states no preference has 0.
  EXPECT_EQ(ann.addresses[0].preference, 1);
  EXPECT_EQ(ann.addresses[0].street, (Lines{"Lindenallee 4", "Hinterhaus"}));
  EXPECT_EQ(ann.addresses[1].types, (Lines{"work"}));
  EXPECT_EQ(ann.addresses[1].preference, 0);
  EXPECT_EQ(ann.addresses[1].extended, "Zimmer 12");
  EXPECT_EQ(ann.addresses[1].street, (Lines{"Friedrichstraße 100"}));  // unfolded
  EXPECT_EQ(ann.addresses[1].postal_code, "10117");
  EXPECT_EQ(ann.addresses[1].country, "Germany");
  EXPECT_FALSE(ann.key.has_value());
  // The label uses the preferred home address, leaving the work address out. Name and organisation
  // come first, then each street value on its own line.
  EXPECT_EQ(exchange::LabelLines(ann),
            (Lines{"Dr. Ann Marie Lee", "Lee & Partner, Buchhaltung", "Lindenallee 4", "Hinterhaus",
                   "10115 Berlin", "Germany"}));

  const exchange::Person& bob = people[1];  // 4.0, PREF=1 and LABEL on the second
  EXPECT_EQ(bob.line, 12u);
  ASSERT_EQ(bob.addresses.size(), 2u);
  EXPECT_EQ(bob.addresses[0].street, (Lines{"12 Elm Street", "Apt 3"}));
  EXPECT_EQ(bob.addresses[0].region, "IL");
  EXPECT_EQ(bob.addresses[1].preference, 1);
  EXPECT_EQ(bob.addresses[1].street, (Lines{"1 Main St, Suite 5"}));
  // The second address is the one printed: preference 1 wins over the order in the file.
  EXPECT_EQ(exchange::LabelLines(bob), (Lines{"Bob O'Neil", "Acme Corp.", "Attn: Bob; Sales",
                                              "1 Main St, Suite 5", "Springfield, IL 62701"}));

  const exchange::Person& jurgen = people[2];  // 2.1, quoted-printable, no FN
  EXPECT_EQ(jurgen.formatted_name, "Jürgen Müller");
  ASSERT_EQ(jurgen.addresses.size(), 2u);
  EXPECT_EQ(jurgen.addresses[0].types, (Lines{"home"}));
  EXPECT_EQ(jurgen.addresses[1].types, (Lines{"work", "pref"}));
  EXPECT_EQ(exchange::LabelLines(jurgen),
            (Lines{"Jürgen Müller", "Königstraße 1, Aufgang B", "80331 München"}));
}

// Each case is one card's properties, with the name and the street expected of it. In a fold only
// the line end and one blank or tab go, so "Ann", line end, two blanks, "Lee" gives "Ann Lee". Of
// the escapes, \n and \N both become a line break, while the unknown \x keeps its backslash.
TEST(VcardReader, ReadsPropertiesAsTheyAreWritten) {
  const struct {
    const char* name;
    std::string properties;
    std::string formatted_name;
    // The street is the third field of ADR, hence the two semicolons before it. A plain comma and
    // an escaped line break both split it, so "a,b\nc" gives three values; an escaped comma does
    // not. An empty list is expected where a case has no ADR.
    Lines street;
  } cases[] = {
      {"LF line ends", "FN:Ann\nADR:;;Elm 1;;;;\n", "Ann", {"Elm 1"}},
      {"folded with a tab", "FN:An\r\n\tn\r\n", "Ann", {}},
      {"folded twice", "FN:A\r\n n\r\n n\r\n", "Ann", {}},
      {"blank kept after the fold's own", "FN:Ann\r\n  Lee\r\n", "Ann Lee", {}},
      {"escapes", "FN:a\\,b\\;c\\\\d\\ne\\Nf\\x\r\n", "a,b;c\\d\ne\nf\\x", {}},
      {"names in lower case", "fn:Ann\r\nadr:;;Elm 1;;;;\r\n", "Ann", {"Elm 1"}},
      {"group", "item7.FN:Ann\r\n", "Ann", {}},
      {"the first FN", "FN:Ann\r\nFN:Bob\r\n", "Ann", {}},
      {"FN over N", "N:Lee;Ann\r\nFN:A. Lee\r\n", "A. Lee", {}},
      {"N alone", "N:Lee;Ann;;Dr.;\r\n", "Dr. Ann Lee", {}},
      {"escaped separators in the street", "ADR:;;a\\;b\\,c;;;;\r\n", "", {"a;b,c"}},
      {"a street of several values", "ADR:;;a,b\\nc;;;;\r\n", "", {"a", "b", "c"}},
      {"commas of vCard 2.1 are no lists", "VERSION:2.1\r\nADR:;;a,b;;;;\r\n", "", {"a,b"}},
      {"short ADR", "ADR:;;Elm 1\r\n", "", {"Elm 1"}},
      {"blank lines between", "\r\nFN:Ann\r\n\r\n", "Ann", {}},
      {"colon and semicolon quoted in a parameter",
       "ADR;LABEL=\"a:b;c\";TYPE=x:;;Elm;;;;\r\n",
       "",
       {"Elm"}},
  };
  for (const auto& c : cases) {
    const exchange::Person person = OnlyCard(c.properties);
    EXPECT_EQ(person.formatted_name, c.formatted_name) << c.name;
    // A card without an ADR counts as one with an empty street, which also keeps addresses[0] from
    // being read out of an empty vector.
    EXPECT_EQ(person.addresses.empty() ? Lines{} : person.addresses[0].street, c.street) << c.name;
  }
}

TEST(VcardReader, ReadsTheParametersOfAnAddress) {
  const struct {
    // The property only up to its colon; the loop appends the same value to each.
    const char* adr;
    // Types are compared in lower case, so HOME is expected as "home". A bare parameter such as
    // HOME or PREF counts as a type too.
    Lines types;
    int preference;
    // The label split into its lines. Two ways of escaping are decoded: the backslash, as in \n,
    // and the caret, where ^n is a line break, ^' a double quote and ^^ a caret.
    Lines label;
  } cases[] = {
      {"ADR;TYPE=home,work:", {"home", "work"}, 0, {}},
      {"ADR;TYPE=\"home,work\":", {"home,work"}, 0, {}},  // quoted: one value
      {"ADR;type=HOME;type=pref:", {"home", "pref"}, 1, {}},
      {"ADR;HOME;PREF:", {"home", "pref"}, 1, {}},
      {"ADR;PREF=7:", {}, 7, {}},
      {"ADR;PREF=0:", {}, 0, {}},  // outside 1-100: none
      {"ADR;PREF=x:", {}, 0, {}},
      {"ADR;LABEL=\"Ann\\nElm 1\\, left\":", {}, 0, {"Ann", "Elm 1, left"}},
      {"ADR;LABEL=Ann\\nElm 1, left:", {}, 0, {"Ann", "Elm 1, left"}},
      {"ADR;LABEL=\"Ann^nthe ^'Mill^'^^\":", {}, 0, {"Ann", "the \"Mill\"^"}},
  };
  for (const auto& c : cases) {
    const exchange::Person person = OnlyCard(std::string(c.adr) + ";;Elm;;;;\r\n");
    ASSERT_EQ(person.addresses.size(), 1u) << c.adr;
    EXPECT_EQ(person.addresses[0].types, c.types) << c.adr;
    EXPECT_EQ(person.addresses[0].preference, c.preference) << c.adr;
    EXPECT_EQ(person.addresses[0].label, c.label) << c.adr;
  }
}

// A "=" at the end of a line joins the next line to it, so "M=" and "=C3=BCller" make "Müller".
// "=3D" gives "=", while "=ZZ" is no hex pair and stays as written.
TEST(VcardReader, DecodesQuotedPrintable) {
  const exchange::Person person = OnlyCard(
      "VERSION:2.1\r\n"
      "FN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:J=C3=BCrgen=20M=\r\n"
      "=C3=BCller =3D =ZZ=\r\n"
      "\r\n"
      "ADR;QUOTED-PRINTABLE:;;Elm=\r\n"
      " 1=0D=0ARear=0Dhouse=0Aleft;;;;\r\n");
  EXPECT_EQ(person.formatted_name, "Jürgen Müller = =ZZ");  // a soft break before a blank line
  ASSERT_EQ(person.addresses.size(), 1u);
  // The blank before the 1 is kept, because a soft break, unlike a fold, removes no blank. CR LF
  // counts as one line break, and a lone CR or LF as one each, so no empty line appears between
  // "Elm 1" and "Rear".
  EXPECT_EQ(person.addresses[0].street, (Lines{"Elm 1", "Rear", "house", "left"}));
}

// What the label program's export writes, lines folded at 75 octets as it folds them, one fold
// inside the two bytes of a character.
const std::string kExported =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Familie Müller\r\n"
    "ADR:;;Stra\xC3\x9F"
    "e der Pariser Kommune 12\\nHinterhaus\\, 2. Hof\\n\\nKlingel bei M\xC3\r\n"
    " \xBCller;;;;\r\n"
    "X-QVT-KEY:MUELLER\r\n"
    "X-QVT-MARKED:yes\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:\r\n"
    "ADR:;;\\nsecond line empty\\n;;;;\r\n"
    "X-QVT-KEY:K2\r\n"
    "X-QVT-MARKED:no\r\n"
    "END:VCARD\r\n";

TEST(VcardReader, GivesBackTheLabelsTheExportWrote) {
  // Lines have to be joined before the text is checked as UTF-8: the fold in the first card parts
  // C3 from BC, and neither half is valid alone.
  const auto people = exchange::ReadVcards(kExported);
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0].key, "MUELLER");
  EXPECT_TRUE(people[0].marked);
  EXPECT_EQ(exchange::LabelLines(people[0]),
            (Lines{"Familie Müller", "Straße der Pariser Kommune 12", "Hinterhaus, 2. Hof", "",
                   "Klingel bei Müller"}));
  // This card has an empty FN and a street that begins and ends with a line break. That makes four
  // label lines: the empty name, then "", "second line empty" and "".
  EXPECT_EQ(people[1].key, "K2");
  EXPECT_FALSE(people[1].marked);
  // Every line in its place, the empty ones too.
  EXPECT_EQ(exchange::LabelLines(people[1]), (Lines{"", "", "second line empty", ""}));
  // A name of two lines, which the export never writes, gives two lines rather than one
  // that holds a line break.
  exchange::Person two_lines = people[1];
  two_lines.formatted_name = "Ann\nLee";
  EXPECT_EQ(exchange::LabelLines(two_lines), (Lines{"Ann", "Lee", "", "second line empty", ""}));
}

TEST(VcardReader, RefusesWhatIsNoAddressBookNamingTheLine) {
  const std::string card = "BEGIN:VCARD\r\nFN:Ann\r\nEND:VCARD\r\n";
  const struct {
    const char* name;
    // A std::string, not a C string, so that the NUL byte of one case is part of the text instead
    // of its end.
    std::string text;
    std::string message;
  } cases[] = {
      {"no BEGIN", "FN:Ann\r\nEND:VCARD\r\n",
       "line 1: a property outside a card: BEGIN:VCARD is missing"},
      {"no END", card + "BEGIN:VCARD\r\nFN:Bob\r\n", "line 4: a card without END:VCARD"},
      {"END alone", card + "\r\nEND:VCARD\r\n", "line 5: END:VCARD without BEGIN:VCARD before it"},
      {"a card inside a card", "BEGIN:VCARD\r\nFN:Ann\r\n" + card,
       "line 3: a card begins inside the card of line 1, which has no END:VCARD"},
      {"not a vCard file", "BEGIN:VCALENDAR\r\n",
       "line 1: a property outside a card: BEGIN:VCARD is missing"},
      {"no colon", "BEGIN:VCARD\r\nFN:Ann\r\nLee\r\nEND:VCARD\r\n",
       "line 3: a property without a colon after its name"},
      {"NUL byte", card + "\0"s, "line 4: a NUL byte: this is a binary file, not text"},
      {"Latin-1", "BEGIN:VCARD\r\nFN:M\xFCller\r\nEND:VCARD\r\n", "line 2: the text is not UTF-8"},
      {"NUL in quoted-printable", "BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:A=00B\r\nEND:VCARD\r\n",
       "line 2: a NUL byte in a quoted-printable value"},
      {"Latin-1 in quoted-printable",
       "BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:M=FCller\r\nEND:VCARD\r\n",
       "line 2: the text is not UTF-8"},
      {"line of a megabyte",
       "BEGIN:VCARD\r\nNOTE:" + std::string(exchange::kMaxLine, 'x') + "\r\nEND:VCARD\r\n",
       "line 2: a line of a megabyte or more"},
      {"a mark neither yes nor no", "BEGIN:VCARD\r\n\r\nX-QVT-MARKED:ja\r\nEND:VCARD\r\n",
       "line 3: X-QVT-MARKED is \"ja\", not yes or no"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.text), c.message) << c.name;
  // The counterpart to the refusals: cards may follow each other directly, and the empty string
  // means nothing was refused.
  EXPECT_EQ(Refusal(card + card), "");
  EXPECT_EQ(Refusal(card + "  \r\n"), "");  // a folded blank after the END
  // An empty text is an address book without cards, not an error.
  EXPECT_TRUE(exchange::ReadVcards("").empty());
}

// A folded photo may run to more than a megabyte; only a line of the file that long is refused.
TEST(VcardReader, ALongPropertyFoldedIntoShortLinesIsRead) {
  std::string photo = "PHOTO:data:image/jpeg;base64,";
  // The division rounds down, so the extra round takes the photo past kMaxLine once unfolded. Each
  // round ends with a line end and the blank that makes the next line a continuation, which keeps
  // the lines of the file short.
  for (size_t n = 0; n < exchange::kMaxLine / 74 + 1; ++n) photo += std::string(74, 'A') + "\r\n ";
  // The last round leaves a continuation line begun. The final "A" and its line end close it;
  // without them END:VCARD would be read as part of the photo.
  const exchange::Person person = OnlyCard("FN:Ann\r\n" + photo + "A\r\n");
  EXPECT_EQ(person.formatted_name, "Ann");
}

}  // namespace
