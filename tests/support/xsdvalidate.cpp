/*
 * Checks an XML file against an XSD with libxml2: the schema is compiled first, then the file is
 * validated, and the messages of both steps gather in one string. The result tells a schema that
 * did not load from a file that does not conform.
 */
#include "xsdvalidate.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace zerib::test {

namespace {

// libxml2 calls this with the pointer registered beside it, here the result's error string. A
// message longer than 1023 characters is cut.
void collectError(void* context, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<std::string*>(context)->append(buffer);
}

}  // namespace

std::filesystem::path taxSchemaFolder() {
    return std::filesystem::path(ZERIB_TAX_FIXTURES) / "online-invoice-3.0";
}

std::filesystem::path taxSampleFolder() {
    return std::filesystem::path(ZERIB_TAX_FIXTURES) / "online-invoice-3.0-samples";
}

XsdResult validateAgainstXsd(const std::filesystem::path& xml, const std::filesystem::path& xsd) {
    XsdResult result;
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
        xmlSchemaNewParserCtxt(xsd.string().c_str()), xmlSchemaFreeParserCtxt);
    if (!parser) return result;
    // Set before parsing, so that the schema's own errors are collected too.
    xmlSchemaSetParserErrors(parser.get(), collectError, collectError, &result.errors);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()),
                                                                xmlSchemaFree);
    if (!schema) return result;
    result.schemaLoaded = true;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
        xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidErrors(validator.get(), collectError, collectError, &result.errors);
    // Zero means valid; both a positive error code and -1 for an internal failure count as not
    // valid.
    result.valid = xmlSchemaValidateFile(validator.get(), xml.string().c_str(), 0) == 0;
    return result;
}

}  // namespace zerib::test
