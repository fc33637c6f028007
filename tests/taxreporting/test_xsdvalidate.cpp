/*
 * Runs validateAgainstXsd on good samples, on a damaged copy and with an absent schema, so that a
 * document's failure stays distinct from a schema that did not load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tempdir.h"
#include "xsdvalidate.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

// The validator is the oracle of every data file, so it is checked on the authority's own
// samples first: all of them pass, and one that lost a required element fails.
TEST(XsdValidate, AcceptsEveryAuthoritySampleAndRejectsABrokenOne) {
    const fs::path xsd = test::taxSchemaFolder() / "invoiceData.xsd";
    int samples = 0;
    for (const auto& entry : fs::directory_iterator(test::taxSampleFolder())) {
        SCOPED_TRACE(entry.path().filename().string());
        const test::XsdResult result = test::validateAgainstXsd(entry.path(), xsd);
        // Checked before valid, since without a schema the verdict says nothing about the sample.
        ASSERT_TRUE(result.schemaLoaded) << result.errors;
        EXPECT_TRUE(result.valid) << result.errors;
        ++samples;
    }
    // An empty or incomplete folder would otherwise let the loop pass unnoticed.
    EXPECT_EQ(samples, 30);

    std::ifstream in(test::taxSampleFolder() / "Belfoldi termekertekesites.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string broken =
        std::regex_replace(text.str(), std::regex("<invoiceNumber>[^<]*</invoiceNumber>"), "");
    // Had the pattern matched nothing, the unchanged sample would be tested as the broken one.
    ASSERT_NE(broken, text.str());
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // validation.
    std::ofstream(dir / "broken.xml") << broken;
    const test::XsdResult result = test::validateAgainstXsd(dir / "broken.xml", xsd);
    ASSERT_TRUE(result.schemaLoaded);
    EXPECT_FALSE(result.valid);
    // The error must name the removed element, so a rejection for another reason does not count.
    EXPECT_NE(result.errors.find("invoiceNumber"), std::string::npos) << result.errors;
}

TEST(XsdValidate, ASchemaThatCannotBeLoadedIsReportedAsSuch) {
    const test::XsdResult result =
        test::validateAgainstXsd(test::taxSampleFolder() / "Belfoldi termekertekesites.xml",
                                 test::taxSchemaFolder() / "missing.xsd");
    EXPECT_FALSE(result.schemaLoaded);
    EXPECT_FALSE(result.valid);
}

}  // namespace
