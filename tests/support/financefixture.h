#pragma once
// The finance data module on a fresh copy of the demo database, registered behind the core's
// open-balance interface, with helpers that store documents and finance items as the
// documents' store and the finance writers leave them.

#include <memory>
#include <optional>
#include <string>

#include "datfixture.h"
#include "finance/pdat.h"

namespace zerib::test {

// A stored document header; a forint invoice paid by transfer ("2") by default.
struct FinDoc {
    std::string tipus = "EBN";
    std::string bizonylat{};
    int verzio = 1;
    std::string aktiv = "I";
    std::string devizanem = "HUF";
    double brutto = 0;     // gross in forints
    double bruttoert = 0;  // gross in the document's currency
    double arfolyam = 1;
    double eloleg = 0;
    double sconto = 0;
    std::string fizmod = "2";
    std::string alapbizsz{};
    std::string teljkelt = "2026.03.05";
    std::string bizkelt = "2026.03.05";
    std::string fizhatido = "2026.03.20";  // due date
    std::string stornojel = "N";
    std::string ugyfelkod = "V000001";
    std::string szamlaszam{};
};

// A finance item settling a document; PERTEK equals ERTEK unless given.
struct FinItem {
    std::string ptipus = "PP+";
    std::string pbizonylat{};
    std::string ftipus = "EBN";
    std::string fbizonylat{};
    double ertek = 0;
    std::optional<double> pertek{};
    std::string teljkelt = "2026.03.10";
    std::string stornojel = "N";
    std::string penztarkod{};
    std::string bankkod{};
    int szemetke = 1;
    int pzar = 0;
    double sconto = 0;
    std::string devizanem = "HUF";
};

// A cash desk row (replacing one of that code): master data, as the desk editor leaves it.
void SetCashDesk(core::Td& td, const std::string& kod, const std::string& mikortol, double nyito,
                 const std::string& devizanem = "HUF");

class FinanceFixture : public TdFixture {
  protected:
    FinanceFixture();

    void addDocument(const FinDoc& doc);
    void addItem(const FinItem& item);
    // A cash voucher of the desk settling the invoice "26E" + the number's last four digits;
    // PERTEK equals ERTEK unless given.
    void addCashItem(const std::string& ptipus, const std::string& number, const std::string& desk,
                     double ertek, const std::string& date, std::optional<double> pertek = {},
                     const std::string& currency = "HUF", const std::string& stornojel = "N");
    // A cash desk or bank account row (replacing one of that code).
    void setCashDesk(const std::string& kod, const std::string& mikortol, double nyito,
                     const std::string& devizanem = "HUF");
    void setBankAccount(const std::string& kod, const std::string& mikortol, double nyito);
    // SZAMLAJEL and PAROSKELT of every version, version 1 first, as "mark date".
    std::string marks(const std::string& tipus, const std::string& bizonylat);
    // Another workstation of the same site and year on its own connection to the database, its
    // user "KOVACS".
    std::unique_ptr<core::Td> anotherWorkstation();

    finance::TP P{td};
};

}  // namespace zerib::test
