#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/docamounts.h"
#include "platform/db/value.h"

namespace zerib::core {
class Td;
}

// What the online invoice data file is made of: the rows of one stored document version, read
// in a few queries, and the values derived from them. The online-invoice monitor reads the
// same rows when it writes a file again.
namespace zerib::taxreporting {

// The header with the payment method's code for the authority.
inline constexpr const char* kNavHeaderSql =
    "SELECT F.*, FM.NAME FROM FORGFEJ F LEFT OUTER JOIN SZ_FIZMOD FM ON FM.KOD = F.FIZMOD"
    " WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio";

// The lines with what their amounts are worked from, the article's product code and unit, and
// the unit's code for the authority. The amounts (DEVAR, DEVNETTO, DEVAFA, HUFNETTO, HUFAFA) are
// not the database's to round: LoadNavInvoice states them with the line store's own rounding, so
// that the file's lines add up to the totals the header and the tax lists state.
inline constexpr const char* kNavLinesSql =
    "SELECT S.TETELSOR, S.ARUKOD, S.ARUNEV, S.ARUNEV2, S.MENNYISEG, S.NETTOAR, S.AFAKULCS,"
    " S.AFASZORZO, S.EREDET_TIP, S.EREDET_BIZ, A.KSHNEV, A.KSHKOD, A.M_EGYSEG, F.ARFOLYAM,"
    " ME.NAME AS MEGYSEGNAME, S.INPUTAR, S.ENGEDMENY"
    " FROM FORGSOR S"
    " JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO"
    " LEFT OUTER JOIN ARU A ON A.KOD = S.ARUKOD"
    " LEFT OUTER JOIN SZ_MEGYSEG ME ON ME.KOD = TRIM(A.M_EGYSEG)"
    " WHERE S.TIPUS = :tipus AND S.BIZONYLAT = :bizonylat AND S.VERZIO = :verzio"
    " ORDER BY S.TETELSOR";

// The end-value items, signed by FAKTOR (a deduction is negative), as the totals count them.
inline constexpr const char* kNavEndItemsSql =
    "SELECT V.KOD, V.ERTEK * COALESCE(V.FAKTOR, 1) AS ERTEK,"
    " V.FTERTEK * COALESCE(V.FAKTOR, 1) AS FTERTEK, V.AFAKULCS, V.AFASZORZO, B.NEV"
    " FROM FORGVEG V LEFT OUTER JOIN SZ_BESZKTG B ON B.KOD = V.KOD"
    " WHERE V.TIPUS = :tipus AND V.BIZONYLAT = :bizonylat AND V.VERZIO = :verzio"
    " ORDER BY V.KOD";

inline constexpr const char* kNavCustomerSql =
    "SELECT U.ADOSZAM, U.ADOCSOPORT, U.TAGALLAM, U.BOLTKOD, E.EUTAG"
    " FROM UGYFEL U LEFT OUTER JOIN SZ_EUTAGOK E ON E.KOD = U.TAGALLAM WHERE U.KOD = :kod";

inline constexpr const char* kNavBankSql =
    "SELECT SZAMLASZAM, BANKNEV, IBAN FROM SZ_BANKSZ WHERE KOD = :kod";

// The delivery notes an aggregate invoice collects.
inline constexpr const char* kNavDeliveryNotesSql =
    "SELECT DISTINCT BIZONYLAT, TELJKELT FROM FORGFEJ"
    " WHERE TIPUS = 'EBS' AND SZAMLASZAM = :szamlaszam ORDER BY TELJKELT, BIZONYLAT";

// One row of a result: the column's value by its name.
class NavRow {
  public:
    NavRow() = default;
    explicit NavRow(std::map<std::string, db::Value> values) : values_(std::move(values)) {}
    bool empty() const { return values_.empty(); }
    std::string str(std::string_view column) const;  // NULL and missing: empty
    std::string trimmed(std::string_view column) const;
    double num(std::string_view column) const;  // NULL and missing: 0
    void set(const std::string& column, double value);

  private:
    std::map<std::string, db::Value> values_;
};

// Every row of the statement; the parameters by name.
std::vector<NavRow> readRows(core::Td& td, std::string_view sql,
                             const std::vector<std::pair<std::string, db::Value>>& params);

enum class NavKind { Create, Modify, Storno, Annul };
std::string kindName(NavKind kind);

struct DeliveryNote {
    std::string number;
    std::string date;
};

// The modification chain of a correction, storno or return.
struct InvoiceChain {
    int Heads = 0;
    int Lines = 0;
    std::string BaseNumber;
    std::string DocList;
};

// The values of one run that follow from the header.
struct NavInvoice {
    std::string type;
    std::string number;
    int version = 1;
    NavKind kind = NavKind::Create;
    int sign = 1;
    std::string currency;
    int decimals = 0;
    double rate = 1;
    bool aggregate = false;
    bool advance = false;
    // An advance refund (VBE, VUE, VEE) carries the advance's lines whole and its amount to repay
    // in its header: each line is stated at the share of that amount it stands for, by VAT code
    // (core::RefundLineShares), so the lines and the summary are the refund, not the advance.
    bool refund = false;
    std::map<std::string, double> refundShares;
    std::vector<DeliveryNote> deliveryNotes;
    std::string periodStart, periodEnd;
    std::string vatStatus;

    NavRow head;
    std::vector<NavRow> lines;
    std::vector<NavRow> endItems;
    NavRow customer;
    NavRow bank;
    // The version's amounts per rate (core::ReadDocumentAmounts): an advance invoice's lines
    // per rate and the advances a final invoice deducts are written from them.
    core::DocumentAmounts amounts;

    // Modification data (Modify and Storno)
    std::string modifiedType;
    InvoiceChain chain;
    bool withoutMaster = false;
};

// Reads the version and derives the table's values; false when the version is not stored.
bool LoadNavInvoice(core::Td& td, std::string_view DocType, std::string_view DocNumber, int Version,
                    bool Annul, NavInvoice& invoice);

// The chain of documents that modified the same invoice before this one. head: the document's
// header when the caller holds it, else version 1 is read.
InvoiceChain CollectInvoiceChain(core::Td& td, std::string_view DocType, std::string_view DocNumber,
                                 const NavRow* head = nullptr);

// The advance invoice numbers of an ELOLEGEK list, each followed by a comma.
std::vector<std::string> advanceNumbers(std::string_view list);

}  // namespace zerib::taxreporting
