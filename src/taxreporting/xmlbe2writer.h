#pragma once

#include <pugixml.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::core {
class Td;
}

// The tree of the VAT return's data file and its text: the form-filling program's layout
// (declaration, one element a line, CR LF) in the Windows code page 1250. Which identifier a
// named field gets comes from ANYK_DEF; the writer remembers the fields it could not place.
namespace zerib::taxreporting {

inline constexpr const char* kAnykDefSql =
    "Select * from ANYK_DEF where NYOMTATVANY = :nyomtatvany and MEZONEV = :mezonev"
    " and LAP = :lap and EV = :ev";

inline constexpr const char* kFormImportNamespace = "http://www.apeh.hu/abev/nyomtatvanyok/2005/01";

// A value holds a character that the code page of the file cannot hold; what() is the message
// for the user, naming the value.
class UnwritableTextError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The header of one sheet (nyomtatvanyinformacio).
struct SheetHeader {
    std::string FormId;  // nyomtatvanyazonosito
    std::string Version;
    std::string CompanyName;
    std::string TaxNumber;
    bool Partner = false;  // a partner sheet names its partner
    std::string PartnerName;
    std::string PartnerId;
    std::string From;  // "yyyymmdd"
    std::string To;
};

class ReturnXmlWriter {
  public:
    ReturnXmlWriter(core::Td& td, std::string year);

    // Starts a sheet; its fields follow under the form key (yy + "65A" or "65M").
    void OpenSheet(const SheetHeader& header, std::string formKey);
    void SetPageKey(std::string pageKey) { pageKey_ = std::move(pageKey); }
    // The number of a repeated page, put where an identifier holds "XXXX".
    void SetPageCounter(std::string counter) { pageCounter_ = std::move(counter); }

    // The field's line, under the identifier ANYK_DEF gives for the current form key, page key
    // and year. An empty value writes nothing; a field without exactly one identifier is
    // remembered (Unplaced) instead.
    void WriteField(std::string_view FieldName, std::string_view Value);
    // <Name>Value</Name> under parent; nothing for an empty value.
    void WriteInfoElement(pugi::xml_node parent, std::string_view Name, std::string_view Value);

    // The fields left out, each once: name, page key and form key.
    const std::vector<std::string>& Unplaced() const { return unplaced_; }

    // The file's bytes.
    std::string FileContent() const;

  private:
    // The identifiers found for a form key, page key and field name.
    const std::vector<std::string>& identifiers(std::string_view name);

    core::Td& td_;
    std::string year_;
    std::string formKey_;
    std::string pageKey_;
    std::string pageCounter_;
    pugi::xml_document doc_;
    pugi::xml_node root_;
    pugi::xml_node fields_;
    std::map<std::string, std::vector<std::string>> lookups_;
    std::vector<std::string> unplaced_;
};

}  // namespace zerib::taxreporting
