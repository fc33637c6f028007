#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codetables.h"
#include "core/docentry.h"

// Write-off of an uncollectable receivable (or of a supplier invoice never to be paid): the
// whole open balance of one invoice becomes a PL+ or PL- item, after which the invoice's
// payment state is computed again from its items. The item, its number and the new state are
// one transaction.
namespace zerib::db {
class Dataset;
}

namespace zerib::finance {

class TP;

// ---- statements ----
// The document types offered. As the precedence of AND over OR reads it: the customer types to
// be booked, and every supplier type whatever its KONYVELNI.
inline constexpr const char* kpleir_q_tipusok =
    "SELECT KOD, NEV, VEVOI, SZALLITOI, TARTOZIK FROM SZ_BIZTIP WHERE KONYVELNI='I' AND "
    "VEVOI='I' OR SZALLITOI='I' order by NEV";
// The open invoice of the type with that number. An invoice nothing was paid on yet has no
// payment state (the store leaves it empty): it is as unsettled as one marked open. A document
// still in entry at a desk (its temporary number) is no invoice to write off.
inline const std::string kpleir_q_szamla =
    "SELECT * FROM FORGFEJ WHERE TIPUS = :tipus AND SZAMLASZAM = :szamlaszam AND STORNOJEL='N' "
    "AND (SZAMLAJEL<>'T' OR SZAMLAJEL IS NULL) AND " +
    core::StoredNumberCondition("BIZONYLAT");
// The picker's condition over FORGFEJ; the date and the number pattern join it when given.
inline const std::string kpleirPickWhere =
    "Where TIPUS=:TIPUS AND STORNOJEL='N' AND (SZAMLAJEL<>'T' OR SZAMLAJEL IS NULL) AND " +
    core::StoredNumberCondition("BIZONYLAT") + " ";
inline constexpr const char* kpleirPickDue = " and FIZHATIDO <= :FIZHATIDO";
inline constexpr const char* kpleirPickNumber = " and SZAMLASZAM LIKE :SZAMLASZAM";
// The invoice's header rows, locked while the write-off is stored, so no payment can land
// between the balance read again and the item written.
inline constexpr const char* kpleir_q_lock =
    "SELECT BIZONYLAT FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat WITH LOCK";
inline constexpr const char* kpleirBalanceChanged =
    "A számla egyenlege időközben megváltozott, most: ";
inline constexpr const char* kpleir_qi_penzugy =
    "insert into PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, SZAMLASZAM, TELJKELT, "
    "BIZKELT, DEVIZANEM, ERTEK, SZOVEG, EV, STORNOJEL, JUZER, UGYFELKOD, UGYFELNEV, PERTEK) values "
    "(:PTIPUS, :PBIZONYLAT, :FTIPUS, :FBIZONYLAT, 1, :SZAMLASZAM, :TELJKELT, :BIZKELT, "
    ":DEVIZANEM, :ERTEK, :SZOVEG, :EV, 'N', :JUZER, :UGYFELKOD, :UGYFELNEV, :ERTEK)";

// ---- texts ----
inline constexpr const char* kpleirNoType = "Válasszon számla típust!";
inline constexpr const char* kpleirNoNumber = "Adjon meg számlaszámot!";
inline constexpr const char* kpleirNotFound = "Nincs ilyen kiegyenlítetlen számlaszám: ";
inline constexpr const char* kpleirNothingOpen =
    "A fennmaradó összeg nulla, vagy elhanyagolhatóan kevés.";
inline constexpr const char* kpleirConfirm = "Biztosan leírja a behajthatatlan követelést?";
inline constexpr const char* kpleirDone = "A számlát lekönyveltük";
inline constexpr const char* kpleirTextStart = "Behajthatatlan követelés leírása ";
// The smallest balance written off, in the invoice's currency.
inline constexpr double kpleirLeastBalance = 1;

// The picker's due date on showing: the same day two years before the date ("yyyy.mm.dd").
std::string WriteOffSearchFrom(std::string_view Today);

struct WriteOffType {
    std::string Kod, Nev;
    bool Tartozik = false;  // TARTOZIK "I"
};
// The two combos' types, each in the query's order.
struct WriteOffTypes {
    std::vector<WriteOffType> Customer, Supplier;
};
WriteOffTypes LoadWriteOffTypes(core::Td& td);

// The picker's filter: the type, open and not cancelled; due up to the date and holding the
// number when they are given. Every value is bound.
core::PickFilter WriteOffPickFilter(std::string_view Tipus, std::string_view DueUntil,
                                    std::string_view Szamlaszam);

// An invoice as the form shows it.
struct WriteOffInvoice {
    std::string Tipus, Bizonylat, Szamlaszam, Devizanem, Ugyfelkod, Ugyfelnev;
    std::string Ugyfel;  // code " / " name
    std::string Cim;     // the address
    double Balance = 0;  // open, in its own currency, to 3 decimals
};
// The invoice of a FORGFEJ row with its open balance.
WriteOffInvoice WriteOffInvoiceOf(TP& P, const db::Dataset& Row);
// The open invoice of the type with exactly that number; nullopt when there is none.
std::optional<WriteOffInvoice> FindWriteOffInvoice(TP& P, std::string_view Tipus,
                                                   std::string_view Szamlaszam);
// The balance as the form shows it.
std::string WriteOffBalanceText(double Balance);

// The item's kind, on either side: PL+ for a type the partner owes by (TARTOZIK "I"), which a
// receipt settles, PL- for one the company owes by, which a payment settles. Only so does the
// item bring the invoice's open balance to 0.
std::string WriteOffKind(bool Tartozik);
// The item's text: the first 100 characters of the fixed start and the reference.
std::string WriteOffText(std::string_view Komment);

// Writes the invoice's balance off under the next number of the kind's counter, then computes
// and stores its payment state; one transaction. The number, or nullopt when the counter gave
// none; a database error passes to the caller. Nothing of it remains in either case.
std::optional<std::string> WriteOff(TP& P, const WriteOffInvoice& Invoice, std::string_view Kind,
                                    std::string_view Teljkelt, std::string_view Komment);

}  // namespace zerib::finance
