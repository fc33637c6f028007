#pragma once
// How the document summary prints each breakdown: which of its ten layouts, which bands show
// and how high, the band at which a result row joins the totals, the rows that print nothing
// (a zero forint net), and the running document count. Plain data and functions the layouts
// share, so every breakdown follows one table instead of ten copies of the same code.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/amounts.h"

namespace zerib::db {
class Connection;
}

namespace zerib::reports {

// The layouts of the summary; None: the breakdown can only be stored.
enum class Bizossz2Layout {
    None,
    Tqrbizosszb2,  // type and currency; document
    Tqrifu,        // customer; customer and currency; document
    Tqrifuc,       // customer and currency; article
    Tqrifc,        // article
    Tqrifcs,       // article group; article
    Tqrifvtsz,     // customs tariff
    Tqrifucsop,    // customer group
    Tqrifucs,      // customer group; customer; document
    Tqrifucsuc,    // customer group and currency; customer; article
    Tqrifucsc,     // customer group and currency; article
};
Bizossz2Layout Bizossz2LayoutOf(int breakdown);

// The bands whose height a breakdown sets. Levels count from the outermost group (0).
enum Bizossz2Slot {
    kBizossz2Head0,
    kBizossz2Head1,
    kBizossz2Head2,
    kBizossz2Detail,
    kBizossz2Foot0,
    kBizossz2Foot1,
    kBizossz2Foot2,
    kBizossz2Titles,  // the titles of the line level under the column header
    kBizossz2SlotCount
};
inline constexpr int kBizossz2NoSlot = -1;

// Band heights: 0 hidden; 1 the band's events run (the row is accounted for) but nothing shows.
inline constexpr double kBizossz2Hidden = 0;
inline constexpr double kBizossz2EventsOnly = 1;
inline constexpr double kBizossz2LineHeight = 16;
inline constexpr double kBizossz2HeadHeight = 18;
inline constexpr double kBizossz2DocRowHeight = 19;
inline constexpr double kBizossz2TwoLineHead = 36;

struct Bizossz2BandPlan {
    Bizossz2Layout Layout = Bizossz2Layout::None;
    int Levels = 0;  // group levels of the layout
    std::array<double, kBizossz2SlotCount> Heights{};
    // The band whose turn adds a result row to the totals; its header shows the row's amounts.
    int Adds = kBizossz2NoSlot;
    // The band whose printed turns are the numbered documents, kBizossz2NoSlot when none.
    int Counts = kBizossz2NoSlot;
    // The adding header prints only for a row whose forint net is not 0; a row it leaves out
    // is neither numbered nor added.
    bool ZeroRule = false;
    // The column header's document titles ("Kelt", "Bizonylat", "No.", "Árf.").
    bool DocumentTitles = true;
    // The innermost footer prints only for a group of at least two rows.
    bool FooterNeedsTwoRows = false;
    // The summary's count line: the numbered documents, else no count line.
    bool CountInSummary = false;
};
// The plan of a breakdown; supplierFacing: supplier-facing types are offered (breakdown 1's
// document band takes a second line with the invoice number and the payment method).
Bizossz2BandPlan Bizossz2BandPlanOf(int breakdown, bool supplierFacing);

// What a result row brings to the totals.
struct Bizossz2Amounts {
    double NetForeign = 0;
    double GrossForeign = 0;
    double NetHuf = 0;
    double GrossHuf = 0;
    double Quantity = 0;
    int Rows = 0;
    void add(const Bizossz2Amounts& row);
};

// The totals of one run: the per-currency array, the sums of the open groups, the document
// counter. Emptied at the start of every print.
class Bizossz2Totals {
  public:
    void reset();
    // The row's turn at the adding band: false (and nothing added) for a row the zero rule
    // leaves out.
    bool add(const Bizossz2BandPlan& plan, const std::string& currency, Bizossz2Amounts row);
    // A printed document band: the next running number.
    int nextDocument() { return ++documents_; }
    int documents() const { return documents_; }
    const Bizossz2Amounts& level(int level) const { return levels_.at(std::size_t(level)); }
    void resetLevel(int level) { levels_.at(std::size_t(level)) = {}; }
    const core::ABizossz_Sum& currencies() const { return currencies_; }
    // The summary memo's lines.
    std::vector<std::string> summaryLines(const Bizossz2BandPlan& plan) const;

  private:
    core::ABizossz_Sum currencies_;
    std::array<Bizossz2Amounts, 3> levels_{};
    int documents_ = 0;
};

// Whether the zero rule leaves the row out.
bool Bizossz2ZeroRow(const Bizossz2BandPlan& plan, double netHuf);
// Forint rows show no currency columns. The document, line and footer bands of the first
// layout take "FT" for forints too; every other band knows only "HUF".
bool Bizossz2IsForint(std::string_view currency, bool ftToo);
// The masks of the layouts from the article layout on, which keep the currency amounts and
// switch their mask by the currency.
std::string Bizossz2AmountMask(bool forint, bool total);

// The customer as the customer bands print it: code, name, the mailing name when set, and the
// mailing address when its city is set, else the seat's.
struct Bizossz2Customer {
    std::string Code, Name, MailName, MailCity, MailStreet, City, Street;
};
std::string Bizossz2CustomerLine(const Bizossz2Customer& c);

inline constexpr const char* kq_bizossz2_typename = "Select NEV From Sz_Biztip WHERE KOD = :KOD";
inline constexpr const char* kq_bizossz2_paymentname = "Select NEV From SZ_FIZMOD WHERE KOD = :KOD";
inline constexpr const char* kq_bizossz2_customer =
    "Select SZNEV, SZVAROS, SZUTCA, VAROS, UTCA From UGYFEL WHERE KOD = :KOD";

// A name looked up by code, read again only when the code differs from the last one.
class Bizossz2CodeName {
  public:
    Bizossz2CodeName(db::Connection& connection, const char* statement);
    const std::string& nameOf(const std::string& code);
    // Forgets the last code, so the next look-up reads again.
    void forget();
    int reads() const { return reads_; }

  private:
    db::Connection& connection_;
    const char* statement_;
    bool known_ = false;
    std::string code_, name_;
    int reads_ = 0;
};

// The customer's mailing and seat addresses by code, for the customer bands.
Bizossz2Customer Bizossz2CustomerOf(db::Connection& connection, const std::string& code,
                                    const std::string& name);

}  // namespace zerib::reports
