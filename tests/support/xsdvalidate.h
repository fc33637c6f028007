#pragma once
// Validation of XML files against the tax authority's schemas by libxml2, the oracle of every
// XML file the program writes.

#include <filesystem>
#include <string>

namespace zerib::test {

// The schemas copied into the test fixtures ("online-invoice-3.0" and its samples).
std::filesystem::path taxSchemaFolder();
std::filesystem::path taxSampleFolder();

struct XsdResult {
    bool schemaLoaded = false;  // false: the schema itself could not be read or compiled
    bool valid = false;
    std::string errors;  // libxml2's messages, one a line
};

// Validates the file against the schema file (its imports are found beside it).
XsdResult validateAgainstXsd(const std::filesystem::path& xml, const std::filesystem::path& xsd);

}  // namespace zerib::test
