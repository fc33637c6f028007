#pragma once
// Customer quotes of the demo company typed in the entry by their owners at their sites and
// stored by the entry store (storedhistory.h), each under a label of the test's own: in euros
// at 400 with three lines priced as the line entry prices them, a header text typed in the
// long-text editor and two end-value items (SZK +5.00 and ENG -1.00) typed in the end-value
// form; the rows read back from Firebird.

#include <string>
#include <utility>
#include <vector>

#include "documents/bizfeltexts.h"
#include "ordersfixture.h"

namespace zerib::test {

struct QuoteDoc {
    std::string label;
    std::string site = "01";  // the workstation's site; none (a single-site installation) empty
    std::string owner = "ADM";
    std::string currency = "EUR";
    double rate = 400;
    // At list prices in the quote's currency, each at its article's VAT: A001 and B001 with
    // stock in warehouse 1, K001 (5 %) with none there.
    std::vector<EntryLine> lines = {
        {.article = "A001", .quantity = 2, .price = 2.5, .articleVat = true},
        {.article = "K001", .quantity = 1, .price = 1, .articleVat = true},
        {.article = "B001", .quantity = 5, .price = 0.5, .articleVat = true}};
    // Further header columns as typed in the header panel.
    std::vector<std::pair<std::string, std::string>> columns{};
    int version = 1;  // a later version of the labelled quote when above 1
};

class QuotesFixture : public OrdersFixture {
  protected:
    using Quote = QuoteDoc;

    // The quote (or the labelled quote's next version) typed by its owner at a workstation of
    // its site and stored; its number, kept under its label. The session is as before
    // afterwards.
    std::string quote(const QuoteDoc& q) {
        const std::string user = td.LoginUserCode, site = td.SiteCode;
        StoredDocuments docs(td);
        td.LoginUserCode = q.owner;
        td.SiteCode = q.site;
        // The workstation's site brings its letter into the numbers; one without a site has
        // none.
        if (q.site.empty())
            td.q_sz_thely.Close();
        else
            td.q_sz_thely.Locate("KOD", q.site);
        EntryHeader header{.type = "EBA",
                           .columns = {{"DEVIZANEM", q.currency},
                                       {"ARFOLYAM", std::to_string(q.rate)},
                                       {"KOMMENT", "Ajánlat " + q.label}}};
        header.columns.insert(header.columns.end(), q.columns.begin(), q.columns.end());
        header.inEntry = [this](EntryStore& entry) {
            headerText(entry, "Szállítás két héten belül");
            // Typed in this order, so that the first item stored is not the one with the lowest
            // code.
            StoreEndValueItem(td, entry, "SZK", "+", "5");
            StoreEndValueItem(td, entry, "ENG", "-", "1");
        };
        const std::string number = q.version > 1
                                       ? docs.storeVersion(header, no(q.label), q.version, q.lines)
                                       : docs.store(header, q.lines);
        if (q.version == 1) labelled.add(number, q.label);
        td.LoginUserCode = user;
        td.SiteCode = site;
        if (!td.q_sz_thely.Active()) core::Td::ReopenQuery(td.q_sz_thely);
        td.q_sz_thely.Locate("KOD", site);
        return number;
    }
    std::string quote(const std::string& label) { return quote(QuoteDoc{.label = label}); }

    // The header text typed in the long-text editor of the document in entry and stored by its
    // "OK".
    void headerText(EntryStore& entry, const std::string& text) {
        const documents::LongTextKey key{
            entry.doc.docType, entry.doc.tempNumber,
            static_cast<int>(entry.header.FieldByName("VERZIO").AsInteger())};
        const documents::LongTextStart start =
            documents::StartingLongText(td, key, {entry.doc.docType, "", 1});
        documents::StoreLongText(td, key, {text}, start.stored);
    }
    // The session's working year, the demo company's (the year its database was made): the
    // quotes are stored in it.
    const std::string year = td.WorkingYear;
};

}  // namespace zerib::test
