// The delivery note's rules without drawing: the delivery address it prints, the discount
// cell of a line and the cash discount taken off the gross total; the picking list's comment.

#include <gtest/gtest.h>

#include "platform/text/numberformat.h"
#include "printing/stockmovements.h"
#include "printing/vkom.h"
#include "printing/vszallev.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

// The site's address wins whenever there is one; the mailing address follows if it names a town,
// and the document's own address is the last resort.
TEST(DeliveryNoteRules, AddressOfSiteElseMailingElseDocument) {
    const PostalAddress site{"1111", "Budapest", "Telep u. 1."};
    const PostalAddress mailing{"2222", "Győr", "Posta u. 2."};
    const PostalAddress document{"3333", "Pécs", "Fő u. 3."};
    // Postal code and street are filled in, so only the empty town can make the choice pass over
    // this address.
    const PostalAddress noMailingTown{"4444", "", "Üres u. 4."};
    struct Case {
        const char* name;
        std::optional<PostalAddress> site;
        PostalAddress mailing;
        PostalAddress expected;
    };
    const Case cases[] = {
        {"site", site, mailing, site},
        {"mailing", std::nullopt, mailing, mailing},
        {"document", std::nullopt, noMailingTown, document},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DeliveryAddressOf(c.site, c.mailing, document), c.expected);
    }
    // Postal code and town share a line with a comma between them; the street gets its own.
    EXPECT_EQ(DeliveryAddressLines(site), (Strings{"1111, Budapest", "Telep u. 1."}));
}

TEST(DeliveryNoteRules, DiscountCell) {
    text::setNumberFormat({'.', ' '});
    struct Case {
        const char* printed;
        double second;
        const char* expected;
    };
    // A joined cell carries one percent sign at its end: "5%" and 3 give "5+3%". A printed "0.5%"
    // is treated like zero and dropped, while "12.5%" alone keeps its decimal.
    const Case cases[] = {
        {"5%", 3, "5+3%"}, {"0%", 3, "3%"},   {"", 3, "3%"},         {"0%", 0, ""},
        {"0.5%", 0, ""},   {"0.5%", 3, "3%"}, {"12.5%", 0, "12.5%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printed) + " / " + std::to_string(c.second));
        EXPECT_EQ(ConsignmentDiscountText(c.printed, c.second), c.expected);
    }
}

TEST(DeliveryNoteRules, CashDiscountRoundsHalfAwayFromZero) {
    struct Case {
        double percent;
        long double gross;
        CashDiscount expected;
    };
    // The total is the gross plus the already rounded discount, 1010 - 25 = 985, so the printed
    // figures add up. The discount has the opposite sign to the gross, hence +30 on a negative
    // total.
    const Case cases[] = {
        {2, 10000, {-200, 9800}},
        {2.5, 1010, {-25, 985}},  // 25.25
        {1, 250, {-3, 247}},      // 2.5 rounds away from zero, not to the even 2
        {3, -1000, {30, -970}},   // a returned note's negative total
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(CashDiscountOf(c.percent, c.gross), c.expected);
    }
    // In a currency with cents: 2 % of 279.40 is 5.588.
    const CashDiscount cents = CashDiscountOf(2, 279.4L, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(cents.discount), -5.59);
    EXPECT_DOUBLE_EQ(static_cast<double>(cents.total), 273.81);
}

TEST(PickingListRules, CommentLinesSkipBlanks) {
    EXPECT_EQ(PickingCommentLines("Hívja előtte", "", "Web"), (Strings{"Hívja előtte", "Web"}));
    // A comment of one blank counts as empty, so it leaves no blank line above the closing
    // comment.
    EXPECT_EQ(PickingCommentLines(" ", "Zárás", ""), (Strings{"Zárás"}));
    EXPECT_TRUE(PickingCommentLines("", "", "").empty());
}

}  // namespace
}  // namespace zerib::printing
