#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/editmode.h"

// Later costs of a goods receipt (freight, customs and the like): cost items kept as FORGVEG
// rows of one receipt version under a code of SZ_BESZKTG, typed in or taken over from a cost
// invoice already recorded, and spread onto the receipt's lines as a cost per unit.
namespace zerib::core {
class Td;
}

namespace zerib::orders {

// The receipt's header with the name of its type.
inline constexpr const char* kforgktg_header =
    "SELECT F.DEVIZANEM, F.ARFOLYAM, F.TELJKELT, F.NETTOFT, F.NETTOERT, SZ.NEV, F.ENGEDSZAZ2 "
    "FROM FORGFEJ F, SZ_BIZTIP SZ WHERE F.TIPUS = :tipus AND F.BIZONYLAT = :bizonylat AND "
    "F.VERZIO = :verzio AND SZ.KOD = F.TIPUS";
// The cost items listed: only rows whose code is a cost code.
inline constexpr const char* kforgktg_list =
    "SELECT F.*, SZ.NEV FROM FORGVEG F, SZ_BESZKTG SZ WHERE F.TIPUS = :tipus AND "
    "F.BIZONYLAT = :bizonylat AND F.VERZIO = :verzio AND SZ.KOD = F.KOD ORDER BY F.KOD";
inline constexpr const char* kforgktg_store =
    "UPDATE OR INSERT INTO FORGVEG (TIPUS, BIZONYLAT, KOD, ERTEK, SZAZALEK, FTERTEK, FAKTOR, "
    "ELOJEL, DEVIZANEM, ARFOLYAM, AFAKULCS, AFASZORZO, VERZIO, KTGTIPUS, KTGBIZ) VALUES (:tipus, "
    ":bizonylat, :kod, :ertek, :szazalek, :ftertek, :faktor, :elojel, :devizanem, :arfolyam, "
    ":afakulcs, :afaszorzo, :verzio, :ktgtipus, :ktgbiz) MATCHING (TIPUS, BIZONYLAT, VERZIO, KOD)";
inline constexpr const char* kforgktg_delete =
    "DELETE FROM FORGVEG WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio "
    "AND KOD = :kod";
inline constexpr const char* kforgktg_deleteAll =
    "DELETE FROM FORGVEG WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio";
// The spread total counts the listed rows only: a discount item of the receipt under a code
// that is no cost code is not a cost of its lines.
inline constexpr const char* kforgktg_costTotal =
    "SELECT SUM(F.FTERTEK * F.FAKTOR) VEGERTEK FROM FORGVEG F, SZ_BESZKTG SZ WHERE "
    "F.BIZONYLAT = :bizonylat AND F.TIPUS = :tipus AND F.VERZIO = :verzio AND SZ.KOD = F.KOD";
inline constexpr const char* kforgktg_lines =
    "SELECT TETELSOR, MENNYISEG, INPUTAR, ENGEDMENY, AFASZORZO FROM FORGSOR WHERE "
    "TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio ORDER BY TETELSOR";
inline constexpr const char* kforgktg_updateLine =
    "UPDATE FORGSOR SET NETTOAR = :nettoar, PLUSKTG = :plusktg, NETTO = :netto, AFA = :afa, "
    "BRUTTO = :brutto WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio "
    "AND TETELSOR = :tetelsor";
// The cost-invoice types of the pick; the connection is in dialect 1, so the double-quoted
// values are texts.
inline constexpr const char* kforgktg_invoiceTypeFilter =
    "(SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\")";
inline constexpr const char* kforgktg_invoiceHeader =
    "SELECT BIZONYLAT, DEVIZANEM, ARFOLYAM, NETTOERT FROM FORGFEJ WHERE TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat ORDER BY VERZIO";
inline constexpr const char* kforgktg_invoiceLines =
    "SELECT KTSGKOD, INPUTAR, NETTOAR, MENNYISEG, AFAKULCS, AFASZORZO FROM FORGSOR WHERE "
    "TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = :verzio ORDER BY TETELSOR";

// The receipt's cancel mark and whether the version is in force, read under lock: a cost is put
// on a receipt only while it stands.
inline constexpr const char* kforgktg_lockReceipt =
    "SELECT STORNOJEL, AKTIV FROM FORGFEJ WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND "
    "VERZIO = :verzio WITH LOCK";
inline constexpr const char* kForgktgCancelled =
    "A bizonylat sztornózott, utólagos költség nem terhelhető rá.";
inline constexpr const char* kForgktgReplaced =
    "A bizonylat ezen verzióját újabb verzió váltotta fel, utólagos költség csak az érvényes "
    "verzióra terhelhető.";
inline constexpr const char* kForgktgZeroNet =
    "A bizonylat nettó értéke 0, a költség nem osztható szét.";
inline constexpr const char* kForgktgAskDelete = "Törli ezt a sort?";
inline constexpr const char* kForgktgAskDeleteAll = "Törli az összes sort?";

// One receipt version.
struct ReceiptKey {
    std::string Tipus, Bizonylat;
    int Verzio = 1;
};

// What the form shows of the receipt and the spreading works with.
struct ReceiptCostHeader {
    std::string Devizanem, TeljKelt, TypeName;
    double Arfolyam = 0, NettoFt = 0, NettoErt = 0, EngedSzaz2 = 0;
};
std::optional<ReceiptCostHeader> ReadReceiptCostHeader(core::Td& td, const ReceiptKey& Key);

// Why no cost may be put on the receipt now: a cancelled receipt or a storno keeps its figures
// as its pair cancels them, and a version a later one replaced is out of the book, so a cost on
// it would reach no stock value. Read under lock inside the caller's transaction; empty when it
// may.
std::string ReceiptCostRefusal(core::Td& td, const ReceiptKey& Key);

// A cost item as typed: the texts of the entry fields, the VAT multiplier of the chosen code
// or VAT rate, and the cost invoice it came from (empty for one typed in).
struct CostEntry {
    std::string TeljKelt, Kod, Elojel, Devizanem, Arfolyam, AfaKulcs, Szazalek, Ertek, FtErtek;
    double AfaSzorzo = 0;
    std::string KtgTipus, KtgBiz;
};

// The sign after Sign in the cycle "+", "0", "-"; empty (or anything else) gives "+".
std::string NextCostSign(const std::string& Sign);
// 1 for "+", 0 for "0", -1 for "-".
int CostSignFactor(const std::string& Sign);

// Every fault of the entry, in the order the message lists them; an amount that is no amount
// (the cash and bank entries' rule) is refused with its reason.
core::CollectedErrors CheckCostEntry(core::Td& td, const CostEntry& e);
// The value of an amount field (rate, percent, value, forint value) as the cash and bank
// entries read it: either decimal mark; 0 for a text that is no amount (the check refuses it).
double CostAmountValue(std::string_view typed);
// Writes the item under the receipt and its code (a code the receipt has is replaced). The
// rate and the amounts are read as the cash and bank entries read them (either decimal mark,
// empty giving 0): a text that is no amount raises text::ConversionError and nothing is
// written.
// Returns the refusal when the receipt takes no cost (nothing written), or nothing.
[[nodiscard]] std::optional<std::string> StoreCostItem(core::Td& td, const ReceiptKey& Key,
                                                       const CostEntry& e);
void DeleteCostItem(core::Td& td, const ReceiptKey& Key, const std::string& Kod);
void DeleteAllCostItems(core::Td& td, const ReceiptKey& Key);

// The derived amounts of the entry: the values from the cost % of the receipt's nets, the
// forint value from the value and rate, the gross from the forint value, and back.
struct CostPercentValues {
    double Ertek, FtErtek;
};
CostPercentValues ValuesFromPercent(double Percent, const ReceiptCostHeader& h);

// A cost invoice already recorded, as its header gives it.
struct CostInvoice {
    std::string Tipus, Bizonylat, Devizanem;
    double Arfolyam = 1.0, NettoErt = 0;
};
std::optional<CostInvoice> ReadCostInvoice(core::Td& td, const std::string& Tipus,
                                           const std::string& Bizonylat);

// A line of the cost invoice and the cost code it goes under.
struct CostInvoiceLine {
    std::string KtsgKod, AfaKulcs;
    double InputAr = 0, NettoAr = 0, Mennyiseg = 0, AfaSzorzo = 0;
};
// Asked for a line without a cost code: the code to use, or empty to skip the line.
using CostCodeAsker = std::function<std::string(const CostInvoiceLine&)>;
// Stores one item per line of version 1 of the invoice (several lines of one code leave the
// last line's values), all in one transaction. The codes are asked before anything is
// written. Returns the number of items written.
int TakeOverCostInvoice(core::Td& td, const ReceiptKey& Key, const CostInvoice& Invoice,
                        const CostCodeAsker& AskCode);

// Spreads the cost items onto every line of the receipt version as a cost per unit, in one
// transaction: each line's net price is its forint price as its entry rounded it (from its list
// price, its own and the header's discount, at the rate and the receipt's forint decimals) and
// the cost per unit on top. A receipt whose net forint value is 0, or that is cancelled, is
// refused with a message and nothing is written; a line of quantity 0 is left as it is. Returns
// the refusal, or nothing when spread.
std::optional<std::string> SpreadReceiptCosts(core::Td& td, const ReceiptKey& Key,
                                              const ReceiptCostHeader& Header);

}  // namespace zerib::orders
