#pragma once

#include <string>
#include <string_view>

// Small routines that the document forms, layouts and exports of several subsystems share:
// the texts printed on documents, code lists, the barcode check of a document, and the
// field-definition module of a document type's entry form.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

// The VEZERLO module of the entry form of the document type; "notreadyyet" for a type
// without one.
void DocTypeModule(const std::string& DocType, std::string& ModuleName);

// Whether the comma list holds the code as a whole item (blanks around items ignored): "1" is
// not held by "B1,11,".
bool ListHoldsItem(std::string_view list, std::string_view code);

// The invoice number printed and stored in FORGFEJ.SZAMLASZAM. Unchanged outside the DROVIK
// edition (CEG.KOD of the row in force); there "24A0000123" becomes "A123/2024": the
// letters after the two year characters, the digits as a number, "/20" and the year. A
// number without a digit after the year characters stays unchanged.
void DisplayInvoiceNumber(Td& td, const std::string& DocNumber, std::string& Text);

// The tax-number line of a printed invoice. A member of a VAT group ("-4-" or "-5-" as
// characters 9 to 11) shows its group identifier, unless Full is off and the VAT amount is
// below the AFAHATAR of the online-reporting settings in force, or the country is given and
// is not "HU". Empty for an empty tax number.
void TaxNumberText(Td& td, const std::string& TaxNumber, const std::string& Country,
                   const std::string& GroupId, double VatAmount, bool Full, std::string& Text);

// The street part of an address from the current row: the customer copy of a document header
// for the dataset named "q_forgfej", a customer or site row otherwise. Every part is followed
// by a blank; staircase, floor and door only when given.
void AddressLine(const db::Dataset& DataSet, std::string& Text);

// The e-mail address of the site, Default when it has none.
void SiteEmail(Td& td, const std::string& SiteCode, const std::string& Default, std::string& Email);

// The codes of the customers of the group, each followed by ",".
void CustomerCodesOfGroup(Td& td, const std::string& GroupCode, std::string& Codes);

// The payment modes that need no financial settlement (PENZUGYI 'N'), joined by ",".
void NonFinancialPayModes(Td& td, std::string& Codes);

// Shows one message: the lines whose EAN is not a barcode of their article, or that the
// barcodes of the document look right.
void CheckDocumentEans(Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version);

}  // namespace zerib::core
