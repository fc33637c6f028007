#pragma once

#include <string>
#include <string_view>
#include <vector>

// Offsetting letters: the offsetting items listed from a date on, the letter of one offsetting
// (its items with their signed amounts and the balance, the own company and the partner) and
// the storno of a whole offsetting, after which the settled documents' payment states are
// computed again from what still pays them.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

class TP;

// ---- statements ----
// The list, from a start date on, in the order of the offsetting numbers.
inline constexpr const char* kkomplevel_q_komp1 =
    "select ptipus,pbizonylat,ftipus,fbizonylat,szamlaszam,ertek,teljkelt,ugyfelkod,ugyfelnev ";
inline constexpr const char* kkomplevel_q_komp2 =
    "from penzugy where ptipus like 'KO%'  and not stornojel='X' ";
inline constexpr const char* kkomplevel_q_komp3 = "and teljkelt >= :teljkelt ";
inline constexpr const char* kkomplevel_q_komp4 = "order by pbizonylat, szamlaszam";
// The letter's items, cancelled ones too.
inline constexpr const char* kkomplevel_q_level =
    "select ptipus,pbizonylat,ftipus,fbizonylat,szamlaszam,ertek,ugyfelkod,devizanem from "
    "penzugy where ptipus like 'KO%' and pbizonylat =:PBIZONYLAT order by szamlaszam";
inline constexpr const char* kkomplevel_q_banksz =
    "select szamlaszam  from sz_banksz where kod =:kod";
inline constexpr const char* kkomplevel_q_ugyfel =
    "select irszam,varos,utca,pfjsz,adoszam,nev from ugyfel where kod =:kod";
// The storno.
inline constexpr const char* kkomplevel_qu_penzugy =
    "update penzugy set STORNOJEL='X' where PTIPUS like 'KO%' and PBIZONYLAT = :PBIZONYLAT";
inline constexpr const char* kkomplevel_qu_egyenleg =
    "update FORGFEJ set STORNOJEL='X' where TIPUS like 'KE%' and SZAMLASZAM = :SZAMLASZAM ";
// The balance documents of an offsetting, named as its items name their documents.
inline constexpr const char* kkomplevel_q_egyenlegek =
    "select TIPUS FTIPUS, BIZONYLAT FBIZONYLAT from FORGFEJ where TIPUS like 'KE%' and "
    "SZAMLASZAM = :SZAMLASZAM";
inline constexpr const char* kkomplevel_q_tetelek =
    "select FTIPUS,FBIZONYLAT from penzugy where PTIPUS like 'KO%' and PBIZONYLAT = :PBIZONYLAT ";
inline constexpr const char* kkomplevel_qu_paroskelt =
    "update forgfej set paroskelt = '' where tipus = :TIPUS and bizonylat = :BIZONYLAT";

// ---- texts ----
inline constexpr const char* kkomplevelCaption = "Kompenzációs levél nyomtatása";
inline constexpr const char* kkomplevelTitlePrefix = "Kompenzációs levél  ";
inline constexpr const char* kkomplevelPaymentSentence =
    " Utalja át partnere részére a megfelelő összeget.";
inline constexpr const char* kkomplevelSumMask = "###,###,###,##0.####";
inline constexpr const char* kkomplevelValueMask = "###,###,###,##0.###";

// The start date the list begins with: 1 January of the year of today.
std::string DefaultLetterListDate(std::string_view Today);
// Opens the list's query on the items from that date on.
void OpenOffsettingList(db::Query& q, std::string_view FromDate);

// One item of the letter; Egyenleg is +ERTEK for "KO+", -ERTEK for any other kind.
struct LetterItem {
    std::string Ptipus, Szamlaszam, Ugyfelkod, Devizanem;
    double Ertek = 0;
    double Egyenleg = 0;
};
std::vector<LetterItem> LetterItems(core::Td& td, std::string_view Pbizonylat);

// The addresses the letter prints.
struct LetterParty {
    std::string Nev, Irszam, Varos, Utca, Adoszam;
    std::string Szamlaszam;  // own: the bank account; partner: PFJSZ
};
// The own company in force today, with its bank account's number.
LetterParty OwnCompany(core::Td& td);
LetterParty LetterPartner(core::Td& td, std::string_view Ugyfelkod);

// The sum as the letter prints it, and the payment sentence that follows it: the partner's
// name when the printed sum does not begin with "-", else the own company's.
std::string LetterSumText(double Sum);
std::string PaymentSentence(std::string_view SumText, std::string_view PartnerName,
                            std::string_view OwnName);

// Cancels the offsetting: its items and its balance document marked "X", then each settled
// document's payment state computed again from the items that still pay it, and the balance
// document's (one paid before the storno owes back what was paid on it). The settled documents
// and the balance document are held first, as every writer settling them holds them. One
// transaction;
// false, with the error reported and nothing changed, when anything failed.
bool StornoOffsetting(TP& P, std::string_view Pbizonylat);

}  // namespace zerib::finance
