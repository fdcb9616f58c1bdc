// The byte streams QVT sends for the print runs of its tests, written out readably: the
// label program's tests check that it sends them, the preview's tests what paper they give.
#pragma once

#include <string>

namespace print_goldens {

// ESC and a text, and CHR(n), as the byte streams are written down.
inline std::string Esc(const std::string& text) {
  return "\x1b" + text;
}
inline std::string Chr(int n) {
  return std::string(1, char(n));
}

// The Epson initialisation of the print run fixture's format on the port: reset, margin 5,
// style 0, USA set, tab stops 12, 24 and 36, forms of three lines with one skipped, the probe.
inline const std::string kEpsonSetup = Esc("@") + Esc("l") + Chr(5) + Esc("!") + Chr(0) + Esc("R") +
                                       Chr(0) + Esc("D") + Chr(12) + Chr(24) + Chr(36) + Chr(0) +
                                       Esc("C") + Chr(3) + Esc("N") + Chr(1) + " \b";

// The current record, copies 3, two across: a row of two, then a row with one column only.
inline const std::string kCurrentRecordThreeCopiesTwoAcross = kEpsonSetup +
                                                              "Ann Lee\tAnn Lee\r\n"
                                                              "1 Elm St\t1 Elm St\r\n"
                                                              "Ann Lee\r\n"
                                                              "1 Elm St\r\n";

// Records 2, 5 and 9 marked, copies 2, four across: 2 2 5 5, then 9 9.
inline const std::string kMarkedTwoFiveNineTwoCopiesFourAcross = kEpsonSetup +
                                                                 "R2\tR2\tR5\tR5\r\n"
                                                                 "x\tx\tx\tx\r\n"
                                                                 "R9\tR9\r\n"
                                                                 "x\tx\r\n";

// LaserJet, 7 labels of six lines ("Ann", four empty, "6") with two between rows, four across
// from column 5, twelve columns apart; a job shorter than a page: no form feed.
inline const std::string kLaserJetSevenLabelsFourAcross = [] {
  const std::string four = Esc("&a5L") + "Ann" + Esc("&a17L") + "Ann" + Esc("&a29L") + "Ann" +
                           Esc("&a41L") + "Ann" + Esc("9\r\n");
  const std::string four_empty =
      Esc("&a5L") + Esc("&a17L") + Esc("&a29L") + Esc("&a41L") + Esc("9\r\n");
  const std::string three =
      Esc("&a5L") + "Ann" + Esc("&a17L") + "Ann" + Esc("&a29L") + "Ann" + Esc("9\r\n");
  const std::string three_empty = Esc("&a5L") + Esc("&a17L") + Esc("&a29L") + Esc("9\r\n");
  std::string job = Esc("E") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
                    Esc("(s0S") + Esc("(s0B") + Esc("(s3T") + Esc("&d@") + Esc("&l16F");
  job += four;
  for (int i = 0; i < 4; ++i) job += four_empty;
  job += Esc("&a5L") + "6" + Esc("&a17L") + "6" + Esc("&a29L") + "6" + Esc("&a41L") + "6" +
         Esc("9\r\n") + "\r\n\r\n";
  job += three;
  for (int i = 0; i < 4; ++i) job += three_empty;
  job += Esc("&a5L") + "6" + Esc("&a17L") + "6" + Esc("&a29L") + "6" + Esc("9\r\n") + "\r\n\r\n";
  return job;
}();

// Started with "/lj /m3 /v7.5": top margin 3 and vertical motion index 7.5 in the LaserJet's
// initialisation; one label of two lines, one between rows, and the row of no labels that
// ends a job whose last row is full.
inline const std::string kLaserJetMarginAndMotion =
    Esc("E") + Esc("&l3E") + Esc("&l7.5C") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") +
    Esc("(s10.00h12.0v") + Esc("(s0S") + Esc("(s0B") + Esc("(s3T") + Esc("&d@") + Esc("&l3F") +
    Esc("&a5L") + "Ann Lee" + Esc("9\r\n") + Esc("&a5L") + Esc("9\r\n") + "\r\n" + "\r\n";

// LaserJet, records L0 to L24 four copies each, one across: 100 labels of six lines and two
// between, eight rows to a page of text length 64, and the form feed at the end.
inline const std::string kLaserJetHundredLabels = [] {
  std::string job = Esc("E") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
                    Esc("(s0S") + Esc("(s0B") + Esc("(s3T") + Esc("&d@") + Esc("&l64F");
  for (int n = 0; n < 25; ++n)
    for (int copy = 0; copy < 4; ++copy) {
      job += Esc("&a0L") + "L" + std::to_string(n) + Esc("9\r\n");
      for (int line = 2; line <= 6; ++line) job += Esc("&a0L") + Esc("9\r\n");
      job += "\r\n\r\n";
    }
  return job + "\r\n\r\n\f";
}();

// LaserJet landscape, 3 copies of a label of ten lines and thirty between: text length 40,
// a label to a page, and the form feed at the end.
inline const std::string kLaserJetLandscapeThreeLabels = [] {
  std::string job = Esc("E") + Esc("&l1O") + Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
                    Esc("(s0S") + Esc("(s0B") + Esc("(s3T") + Esc("&d@") + Esc("&l40F");
  const std::string gap = [] {
    std::string lines;
    for (int n = 0; n < 30; ++n) lines += "\r\n";
    return lines;
  }();
  for (int copy = 0; copy < 3; ++copy) {
    job += Esc("&a0L") + "A" + Esc("9\r\n");
    for (int line = 2; line <= 10; ++line) job += Esc("&a0L") + Esc("9\r\n");
    job += gap;
  }
  return job + gap + "\f";
}();

// Epson without a column gap, three across of width 10, a bold mark in the label: each label
// but the last padded to its width, no tab.
inline const std::string kEpsonNoColumnGap = [] {
  const std::string bold = Esc("!") + Chr(8);
  const std::string setup = Esc("@") + Esc("l") + Chr(0) + Esc("!") + Chr(0) + Esc("R") + Chr(0) +
                            Esc("D") + Chr(10) + Chr(20) + Chr(30) + Chr(0) + Esc("C") + Chr(2) +
                            Esc("N") + Chr(0) + " \b";
  return setup + "Ann" + bold + " Lee   " + "Ann" + bold + " Lee   " + "Ann" + bold + " Lee\r\n" +
         std::string(20, ' ') + "\r\n";
}();

// The Epson initialisation of a format 30 wide, six lines and two between, margin 5, column
// gap 2, style word 0x0101 (elite, italic and underlined), on the port.
inline const std::string kEpsonEliteItalicUnderlinedSetup =
    Esc("@") + Esc("l") + Chr(5) + Esc("!") + Chr(1) + Esc("R") + Chr(0) + Esc("D") + Chr(32) +
    Chr(64) + Chr(96) + Chr(0) + Esc("C") + Chr(8) + Esc("N") + Chr(2) + Esc("4") + Esc("-") +
    Chr(1) + " \b";

// The LaserJet initialisation of the same format with "/LJ /M3 /V7.5", text length 64, and of
// style word 0x0C18 (landscape italic, low byte 24) with "/LJ/V123456", text length 40.
inline const std::string kLaserJetBoldUnderlinedSetup =
    Esc("E") + Esc("&l3E") + Esc("&l7.5C") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") +
    Esc("(s10.00h12.0v") + Esc("(s0S") + Esc("(s3B") + Esc("(s3T") + Esc("&d3D") + Esc("&l64F");
inline const std::string kLaserJetLandscapeItalicSetup =
    Esc("E") + Esc("&l12345C") + Esc("&l1O") + Esc("(8U") + Esc("(s0P") + Esc("(s10.00h12.0v") +
    Esc("(s1S") + Esc("(s0B") + Esc("(s1T") + Esc("&d@") + Esc("&l40F");

// National characters: one character of another set, and the USA set again.
inline const std::string kGermanSmallU = Esc("R") + Chr(2) + Chr(125) + Esc("R") + Chr(0);
inline const std::string kPoundAndDanishO = Esc("R") + Chr(3) + Chr(35) + Esc("R") + Chr(0) +
                                            Esc("R") + Chr(4) + Chr(92) + Esc("R") + Chr(0);

// The LaserJet's string for style code 05 (12 pitch letter gothic): Roman-8 and the font,
// underline off.
inline const std::string kLaserJetLetterGothicMark = Esc("(8U") + Esc("(s0P") +
                                                     Esc("(s12.00h10.0v") + Esc("(s0S") +
                                                     Esc("(s0B") + Esc("(s2T") + Esc("&d@");

// LaserJet, twice a label of "M\x81ller" and "~05Schillerstra\xE1e" (code page 437), 20 wide
// from column 5, one line between rows: the set-up's PC-8 takes 437's u umlaut as it is;
// behind the mark, in Roman-8, sharp s is 0xDE and the next label's u umlaut 0xCF.
// The last row is full: the row of no labels ends the job.
inline const std::string kLaserJetGermanLettersAndAMark = [] {
  const std::string street = Esc("&a5L") + kLaserJetLetterGothicMark + "Schillerstra" + Chr(0xDE) +
                             "e" + Esc("9\r\n") + "\r\n";
  return Esc("E") + Esc("&l0O") + Esc("(10U") + Esc("(s0P") + Esc("(s10.00h12.0v") + Esc("(s0S") +
         Esc("(s0B") + Esc("(s3T") + Esc("&d@") + Esc("&l6F") + Esc("&a5L") + "M\x81ller" +
         Esc("9\r\n") + street + Esc("&a5L") + "M\xCFller" + Esc("9\r\n") + street + "\r\n";
}();

// The LaserJet's column prefixes of the format above: columns 5, 37, 69 and 101, and the line
// end that clears the margin.
inline const std::string kLaserJetColumnPrefixes[] = {Esc("&a5L"), Esc("&a37L"), Esc("&a69L"),
                                                      Esc("&a101L")};
inline const std::string kLaserJetLineEnd = Esc("9\r\n");

}  // namespace print_goldens
