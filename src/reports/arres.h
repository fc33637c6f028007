#pragma once
// The margin analysis: the sales lines of the working year copied into the user's work table,
// corrected there (the sign of credit types, a missing cost looked up elsewhere), and read
// back grouped by customer, document or article, itemised or summed.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/worktable.h"
#include "reports/reportrun.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

inline constexpr const char* kArresCaption = "Árrés elemzés";
inline constexpr const char* kArresNote =
    "A feltüntetett átlagárak és az abból származó adatok a bizonylat elkészültekori "
    "átlagárakon alapulnak, amelyek azóta változhattak.";

// The booked customer types that move stock, by code, with whether the partner owes us
// (TARTOZIK "I") or we owe the partner ("N": a credit, its quantities count negative).
inline constexpr const char* kArres_q_types =
    "select KOD, TARTOZIK from SZ_BIZTIP where VEVOI = 'I' and KONYVELNI = 'I' and "
    "RKESZLET <> 0 order by KOD";
// Where a line without a cost finds one, in this order. The receipts' active lines are stored
// ones: an incoming document's lines are written inactive while it is in entry.
inline constexpr const char* kArres_q_stockCost =
    "select ATLAGAR from KESZLET where RAKTAR = :raktar and ARUKOD = :arukod";
inline constexpr const char* kArres_q_latestPurchase =
    "select first 1 BESZAR from AR where ARUKOD = :arukod order by MIKORTOL desc, BESZAR desc";
inline constexpr const char* kArres_q_inputPrice =
    "select avg(INPUTAR) from FORGSOR where TIPUS = 'BBS' and AKTIV = 'I' and ARUKOD = :arukod";

struct ArresSalesType {
    std::string Code;
    std::string Tartozik;
};
std::vector<ArresSalesType> ArresSalesTypes(core::Td& td);
// The codes each followed by ",", as the form shows them.
std::string ArresTypeList(const std::vector<ArresSalesType>& types);

// The cost of a line: its own when not 0, else the first of the look-ups, in order, that
// gives other than 0; 0 when none does. A look-up runs only when the ones before it gave 0.
double ArresLineCost(double lineCost, const std::vector<std::function<double()>>& lookups);
// How a line is corrected: TARTOZIK from its type ("?" for a type not among the sales types)
// and the factor of its quantity (-1 for a credit type, 0 for an unknown one).
struct ArresTypeCorrection {
    std::string Tartozik;
    int Factor = 1;
};
ArresTypeCorrection ArresCorrectionOf(const std::string& type,
                                      const std::vector<ArresSalesType>& types);

// The orders: 0 customer, 1 document, 2 article. The detail: 0 summed on the primary order,
// 1 summed on both orders, 2 itemised.
struct ArresFilter {
    std::string Warehouses;        // comma list; empty: all
    std::string DateFrom, DateTo;  // fulfilment dates; empty: no limit
    // The customers a condition selected, a comma list. With CustomerFiltered an empty list
    // selects nobody; without, every customer counts.
    std::string CustomerCodes;
    bool CustomerFiltered = false;
    std::string ArticleWhere;     // a condition over ARU; empty: none
    std::string CustomerColumns;  // extra UGYFEL columns, a comma list
    std::string ArticleColumns;   // extra ARU columns, a comma list
    std::string Groups;           // article groups, comma list
    bool StockKeptOnly = false;   // only articles whose kind is kept in stock
    int Order1 = 0, Order2 = 1, Detail = 0;
};

// The values that decide whether a build can be reused: not the orders and the detail.
ReportRunValues ArresRunValues(const ArresFilter& f);
// "Árrés elemzés " and the primary order's word.
std::string ArresTitle(int order1);
// "Ügyfél:" … "Cikk:" … "raktár:" the warehouses or "mind", and ", ".
std::string ArresConditionText(const std::string& customerText, const std::string& articleText,
                               const std::string& warehouses);
// The work table's order: the primary key, and the secondary when it differs and the detail
// is not 0.
std::string ArresOrder(const ArresFilter& f);

class ArresRun {
  public:
    explicit ArresRun(core::Td& td);

    // Empties or makes the work table, fills it from the active version of every sales
    // document and corrects its rows, all in one transaction.
    void Build(const ArresFilter& f);
    // The layout's rows: every row in the filter's order.
    std::string ReadBackSql(const ArresFilter& f) const;
    // The rows stored for the filter's detail: "Tételes" every row, the summarised levels
    // the keys with the sums of quantity, net value, cost and margin.
    std::string StoreSql(const ArresFilter& f) const;
    const std::string& WorkTable() const { return table_.Name(); }

    // Every statement the build sends, when it is sent.
    std::function<void(const std::string&)> Log;
    std::function<void(int done, int total)> Progress;

  private:
    void correct();
    void log(const std::string& sql) const {
        if (Log) Log(sql);
    }

    core::Td& td_;
    core::ReportWorkTable table_;
    std::vector<ArresSalesType> types_;
    std::vector<std::string> customerColumns_, articleColumns_;
};

}  // namespace zerib::reports
