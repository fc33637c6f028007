/*
 * Builds the form-filling program's XML as a tree in memory and turns it into bytes at the end. A
 * caller opens a sheet and sets the page key before it writes fields, since the form key, page key
 * and year together decide which identifier a field name gets. Lookups are remembered, so a name
 * that recurs on many pages is queried once. Every text is checked against the file's code page on
 * its way into the tree, which lets the final conversion run without losses.
 */
#include "xmlbe2writer.h"

#include <algorithm>
#include <sstream>

#include "navxmldata.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

constexpr const char* kPageMark = "XXXX";

// The text layer turns a character the code page lacks into "?"; a value is checked before it
// goes into the tree, so that nothing is replaced without the user knowing.
std::string checkedText(std::string_view value) {
    // The check is a round trip: a character missing from the code page comes back as "?" and the
    // texts differ, while a question mark the user really typed comes back equal and passes.
    const std::string bytes = text::fromUtf8(value, text::CodePage::Windows1250);
    if (text::toUtf8(bytes, text::CodePage::Windows1250) != value)
        throw UnwritableTextError(
            "Az alábbi érték olyan karaktert tartalmaz, amely a fájl kódlapján (windows-1250) "
            "nem írható le, ezért a fájl nem készült el:\n" +
            std::string(value));
    return std::string(value);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text. Turning "\n" into "\r\n" would otherwise find
    // the same line feed again and never end. The text searched for must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

ReturnXmlWriter::ReturnXmlWriter(core::Td& td, std::string year) : td_(td), year_(std::move(year)) {
    pugi::xml_node declaration = doc_.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // This names the encoding FileContent converts to; the two must stay the same.
    declaration.append_attribute("encoding") = "windows-1250";
    root_ = doc_.append_child("nyomtatvanyok");
    root_.append_attribute("xmlns") = kFormImportNamespace;
}

// From here on fields go to the new sheet, and nothing can be added to an earlier one. The page
// key and page counter stay as they were until the caller sets them.
void ReturnXmlWriter::OpenSheet(const SheetHeader& header, std::string formKey) {
    formKey_ = std::move(formKey);
    pugi::xml_node sheet = root_.append_child("nyomtatvany");
    pugi::xml_node info = sheet.append_child("nyomtatvanyinformacio");
    // Written directly, so this element is there even for an empty id, whereas WriteInfoElement
    // leaves empty ones out.
    info.append_child("nyomtatvanyazonosito")
        .append_child(pugi::node_pcdata)
        .set_value(checkedText(header.FormId).c_str());
    WriteInfoElement(info, "nyomtatvanyverzio", header.Version);
    pugi::xml_node taxpayer = info.append_child("adozo");
    WriteInfoElement(taxpayer, "nev", header.CompanyName);
    WriteInfoElement(taxpayer, "adoszam", header.TaxNumber);
    if (header.Partner) {
        pugi::xml_node partner = info.append_child("albizonylatazonositas");
        WriteInfoElement(partner, "megnevezes", header.PartnerName);
        WriteInfoElement(partner, "azonosito", header.PartnerId);
    }
    pugi::xml_node period = info.append_child("idoszak");
    WriteInfoElement(period, "tol", header.From);
    WriteInfoElement(period, "ig", header.To);
    fields_ = sheet.append_child("mezok");
}

const std::vector<std::string>& ReturnXmlWriter::identifiers(std::string_view name) {
    // The line feeds keep the three parts apart, so that different splits of the same letters do
    // not share a key. The year is fixed for the writer and needs no place in it.
    const std::string key = formKey_ + '\n' + pageKey_ + '\n' + std::string(name);
    auto found = lookups_.find(key);
    if (found != lookups_.end()) return found->second;
    std::vector<std::string> ids;
    for (const NavRow& row : readRows(td_, kAnykDefSql,
                                      {{"nyomtatvany", db::Value(formKey_)},
                                       {"mezonev", db::Value(name)},
                                       {"lap", db::Value(pageKey_)},
                                       {"ev", db::Value(year_)}}))
        ids.push_back(row.trimmed("EAZON"));
    // Names without any row are remembered too. The returned reference stays good as the map
    // grows, because std::map does not move its elements.
    return lookups_.emplace(key, std::move(ids)).first->second;
}

void ReturnXmlWriter::WriteField(std::string_view FieldName, std::string_view Value) {
    const std::string value = text::trim(Value);
    // Empty values leave before the lookup, so a field with nothing to write is never reported as
    // unplaced.
    if (value.empty()) return;
    const std::vector<std::string>& ids = identifiers(FieldName);
    if (ids.size() != 1) {
        const std::string entry = std::string(FieldName) + " (lap: " + pageKey_ +
                                  ", nyomtatvány: " + formKey_ + ", " +
                                  (ids.empty() ? "nincs sora" : "több sora") + ")";
        // The entry holds no page number, so a field missing on each of twenty repeated pages is
        // listed once.
        if (std::find(unplaced_.begin(), unplaced_.end(), entry) == unplaced_.end())
            unplaced_.push_back(entry);
        return;
    }
    // Only the identifier carries the page number; a value that happens to hold the mark
    // is written as it is.
    const std::string id =
        pageCounter_.empty() ? ids.front() : replaceAll(ids.front(), kPageMark, pageCounter_);
    pugi::xml_node field = fields_.append_child("mezo");
    field.append_attribute("eazon") = checkedText(id).c_str();
    field.append_child(pugi::node_pcdata).set_value(checkedText(value).c_str());
}

void ReturnXmlWriter::WriteInfoElement(pugi::xml_node parent, std::string_view Name,
                                       std::string_view Value) {
    const std::string value = text::trim(Value);
    if (value.empty()) return;
    parent.append_child(std::string(Name).c_str())
        .append_child(pugi::node_pcdata)
        .set_value(checkedText(value).c_str());
}

std::string ReturnXmlWriter::FileContent() const {
    std::ostringstream out;
    // The tree is saved as UTF-8 with bare line feeds, and the next line turns these into CR LF
    // before converting the whole text to the code page. The empty indent puts elements on their
    // own lines without leading blanks.
    doc_.save(out, "", pugi::format_indent, pugi::encoding_utf8);
    return text::fromUtf8(replaceAll(out.str(), "\n", "\r\n"), text::CodePage::Windows1250);
}

}  // namespace zerib::taxreporting
