// The picking list over several pages: a comment of two lines prints under the first page's
// header only.

#include <gtest/gtest.h>

#include "layoutfixture.h"
#include "printing/ui/qr_vkom.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

class VkomPages : public test::LayoutFixture {};

TEST_F(VkomPages, TwoLineCommentOnFirstPageOnly) {
    std::vector<test::DocLine> lines(60, {.article = "A001", .quantity = 1});
    test::insertDocument(
        td, {.type = "EBF", .number = "F000011", .comment = "Hívja előtte", .origin = "Webáruház"},
        lines);
    Tqrvkom l{td};
    l.DocTypeCode = "EBF";
    l.DocNumber = "F000011";
    l.DocVersion = 1;
    const report::PreparedReport pages = l.prepare();
    ASSERT_GT(pages.pages.size(), 1u);
    Strings first;
    for (const report::TextItem* item : pages.pages[0].textsOf("m_komment"))
        first.push_back(item->text);
    EXPECT_EQ(first, (Strings{"Hívja előtte", "Webáruház"}));
    for (std::size_t p = 1; p < pages.pages.size(); ++p)
        EXPECT_TRUE(pages.pages[p].textsOf("m_komment").empty()) << p;
}

}  // namespace
}  // namespace zerib::printing
