#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// Series invoicing: the contract invoices of an earlier run (a series, FORGFEJ.PROJECT) become
// pro-rated drafts (type EB0) for one month, which are corrected one by one and then turned
// into numbered invoices of their prototypes' types. The drafts are the preparing user's: a
// draft carries JUZER, and the list, the finalization and the clean-up look only at his.
namespace zerib::documents {

// ---- statements

inline constexpr const char* kSelectSeriesRuns = "Select * From SOROZAT Order By KOD Desc";
inline constexpr const char* kInsertSeriesRun =
    "insert into SOROZAT (KOD, NEV, AKTIV) values (:kod, :nev, :aktiv)";
inline constexpr const char* kCountSeriesRun = "Select Count(*) From SOROZAT Where KOD = :kod";
// The prototypes: the version in force of the series' uncancelled stored invoices of customers
// whose contract covers some of the period, one row each (an invoice still in entry at another
// desk is no prototype).
inline const std::string kSelectSeriesPrototypes =
    "Select F.UGYFELKOD, F.UGYFELNEV, F.UGYFELVARO, F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, "
    "F.SZAMLAKELT, F.FIZHATIDO, F.FIZMOD, F.NETTOERT, F.BRUTTOERT, F.DEVIZANEM, F.ELSZTOL, "
    "F.ELSZIG, U.SZERZTOL, U.SZERZIG, U.SZPELDANY, U.SZKOMMENT, U.NEV, U.NEV2, U.IRSZAM, "
    "U.VAROS, Substring(U.UTCA From 1 For 30) UTCA, U.ADOSZAM, U.ADOALANY, U.KERULET UGYFELKER, "
    "U.KOZTER UGYFELKOZTER, U.KOZJEL UGYFELKOZJEL, U.HSZ UGYFELHSZ, U.EPULET UGYFELEP, "
    "U.LEPCSOHAZ UGYFELLH, U.EMELET UGYFELEM, U.AJTO UGYFELAJTO From FORGFEJ F Join UGYFEL U "
    "On U.KOD = F.UGYFELKOD Where F.PROJECT = :sorozat And F.TIPUS IN ('EBN','EBK','EEK', "
    "'EBD') And F.STORNOJEL = 'N' And " +
    core::StoredVersionCondition("F") +
    " And NOT U.SZERZTOL IS NULL AND U.SZERZTOL <= :keltig And "
    "(U.SZERZIG IS NULL OR U.SZERZIG = '' OR U.SZERZIG >= :kelttol) And U.AKTIV='I' Order By "
    "F.UGYFELNEV";
// A prototype's header and lines: the version in force the prototype list found (an invoice
// stored again bills what its last version states, once).
inline constexpr const char* kSelectPrototypeHeader =
    "Select * From FORGFEJ Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = :verzio";
inline constexpr const char* kSelectPrototypeLines =
    "Select * From FORGSOR Where TIPUS = :tipus And BIZONYLAT = :bizonylat And VERZIO = :verzio "
    "Order By TETELSOR";
// The drafts of one user, as the finalization page lists them: the series run's, stored under
// numbers of their own (an EB0 typed in the entry form and not yet stored is not one of them).
inline const std::string kSelectSeriesDrafts =
    "Select F.UGYFELNEV, F.UGYFELVARO, F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, "
    "F.SZAMLAKELT, F.FIZHATIDO, F.NETTOERT, F.BRUTTOERT, F.DEVIZANEM, F.RAKTAR, F.BRUTTOFT, "
    "F.NETTOFT, F.ELSZTOL, F.ELSZIG, F.UGYFELKOZTER, F.UGYFELKOZJEL, F.UGYFELHSZ, U.SZPELDANY, "
    "U.ADOALANY, U.ADOSZAM From FORGFEJ F Left Join UGYFEL U On U.KOD = F.UGYFELKOD Where "
    "F.TIPUS = 'EB0' AND " +
    core::StoredVersionCondition("F") + " And F.JUZER = :juzer Order By F.UGYFELNEV";
// Whose drafts other than the user's exist.
inline const std::string kSelectOtherUsersDrafts =
    "Select Distinct JUZER From FORGFEJ Where TIPUS = 'EB0' And JUZER <> :juzer And " +
    core::StoredNumberCondition("BIZONYLAT");
// The draft becomes an invoice of its final type and takes that type's stock direction, so its
// lines move the goods from then on.
inline constexpr const char* kUpdateDraftKey =
    "UPDATE FORGFEJ SET TIPUS = :ujtipus, BIZONYLAT = :ujbizonylat, VERZIO = :ujverzio, "
    "SZAMLASZAM = :szamlaszam, SORSZAM = :sorszam, KESZLIRANY = (SELECT RKESZLET FROM SZ_BIZTIP "
    "WHERE KOD = :ujtipus), RKESZLET = (SELECT RKESZLET FROM SZ_BIZTIP WHERE KOD = :ujtipus) "
    "WHERE TIPUS = :regitipus AND BIZONYLAT = :regibizonylat AND VERZIO = :regiverzio";
inline constexpr const char* kUpdateDraftGross =
    "UPDATE FORGFEJ SET bruttoft = :bruttoft ,bruttoert = :bruttoert ,brutto = :brutto WHERE "
    "TIPUS= :tipus AND BIZONYLAT = :bizonylat";
inline constexpr const char* kSelectNewContractCustomers =
    "Select KOD, NEV, NEV2, IRSZAM, VAROS, UTCA, ADOSZAM, SZERZTOL, FIZHATIDO, SZKOMMENT, "
    "KERULET, KOZTER, KOZJEL, HSZ, EPULET, LEPCSOHAZ, EMELET, AJTO, ADOALANY from UGYFEL where "
    "SZERZTOL >= :datumtol and SZERZTOL <= :datumig";
inline constexpr const char* kSelectLastDraft =
    "Select * From FORGFEJ Where TIPUS = 'EB0' And BIZONYLAT = :bizonylat And VERZIO = 1";
inline constexpr const char* kSelectCounterOfType =
    "Select SORSZAM From SZ_BIZTIP Where KOD = :kod";
// The user's series drafts thrown away: the run's, not an EB0 still in entry at another desk
// (its entry deletes it when left).
inline const std::string kDeleteDraftLines =
    "Delete From FORGSOR Where TIPUS = 'EB0' And BIZONYLAT In (Select BIZONYLAT From FORGFEJ "
    "Where TIPUS = 'EB0' And JUZER = :juzer And " +
    core::StoredNumberCondition("BIZONYLAT") + ")";
inline const std::string kDeleteDraftHeaders =
    "Delete From FORGFEJ Where TIPUS = 'EB0' And JUZER = :juzer And " +
    core::StoredNumberCondition("BIZONYLAT");

// ---- messages

inline constexpr const char* kBadPeriod = "Hibás dátum intervallum";
inline constexpr const char* kAskNameUnchanged =
    "Nem változtatta meg a sorozat megnevezését. Biztosan jó így?";
inline constexpr const char* kAskStartPreparation = "Indulhat a számlagyártás előkészítés?";
inline constexpr const char* kAskStartFinalization = "Indulhat a számlagyártás véglegesítés?";
inline constexpr const char* kNothingToFinalize = "Nincs mit véglegesíteni.";
inline constexpr const char* kNoNumberNow =
    "Nem tudok most sorszámot adni.\rProbálja kicsit később, vagy lépjen vissza tárolás "
    "nélkül.";
inline constexpr const char* kNoTemplateForNewCustomers =
    "Az új ügyfelek tervezetéhez nincs minta: ebben a futásban nem készült tervezet, ezért új "
    "ügyfelet nem adtunk hozzá.";
// The draft type; its own number sequence numbers the drafts.
inline constexpr const char* kDraftType = "EB0";

// The counter (SZ_BIZTIP.SORSZAM) of a document type; empty when the type has no row.
std::string CounterOfDocType(core::Td& td, const std::string& type);
struct DrawnNumber {
    std::string number;
    int counter = 0;
};
// The next number of the counter inside the caller's transaction, masked; nothing (and the
// user told to try later) when none could be drawn.
std::optional<DrawnNumber> DrawSeriesNumber(core::Td& td, const std::string& counter,
                                            const std::string& type);

// The month names as the month box lists them.
const std::vector<std::string>& SeriesMonthNames();

// ---- the form's values

struct SeriesMonth {
    std::string seriesName;   // the year and month name put in
    std::string periodStart;  // "yyyy.mm.01"
    std::string periodEnd;    // the month's last day
};
// The month step: month 1..12, year from the performance date's first four characters.
SeriesMonth SeriesMonthStep(const std::string& seriesName, const std::string& performanceDate,
                            int month);

struct SeriesCoverage {
    std::string from, to;  // the covered part of the period
    double factor = 1;     // its share of the period, two decimals
};
// The part of the period the contract covers (an empty contract end counts as the period's).
SeriesCoverage SeriesCoverageOf(const std::string& contractFrom, const std::string& contractTo,
                                const std::string& periodStart, const std::string& periodEnd);
// Days from one "yyyy.mm.dd" to another (negative when to is earlier).
int DaysBetween(const std::string& from, const std::string& to);

// The highest SOROZAT row, if any: its code and name.
struct SeriesRunRow {
    bool exists = false;
    int code = 0;
    std::string name;
};
SeriesRunRow LastSeriesRun(core::Td& td);

struct SeriesPrototype {
    std::string type, number, customerName, contractFrom, contractTo, currency;
    double net = 0;
    bool checked = true;
    int version = 1;  // the version in force
};
// The prototype query (named "q_forgfej", as the address line reads a header's customer
// copy) open on the series' invoices for the period.
void OpenSeriesPrototypes(db::Query& query, int series, const std::string& periodStart,
                          const std::string& periodEnd);
// The prototypes of the series for the period, every one checked.
std::vector<SeriesPrototype> LoadSeriesPrototypes(core::Td& td, int series,
                                                  const std::string& periodStart,
                                                  const std::string& periodEnd);
// The check list's fixed-width line of a prototype.
std::string PrototypeLine(const SeriesPrototype& prototype);

// What one run is made with.
struct SeriesRun {
    int baseSeries = 0;  // the series whose invoices are the prototypes
    int newSeriesCode = 0;
    std::string seriesName;
    bool nameOnInvoice = false;  // "Ráírjuk a számlára"
    std::string periodStart, periodEnd;
    std::string performanceDate;  // e_teljkelt
    std::string invoiceDate;      // e_szlakelt
    // "Csak ahol nem azonos a fizetési határidővel": a prototype performed on its due date
    // keeps that rule on the draft.
    bool performanceOnDueDate = true;
    bool addNewCustomers = true;
};

// Whether the run may start: the period, the unchanged name, the user's go-ahead, the other
// users' drafts. Messages and questions go to the user.
bool ConfirmSeriesPreparation(core::Td& td, const SeriesRun& run, const std::string& loadedName);

struct SeriesPreparation {
    int drafts = 0;
    bool stopped = false;  // a number could not be drawn
    bool newCustomersSkipped = false;
};
// Writes a draft for every checked prototype of the list (as LoadSeriesPrototypes gave it)
// and, when asked, for the customers whose contract starts in the period. Each draft is
// written in one transaction; a number that cannot be drawn stops the run with the drafts
// written until then kept.
SeriesPreparation PrepareSeriesDrafts(core::Td& td, const SeriesRun& run,
                                      const std::vector<SeriesPrototype>& list);

// The draft list of the user.
void OpenSeriesDrafts(db::Query& query, const std::string& user);

struct SeriesInvoice {
    std::string type, number;
};
struct SeriesFinalization {
    std::vector<SeriesInvoice> invoices;
    bool stopped = false;
};
// Turns the user's drafts into numbered invoices (the query is reopened on them first), each
// stored before it is reported online and printed. Asks first; "Nincs mit véglegesíteni."
// when there is none.
SeriesFinalization FinalizeSeriesDrafts(core::Td& td, const SeriesRun& run, db::Query& drafts,
                                        bool print);

// The copies of a finalised invoice: the company's NYOMTPELD when the company row has one
// above 0, else the customer's copies when above 0, else 2.
int SeriesCopyCount(core::Td& td, int customerCopies);

// Throws away the user's drafts.
void DeleteSeriesDrafts(core::Td& td, const std::string& user);

}  // namespace zerib::documents
