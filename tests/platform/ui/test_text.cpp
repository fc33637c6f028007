/*
 * Checks two text conversions that need no window: form filter strings into Qt file filters, and
 * numbers into edit text and back. The first is driven by a table of cases, the second by a round
 * trip that takes the separator from the workstation instead of fixing one.
 */
#include <gtest/gtest.h>

#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"

using namespace zerib::ui;

TEST(FileFilter, FormsFiltersBecomeQtFiltersMatchingEitherCase) {
    struct Case {
        const char* filter;
        const char* expected;
    };
    // Input comes in pairs of description and pattern. A pattern is followed by its other-case
    // form, so "*.xml" gives "*.xml *.XML", and a blank before the bar is dropped.
    const Case cases[] = {
        {"Excel fájl|*.XLSX|Escel fájl régi|*.XLS",
         "Excel fájl (*.XLSX *.xlsx);;Escel fájl régi (*.XLS *.xls)"},
        {"Szöveges állomány |*.RTF", "Szöveges állomány (*.RTF *.rtf)"},
        {"XML fájl|*.xml", "XML fájl (*.xml *.XML)"},
        {"Tábla|FEJ_EBN*.DBF;*.dbf", "Tábla (FEJ_EBN*.DBF fej_ebn*.dbf *.dbf *.DBF)"},
        {"Minden fájl|*.*", "Minden fájl (*)"},
        // A description without its pattern is no filter line.
        {"Csonka", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qtFileFilter(c.filter), c.expected) << c.filter;
}

TEST(NumberText, TypedNumbersRoundTripWithTheWorkstationsSeparator) {
    const QString shown = numberEditText("-1234567.25");
    // With a comma as separator this reads "-1234567,25": the edit text has no thousands grouping.
    EXPECT_EQ(shown, QStringLiteral("-1234567") + decimalSeparator() + QStringLiteral("25"));
    EXPECT_EQ(numberFromTyped(shown), "-1234567.25");
    // Blanks group thousands on the screen; they are no part of the number.
    EXPECT_EQ(
        numberFromTyped(QStringLiteral("1 234 567") + decimalSeparator() + QStringLiteral("5")),
        "1234567.5");
}
