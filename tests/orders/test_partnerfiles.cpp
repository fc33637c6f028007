/*
 * Checks the two partner file calls, which hand their work to routines registered in a shared
 * services object. With no routine registered, each call tells the user so and returns its own
 * value for nothing done; with one registered, the arguments and the result pass through
 * unchanged. The tests overwrite that shared object, so the fixture puts its earlier content back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datfixture.h"
#include "documents/docexchange.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

class PartnerFilesTest : public test::TdFixture {
  protected:
    // The second test's routines capture its local variables, so they must not stay registered
    // once it has ended.
    ~PartnerFilesTest() override { documentExchangeServices() = saved_; }
    std::vector<std::string> headers() {
        return column("select TIPUS || ' ' || BIZONYLAT from FORGFEJ order by 1");
    }

  private:
    // Copied while the fixture is built, before a test body can change the services.
    DocumentExchangeServices saved_ = documentExchangeServices();
};

TEST_F(PartnerFilesTest, WithoutDataExchangeNothingIsWrittenOrRead) {
    // Empties every routine, whatever was registered before.
    documentExchangeServices() = {};
    const std::vector<std::string> before = headers();
    EXPECT_EQ(ExportDocumentForPartner(td, "EBR", "R1", 1, 0, false), kPartnerExportNothingWritten);
    EXPECT_EQ(ImportPartnerDocument(td, "EBR", "VREND", true), "-");
    // One message for each of the two calls.
    EXPECT_EQ(messages, (std::vector<std::string>{"Ez a funkció még nem érhető el.",
                                                  "Ez a funkció még nem érhető el."}));
    EXPECT_EQ(headers(), before);
}

TEST_F(PartnerFilesTest, RegisteredRoutinesGetTheCallersArguments) {
    std::string seen;
    documentExchangeServices().ExportDocumentForPartner = [&](core::Td&, const std::string& type,
                                                              const std::string& number,
                                                              int version, int mode, bool own) {
        seen = type + " " + number + " " + std::to_string(version) + " " + std::to_string(mode) +
               " " + (own ? "own" : "partner");
        return 3;
    };
    documentExchangeServices().ImportPartnerDocument = [&](core::Td& desk, const std::string& type,
                                                           const std::string& module, bool convert,
                                                           const core::SourceConsumption& consume) {
        seen += " | " + type + " " + module + " " + (convert ? "convert" : "keep");
        // The first import below passes no consumption, so the routine has to test for an empty
        // one before calling it.
        if (consume.consume) consume.consume(desk, {type, "R7", ""});
        return std::string("R7");
    };
    EXPECT_EQ(ExportDocumentForPartner(td, "EBR", "R1", 2, 1, true), 3);
    EXPECT_EQ(ImportPartnerDocument(td, "EBR", "VREND", false), "R7");
    // What the document consumes reaches the import, for the entry's store to run.
    core::SourceConsumption consumption;
    consumption.consume = [&](core::Td&, const core::StoringDocument& made) {
        seen += " consumed by " + made.type + " " + made.number;
    };
    EXPECT_EQ(ImportPartnerDocument(td, "BBS", "BEVSZLEV", true, consumption), "R7");
    // The calls in order: only the last import was given a consumption, so only its entry ends
    // with "consumed by".
    EXPECT_EQ(seen, "EBR R1 2 1 own | EBR VREND keep | BBS BEVSZLEV convert consumed by BBS R7");
    EXPECT_TRUE(messages.empty());
}

}  // namespace
