#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/value.h"
#include "printing/szamlad.h"

namespace zerib::core {
class Td;
}

// What the dot-matrix invoice and receipt print of one document: the current version's header,
// lines and end-value items, read by the forint invoice layout's statements, with the rows
// they look up (type, customer, payment method, bank account, agent, the seller's lines).
namespace zerib::printing {

// One row by column name; a missing column reads as "" or 0.
struct MatrixRow {
    std::map<std::string, db::Value> values;
    std::string text(const std::string& column) const;
    double number(const std::string& column) const;
    // Whether the column's text is blank.
    bool blank(const std::string& column) const;
};

// The agent's name (:kod).
inline constexpr const char* kAgentNameSql = "SELECT NEV FROM SZ_UGYNOK WHERE KOD = :kod";

// The line orders of the two texts.
inline constexpr const char* kMatrixLineOrder = " ORDER BY FORGSOR.TETELSOR";
inline constexpr const char* kMatrixBarcodeOrder = " ORDER BY ARU.EAN";
inline constexpr const char* kMatrixReceiptOrder = " ORDER BY ARU.CSOPORT1, FORGSOR.ARUKOD";

// The customer group whose invoices list their lines by barcode.
inline constexpr const char* kBarcodeOrderGroup = "CORA";

struct MatrixLine {
    MatrixRow row;            // FORGSOR.* with the article's columns
    std::string barcode;      // the line's EAN, else the article's latest barcode
    std::string partnerCode;  // the customer group's code of the article
};

struct MatrixEndItem {
    std::string name, vatCode;
    double forint = 0, vatRate = 0;
};

struct MatrixInvoiceData {
    MatrixRow header, docType, customer, payMode, bank;
    std::string companyName, companyPostcode, companyTown, companyStreet, companyTaxNumber;
    std::string companyPhone;
    std::string sellerAddress, sellerWeb;  // the own site's address and the company's web address
    std::string userName, agentName;
    std::vector<MatrixLine> lines;
    std::vector<MatrixEndItem> items;
    // The advance deducted per rate, in forints, at the advance invoices' rates
    // (DeductedAdvanceRates); empty for a deposit paid on another document.
    std::vector<CurrencyAdvance> advanceRates;
};

// Reads the document. The invoice text lists the lines by line number (by barcode for the
// customer group that wants it) with the group's article codes and the latest barcodes; the
// receipt by article group and article.
MatrixInvoiceData ReadMatrixInvoice(core::Td& td, const std::string& type,
                                    const std::string& number, bool invoiceText);

// The net and VAT sums by VAT code, in the order the codes first came.
class MatrixVatRates {
  public:
    void add(const std::string& code, double net, double vat);
    struct Rate {
        std::string code;
        double net = 0, vat = 0;
    };
    std::vector<Rate>& rates() { return rates_; }
    const std::vector<Rate>& rates() const { return rates_; }

  private:
    std::vector<Rate> rates_;
};

// The sign of the invoice text: -1 for a customer return, or a cancelled sale, stored by a
// program that stores such documents with their own sign; +1 otherwise.
int MatrixInvoiceSign(std::string_view storedVersion, int bookStockDirection,
                      std::string_view stornoMark);

// The program version from which the sign applies, the payable is shown and the cash
// rounding line prints.
inline constexpr const char* kMatrixSignVersion = "5.5.28.17";
inline constexpr const char* kMatrixPayableVersion = "5.5.28.16";
inline constexpr const char* kMatrixRoundingVersion = "5.5.28.22";

}  // namespace zerib::printing
