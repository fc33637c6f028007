#include "exchange/receivedyear.h"

#include "core/dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

constexpr const char* kStoredVersions =
    "select count(*) from FORGFEJ where TIPUS = :tipus and BIZONYLAT = :bizonylat";

std::string refusalText(const std::string& year, const std::string& workingYear,
                        const std::string& type, const std::string& number) {
    return "A(z) " + year + ". évi bizonylat (" + type + " " + number +
           ") nem fogadható: a(z) " + year + ". év ezen a telephelyen már le van zárva (munkaév: " +
           workingYear + "), a mozgása egyik év készletébe sem kerülne be. Egyeztessen a küldő "
           "telephellyel!";
}

// A year of four digits before the working year; years of another shape compare as texts of
// one length only.
bool closedYear(const std::string& year, const std::string& workingYear) {
    return year.size() == workingYear.size() && !year.empty() && year < workingYear;
}

}  // namespace

ReceivedDocumentYears::ReceivedDocumentYears(core::Td& td)
    : td_(td), workingYear_(text::trim(td.WorkingYear)) {}

bool ReceivedDocumentYears::storedHere(const Key& key) {
    db::Statement s(td_.db1, kStoredVersions);
    s.setParam("tipus", std::get<0>(key));
    s.setParam("bizonylat", std::get<1>(key));
    s.open();
    const bool stored = s.fetch() && s.value(0).asInteger() > 0;
    s.close();
    return stored;
}

std::string ReceivedDocumentYears::refusal(const ScriptCommand& command) {
    if (command.kind != ScriptCommand::Kind::Insert) return {};
    const Key key{text::trim(command.valueOf("TIPUS")), text::trim(command.valueOf("BIZONYLAT")),
                  text::trim(command.valueOf("VERZIO"))};
    std::string year;
    if (command.table == "FORGFEJ") {
        year = text::trim(command.valueOf("EV"));
        // A later version of a document this site holds stays with its earlier ones.
        if (!closedYear(year, workingYear_) || storedHere(key)) return {};
        refused_[key] = year;
    } else if (const auto found = refused_.find(key); found != refused_.end()) {
        year = found->second;
    } else {
        return {};
    }
    return refusalText(year, workingYear_, std::get<0>(key), std::get<1>(key));
}

}  // namespace zerib::exchange
