#pragma once
// Invoices written straight into a fresh demo database, their data files written by the
// online-invoice writer into the exchange folder, read back and validated against the tax
// authority's schema.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "navonlinefixture.h"
#include "platform/db/value.h"

namespace zerib::test {

using Columns = std::vector<std::pair<std::string, db::Value>>;

// A document version: its header columns over the defaults of a domestic forint invoice to
// the demo customer, and its lines over the defaults of two pieces of a 27 % article.
struct TestDoc {
    TestDoc(std::string type, std::string number, Columns head = {},
            std::vector<Columns> lines = {Columns{}}, std::vector<Columns> endItems = {})
        : type(std::move(type)),
          number(std::move(number)),
          head(std::move(head)),
          lines(std::move(lines)),
          endItems(std::move(endItems)) {}

    std::string type;
    std::string number;
    Columns head;
    std::vector<Columns> lines;
    std::vector<Columns> endItems;
};

// Column value of the list, or nullptr.
const db::Value* columnIn(const Columns& columns, const std::string& name);

class NavXmlTest : public NavOnlineTest {
  protected:
    NavXmlTest();

    void insertRow(const std::string& table, const Columns& columns);
    void insertDoc(const TestDoc& doc);
    // The cancelling document of the stored one: STORNOJEL "S", the original marked "X".
    TestDoc stornoOf(const TestDoc& doc, const std::string& number);

    // Writes the file of the version; the path it should be found at in the exchange folder.
    std::filesystem::path write(const std::string& type, const std::string& number,
                                const std::string& kind, int version = 1, bool annul = false);
    // Asserts that the file exists, validates and states true figures (navxmlfigures.h): its
    // summaries are the sums of its lines and its totals those of the version written last;
    // returns it loaded.
    void loadValid(const std::filesystem::path& file, pugi::xml_document& doc);
    // The text of the first node the path finds (pugixml XPath, names with their prefixes).
    static std::string at(const pugi::xml_document& doc, const std::string& xpath);
    static std::vector<std::string> all(const pugi::xml_document& doc, const std::string& xpath);

    int pendingRows(const std::string& type, const std::string& number);

  private:
    // The version write() wrote last, whose stored header the file's totals are checked on.
    std::string writtenType_, writtenNumber_;
    int writtenVersion_ = 0;
};

}  // namespace zerib::test
