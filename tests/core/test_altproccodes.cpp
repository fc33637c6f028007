/*
 * Checks the conversions of core/altproccodes.h that prepare text for other consumers: printer
 * bytes, plain letters, XML and scrambled settings. Input is UTF-8, so one character may take
 * several bytes and has to become a single output character. Only scrambling depends on outside
 * state, the key in ZERIB_SCRAMBLE_KEY, and only its result has to turn back into the exact input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproccodes.h"
#include "environmentvalue.h"

using namespace zerib;
using namespace zerib::core;

namespace {

struct LetterCase {
    const char* letter;
    unsigned char cp852;
};

class PrinterCodePage : public ::testing::TestWithParam<LetterCase> {};

TEST_P(PrinterCodePage, GivesEachHungarianLetterItsDosByte) {
    // The neighbours x and y reveal a leftover or swallowed byte when a multi-byte letter shrinks
    // to one.
    const std::string text = std::string("x") + GetParam().letter + "y";
    EXPECT_EQ(HungarianToCP852(text), std::string("x") + char(GetParam().cp852) + "y")
        << GetParam().letter;
}

INSTANTIATE_TEST_SUITE_P(
    Letters, PrinterCodePage,
    ::testing::Values(LetterCase{"á", 0xA0}, LetterCase{"é", 0x82}, LetterCase{"í", 0xA1},
                      LetterCase{"ó", 0xA2}, LetterCase{"ö", 0x94}, LetterCase{"ő", 0x8B},
                      LetterCase{"ú", 0xA3}, LetterCase{"ü", 0x81}, LetterCase{"ű", 0xFB},
                      LetterCase{"Á", 0xB5}, LetterCase{"É", 0x90}, LetterCase{"Í", 0xD6},
                      LetterCase{"Ó", 0xE0}, LetterCase{"Ö", 0x99}, LetterCase{"Ő", 0x8A},
                      LetterCase{"Ú", 0xE9}, LetterCase{"Ü", 0x9A}, LetterCase{"Ű", 0xEB}));

TEST(PrinterCodePage, KeepsAsciiControlCodesAndFrames) {
    // The literal is split after the escape code because E is a hex digit and would otherwise be
    // read as part of it.
    EXPECT_EQ(HungarianToCP852("\x1B"
                               "E Ár: 12,5\r\n"),
              "\x1B"
              "E \xB5r: 12,5\r\n");
    EXPECT_EQ(HungarianToCP852("┬─│"), "\xC2\xC4\xB3");
    EXPECT_EQ(HungarianToCP852("5 €"), "5 ?");
}

TEST(PlainLetters, AccentsGoAndUnknownCharactersBecomeA) {
    EXPECT_EQ(StripAccents("Árvíztűrő tükörfúrógép"), "Arvizturo tukorfurogep");
    EXPECT_EQ(StripAccents("ŐÚÜŰÉÍÓÖ"), "OUUUEIOO");
    EXPECT_EQ(StripAccents("a.b,c-d/e(f)g;h\"i:j|k 09"), "a.b,c-d/e(f)g;h\"i:j|k 09");
    // Underscore and question mark are replaced too, although they are ASCII. Each unknown
    // character gives one A, whatever its length in bytes.
    EXPECT_EQ(StripAccents("x_y?€ñ"), "xAyAAA");
    EXPECT_EQ(StripAccents("ôľśĆŁµë"), "ouuauau");
}

// Escaping the ampersand later would escape the entities just made. Undoing it first turns
// &amp;lt; into &lt; and then into <, so unescaping is not an exact inverse. The flag also turns a
// decimal comma into a dot.
TEST(XmlEscapes, EscapeAmpersandFirstAndUndoItFirst) {
    EXPECT_EQ(XmlEscape("a&b<c>'d\"", false), "a&amp;b&lt;c&gt;&apos;d&quot;");
    EXPECT_EQ(XmlEscape("1,5 <", true), "1.5 &lt;");
    EXPECT_EQ(XmlEscape("1,5", false), "1,5");
    EXPECT_EQ(XmlEscape("", true), "");
    // An entity already present is escaped again and comes back as the character.
    EXPECT_EQ(XmlEscape("&lt;", false), "&amp;lt;");
    EXPECT_EQ(XmlUnescape("&amp;lt;"), "<");
    EXPECT_EQ(XmlUnescape("a&amp;b&lt;c&gt;&apos;d&quot;"), "a&b<c>'d\"");
}

TEST(Scrambling, GivesBackTheTextAndHidesIt) {
    for (const std::string& text : std::vector<std::string>{
             "ftp.zerib.hu", "Jelszó: 9~ \"x\" 'y'", "", "felhasználó_01", std::string(50, 'a')}) {
        const std::string hidden = ScrambleText(text);
        EXPECT_EQ(UnscrambleText(hidden), text);
        EXPECT_EQ(hidden.size(), text.size());
        // Very short texts are exempt, since an empty one cannot differ from its result.
        if (text.size() > 3) {
            EXPECT_NE(hidden, text);
        }
        for (char c : hidden) {
            // The cast matters where char is signed: bytes from 0x80 up would be negative and
            // wrongly be held to the printable range.
            if (static_cast<unsigned char>(c) < 0x80) {
                EXPECT_TRUE(c >= ' ' && c <= '~') << text;
            }
        }
    }
}

TEST(Scrambling, TheKeyIsASettingOfTheInstallation) {
    const std::string withDefault = ScrambleText("Titok 42!");
    // Has to come after the first call, which uses the key in force before, and stay alive for the
    // unscrambling below. The differing results show that the key is read again after the change.
    test::EnvironmentValue key("ZERIB_SCRAMBLE_KEY", "masik kulcs");
    const std::string withOwnKey = ScrambleText("Titok 42!");
    EXPECT_NE(withOwnKey, withDefault);
    EXPECT_EQ(UnscrambleText(withOwnKey), "Titok 42!");
}

}  // namespace
